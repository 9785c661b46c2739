// The number tools as dialogs: the divisor finder and the multiples finder
// (modal over the two-term drill), and the multiples window of the three-term
// hint (beside the drill, not blocking it). Their boxes, texts and colours are
// the core's tool tables in twips; what each button writes comes from the
// core's tool functions.
import type { BunsuCore, ToolControl, ToolWindow } from "../core/bunsu_core.js";
import { fontFamily, show } from "../stage/stage.js";

type ToolName = "frmyakusu" | "frmkobaisu" | "frmkobaisu2";
// CSS pixels are 96 to the inch on every device.
const cssPixelsPerInch = 96;

// What the buttons do, per window: the control names are the tables' own.
function wire(core: BunsuCore, name: ToolName, parts: Map<string, HTMLElement>, close: () => void): void {
  const text = (n: string) => (parts.get(n) as HTMLInputElement).value;
  const set = (n: string, t: string) => (parts.get(n)!.textContent = t);
  const on = (n: string, act: () => void) => parts.get(n)!.addEventListener("click", act);
  if (name === "frmyakusu") {
    on("Command1", () => {
      const r = core.yakusu_hyoji(text("Text1"), text("Text2"));
      set("Label2", r.first);
      set("Label3", r.second);
      show(parts.get("Command2")!, true);
      show(parts.get("Label4")!, false);
    });
    on("Command2", () => set("Label1", core.koyakusu_hyoji(text("Text1"), text("Text2"))));
    on("Command3", close);
  } else if (name === "frmkobaisu") {
    const lists = (least: boolean) => {
      show(parts.get("Label4")!, false);
      show(parts.get("Label5")!, false);
      const r = core.baisu_hyoji(text("Text1"), text("Text2"));
      set("Label1", r.first);
      set("Label2", r.second);
      if (least) set("Label3", r.least);
    };
    on("Command3", () => {
      lists(false);
      show(parts.get("Command1")!, true);
    });
    on("Command1", () => lists(true));
    on("Command2", close);
  } else {
    on("Command2", close);
  }
}

// `scale`: the drill's factor as it fits the page; `perTwip`: CSS pixels per
// twip. Boxes come to whole pixels, as the desktop rounds them.
function control(c: ToolControl, scale: number, perTwip: number): HTMLElement {
  const e = document.createElement(c.part === "number_box" ? "input" : c.part === "button" ? "button" : "div");
  e.dataset.name = c.name;
  if (e instanceof HTMLInputElement) {
    e.inputMode = "numeric";
    if (c.max_length > 0) e.maxLength = c.max_length;
    e.style.textAlign = "center";
  } else e.textContent = c.text;
  const s = e.style;
  s.position = "absolute";
  s.left = `${Math.round(c.box.left * perTwip * scale)}px`;
  s.top = `${Math.round(c.box.top * perTwip * scale)}px`;
  if (c.box.width > 0) s.width = `${Math.round(c.box.width * perTwip * scale)}px`;
  else s.whiteSpace = "nowrap"; // grows with its text
  if (c.box.height > 0) s.height = `${Math.round(c.box.height * perTwip * scale)}px`;
  s.color = c.text_colour.css;
  if (c.fill) s.background = c.fill.css;
  else if (c.part === "label") s.background = "transparent";
  if (c.font) {
    s.fontFamily = fontFamily(c.font.face);
    s.fontWeight = c.font.bold ? "bold" : "normal";
    s.fontSize = `${c.font.points * scale}pt`;
  }
  if (c.framed) s.border = "1px solid var(--frame)";
  if (c.centred) s.textAlign = "center";
  if (c.hidden) show(e, false);
  return e;
}

const openTools = new Map<HTMLElement, Map<ToolName, HTMLDialogElement>>();

// Opens a tool over `host` with the drill's denominators; settles when closed.
export function toolDialog(core: BunsuCore, host: HTMLElement, name: ToolName, numbers: string[], factor: number): Promise<void> {
  const window: ToolWindow = core.layouts().tools[name];
  const already = openTools.get(host)?.get(name);
  if (already) {
    // The multiples window follows the problem on screen each time it is called up.
    const lines = core.baisu3_hyoji(numbers);
    lines.forEach((l, i) => (already.querySelector<HTMLElement>(`[data-name=Label${i + 1}]`)!.textContent = l));
    return Promise.resolve();
  }
  const perTwip = cssPixelsPerInch / core.layouts().tools.twips_per_inch;
  const width = window.inner_width * perTwip;
  const height = window.inner_height * perTwip;
  const scale = Math.min(factor, (host.clientWidth * 0.96) / width, (host.clientHeight * 0.6) / height);
  return new Promise((resolve) => {
    const dialog = document.createElement("dialog");
    dialog.className = "tool";
    dialog.dataset.name = name;
    const title = document.createElement("div");
    title.className = "title";
    title.textContent = window.caption;
    const body = document.createElement("div");
    body.className = "tool-body";
    body.style.width = `${Math.round(width * scale)}px`;
    body.style.height = `${Math.round(height * scale)}px`;
    body.style.background = window.background.css;
    body.style.color = window.text_colour.css;
    if (window.font) {
      body.style.fontFamily = fontFamily(window.font.face);
      body.style.fontWeight = window.font.bold ? "bold" : "normal";
      body.style.fontSize = `${window.font.points * scale}pt`;
    }
    const parts = new Map<string, HTMLElement>();
    for (const c of window.controls) {
      const e = control(c, scale, perTwip);
      parts.set(c.name, e);
      body.appendChild(e);
    }
    if (name === "frmkobaisu2") {
      core.baisu3_hyoji(numbers).forEach((l, i) => (parts.get(`Label${i + 1}`)!.textContent = l));
    } else {
      (parts.get("Text1") as HTMLInputElement).value = numbers[0];
      (parts.get("Text2") as HTMLInputElement).value = numbers[1];
    }
    const defaultButton = window.controls.find((c) => c.is_default);
    if (defaultButton) {
      body.addEventListener("keydown", (ev) => {
        if (ev.key === "Enter") {
          ev.preventDefault();
          parts.get(defaultButton.name)!.click();
        }
      });
    }
    wire(core, name, parts, () => dialog.close());
    dialog.append(title, body);
    dialog.addEventListener("close", () => {
      dialog.remove();
      openTools.get(host)?.delete(name);
      resolve();
    });
    host.appendChild(dialog);
    if (!openTools.has(host)) openTools.set(host, new Map());
    openTools.get(host)!.set(name, dialog);
    // The three-term multiples window stands beside the drill; the others block it.
    if (name === "frmkobaisu2") dialog.show();
    else dialog.showModal();
  });
}
