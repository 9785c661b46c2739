// The exercise menu: the 22 exercise types from the catalogue, the sound
// choice, and the start button. Each showing starts with the first entry
// chosen, as the desktop's menu does when it loads.
import type { Captions } from "../core/captions.js";
import type { MenuCore } from "../core/first_paint.js";
import { el, place, rowsByName, type Screen, type StageBox } from "../stage/stage.js";

export interface MenuActions {
  start(syurui: number): void;
  record(): void;
  teacher(syurui: number): void;
  sound(on: boolean): void;
  soundOn(): boolean;
}

export function menuScreen(core: MenuCore, captions: Pick<Captions, "menu" | "teacher" | "pictures">, actions: MenuActions): Screen {
  const colours = core.colours().menu;
  const layout = core.layouts().menu;
  const rows = rowsByName(layout.rows);
  const root = document.createElement("div");
  root.dataset.window = "frmhyosi";
  root.className = "window";

  const heading = el("div", "Label1", root, captions.menu.Label1);
  heading.style.color = colours.heading.css;
  heading.className = "centred";

  const list = el("div", "List1", root);
  list.className = "list";
  list.setAttribute("role", "listbox");
  list.tabIndex = 0;
  list.style.background = colours["list.back"].css;
  let selected = 0;
  const items = core.catalogue().map((ex) => {
    const item = el("div", `List1(${ex.syurui})`, list, ex.menu_text);
    item.setAttribute("role", "option");
    item.addEventListener("click", () => select(ex.syurui));
    item.addEventListener("dblclick", () => actions.start(ex.syurui));
    return item;
  });
  function select(i: number): void {
    selected = Math.max(0, Math.min(items.length - 1, i));
    items.forEach((it, k) => it.setAttribute("aria-selected", String(k === selected)));
    items[selected].scrollIntoView({ block: "nearest" });
  }
  select(0);

  const picture = el("img", "Image1", root);
  picture.src = "art/image1.svg";
  picture.alt = captions.pictures.Image1;

  const start = el("button", "Command1", root, captions.menu.Command1);
  start.style.background = colours["start.back"].css;
  start.addEventListener("click", () => actions.start(selected));

  const recordButton = el("button", "cmdkiroku", root, captions.menu.cmdkiroku);
  recordButton.style.background = colours["record.back"].css;
  recordButton.addEventListener("click", () => actions.record());

  // 先生用 stands above the record button.
  const teacherButton = el("button", "cmdsensei", root, captions.teacher.button);
  teacherButton.style.background = colours["record.back"].css;
  teacherButton.addEventListener("click", () => actions.teacher(selected));

  const frame = el("div", "picoto", root);
  frame.style.background = colours["sound.frame"].css;
  const option = (name: "opotoari" | "opotonasi", on: boolean) => {
    const label = el("label", name, frame);
    label.className = "option";
    const input = document.createElement("input");
    input.type = "radio";
    input.name = "oto";
    input.checked = on === actions.soundOn();
    input.addEventListener("change", () => actions.sound(on));
    label.append(input, captions.menu[name]);
    if (on) label.style.color = colours["sound.on"].css;
    return label;
  };
  const soundOn = option("opotoari", true);
  const soundOff = option("opotonasi", false);

  return {
    root,
    background: colours["window.back"].css,
    layout(box: StageBox) {
      const placing = core.menu_placing(box.width, box.height);
      root.style.left = `${placing.left}px`;
      const f = placing.bairitu;
      for (const [e, name] of [[heading, "Label1"], [list, "List1"], [picture, "Image1"], [start, "Command1"],
        [frame, "picoto"], [soundOn, "opotoari"], [soundOff, "opotonasi"]] as const) {
        place(core, e, rows.get(name)!, f);
      }
      place(core, recordButton, layout.record_button, f);
      place(core, teacherButton, layout.teacher_button, f);
    },
    key(ev: KeyboardEvent) {
      if (ev.key === "Enter") actions.start(selected);
      else if (ev.key === "ArrowDown") select(selected + 1);
      else if (ev.key === "ArrowUp") select(selected - 1);
      else return false;
      return true;
    },
    dispose() {},
  };
}
