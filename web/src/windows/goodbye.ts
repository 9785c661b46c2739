// What the browser shows where the desktop program would end: a closing word
// on the menu's background, and a way back to the menu for the next child.
import type { BunsuCore } from "../core/bunsu_core.js";
import type { Captions } from "../core/captions.js";
import { el, fontFamily, type Screen, type StageBox } from "../stage/stage.js";

export function goodbyeScreen(core: BunsuCore, captions: Captions, again: () => void): Screen {
  const colours = core.colours().menu;
  const heading = core.layouts().menu.rows.find((r) => r.name === "Label1")!;
  const start = core.layouts().menu.rows.find((r) => r.name === "Command1")!;
  const root = document.createElement("div");
  root.dataset.window = "goodbye";
  root.className = "window goodbye";
  const word = el("div", "goodbye", root, captions.browser.goodbye);
  word.style.color = colours.heading.css;
  word.style.fontFamily = fontFamily(heading.face);
  word.style.fontWeight = "bold";
  const button = el("button", "again", root, captions.browser.goodbye_again);
  button.style.background = colours["start.back"].css;
  button.style.fontFamily = fontFamily(start.face);
  button.addEventListener("click", again);
  return {
    root,
    background: colours["window.back"].css,
    layout(box: StageBox) {
      const f = core.menu_placing(box.width, box.height).bairitu;
      word.style.fontSize = `${heading.points * f * 1.5}pt`;
      button.style.fontSize = `${start.points * f * 0.6}pt`;
    },
    dispose() {},
  };
}
