// What the browser shows where the desktop program would end: a closing word
// on the menu's background, and a way back to the menu for the next child.
import type { BunsuCore } from "../core/bunsu_core.js";
import type { Captions } from "../core/captions.js";
import { el, place, rowsByName, type Screen, type StageBox } from "../stage/stage.js";

export function goodbyeScreen(core: BunsuCore, captions: Captions, again: () => void): Screen {
  const colours = core.colours().menu;
  const rows = rowsByName(core.layouts().menu.goodbye);
  const root = document.createElement("div");
  root.dataset.window = "goodbye";
  root.className = "window";
  const word = el("div", "goodbye", root, captions.browser.goodbye);
  word.className = "label centred";
  word.style.color = colours.heading.css;
  const button = el("button", "again", root, captions.browser.goodbye_again);
  button.style.background = colours["start.back"].css;
  button.addEventListener("click", again);
  return {
    root,
    background: colours["window.back"].css,
    layout(box: StageBox) {
      const placing = core.menu_placing(box.width, box.height);
      root.style.left = `${placing.left}px`;
      place(core, word, rows.get("goodbye")!, placing.bairitu);
      place(core, button, rows.get("again")!, placing.bairitu);
    },
    dispose() {},
  };
}
