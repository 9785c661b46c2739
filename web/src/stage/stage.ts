// The stage every window is drawn on: the largest box of the design's shape
// (4 wide by 3 high) that fits the viewport, centred, the rest of the page
// in the window's own background. Windows place their controls inside it in
// pixels worked out by the core's scaling, as the desktop places widgets.
import type { BunsuCore, LayoutRow, Face } from "../core/bunsu_core.js";

export interface StageBox { width: number; height: number; left: number; top: number }

export function fitStage(viewWidth: number, viewHeight: number): StageBox {
  const height = Math.floor(Math.min(viewHeight, (viewWidth * 3) / 4));
  const width = Math.floor((height * 4) / 3);
  return { width, height, left: Math.floor((viewWidth - width) / 2), top: Math.floor((viewHeight - height) / 2) };
}

const faceFamilies: Record<Face, string> = {
  gothic: '"Bunsu Sans", "Noto Sans Mono CJK JP", "Noto Sans CJK JP", sans-serif',
  pgothic: '"Bunsu Sans", "Noto Sans CJK JP", sans-serif',
  mincho: '"Bunsu Serif", "Noto Serif CJK JP", serif',
  system: '"Bunsu Sans", "Noto Sans CJK JP", sans-serif',
};

export function fontFamily(face: Face): string {
  return faceFamilies[face];
}

export function el<K extends keyof HTMLElementTagNameMap>(
  tag: K,
  name: string,
  parent: HTMLElement,
  text?: string,
): HTMLElementTagNameMap[K] {
  const e = document.createElement(tag);
  e.dataset.name = name;
  if (text !== undefined) e.textContent = text;
  parent.appendChild(e);
  return e;
}

// Places a control by its layout row: box in design units times the factor
// (rounded as the desktop rounds), font in design points, scaled or fixed.
export function place(core: Pick<BunsuCore, "scaled_px">, e: HTMLElement, row: LayoutRow, factor: number): void {
  const s = e.style;
  s.position = "absolute";
  s.left = `${core.scaled_px(factor, row.left)}px`;
  s.top = `${core.scaled_px(factor, row.top)}px`;
  s.width = `${core.scaled_px(factor, row.width)}px`;
  s.height = `${core.scaled_px(factor, row.height)}px`;
  if (row.size !== "none") {
    const points = row.size === "scaled" ? row.points * factor : row.points;
    s.fontSize = `${points}pt`;
    s.fontFamily = fontFamily(row.face);
    s.fontWeight = row.bold ? "bold" : "normal";
  }
}

export function placePx(e: HTMLElement, box: { left: number; top: number; width: number; height: number }): void {
  const s = e.style;
  s.position = "absolute";
  s.left = `${box.left}px`;
  s.top = `${box.top}px`;
  s.width = `${box.width}px`;
  s.height = `${box.height}px`;
}

export function rowsByName(rows: LayoutRow[]): Map<string, LayoutRow> {
  return new Map(rows.map((r) => [r.name, r]));
}

export function show(e: HTMLElement | SVGElement, shown: boolean): void {
  e.style.visibility = shown ? "visible" : "hidden";
}

// A window the app can put on the stage and take off again.
export interface Screen {
  root: HTMLElement;
  background: string;
  layout(box: StageBox): void;
  key?(ev: KeyboardEvent): boolean;
  dispose(): void;
}
