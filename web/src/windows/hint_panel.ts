// The hint panel of the two-term drill: four strips drawn from the core's
// hint geometry as SVG rectangles, or the product form's four numbers with
// their signs and bar. The geometry is in pixels of one factor, so a change
// of size draws the same hints again from the core at the new factor.
import type { BunsuCore, HintPicture, LayoutRow } from "../core/bunsu_core.js";
import { el, place, rowsByName, show } from "../stage/stage.js";

const svgNs = "http://www.w3.org/2000/svg";

export class HintPanel {
  private strips: SVGSVGElement[] = [];
  private numbers: HTMLElement[] = [];
  private signs: HTMLElement[] = [];
  private bar: HTMLElement;
  private rows: Map<string, LayoutRow>;
  private palette: string[];
  private drawn: { kind: "first" | "further"; line: string }[] = [];

  constructor(private core: BunsuCore, private panel: HTMLElement, private syurui: number, private three = false) {
    const layouts = core.layouts();
    this.rows = rowsByName(three ? layouts.three_term.rows : layouts.two_term.rows);
    this.palette = core.palette().map((c) => `rgb(${c.r},${c.g},${c.b})`);
    if (!three) {
      for (let i = 0; i < 4; i++) {
        const svg = document.createElementNS(svgNs, "svg");
        svg.dataset.name = `pichinto${i + 1}`;
        svg.setAttribute("shape-rendering", "crispEdges");
        svg.classList.add("strip");
        panel.appendChild(svg);
        this.strips.push(svg);
      }
    }
    // The product form: numerators on top, denominators below, each operand
    // in its own colour.
    const two = core.colours().two_term;
    const tri = core.colours().three_term;
    const operandColour = three
      ? (k: number) => [tri.hint_first, tri.hint_second, tri.hint_third][Math.floor(k / 2)].css
      : (k: number) => (k < 2 ? two.first_operand : two.second_operand).css;
    for (let k = 0; k < (three ? 6 : 4); k++) {
      const e = el("div", `lblhinto(${k})`, panel);
      e.className = "label centred";
      e.style.color = operandColour(k);
      this.numbers.push(e);
    }
    for (let k = 1; k <= (three ? 4 : 2); k++) {
      const e = el("div", `lblkakeru${k}`, panel, "×");
      e.className = "label centred";
      this.signs.push(e);
    }
    this.bar = el("div", "line4", panel);
    this.bar.className = "bar";
    this.clear();
  }

  // The three-term product form: six numbers from the core's hint.
  drawProduct(captions: string[], factor: number): void {
    captions.forEach((c, k) => (this.numbers[k].textContent = c));
    for (const e of [...this.numbers, ...this.signs, this.bar]) show(e, true);
    this.place(factor);
  }

  clear(): void {
    this.drawn = [];
    for (const s of this.strips) {
      s.replaceChildren();
      show(s, false);
    }
    for (const e of [...this.numbers, ...this.signs, this.bar]) show(e, false);
  }

  draw(picture: HintPicture, factor: number, line?: string, kind: "first" | "further" = "first"): void {
    if (line !== undefined) this.drawn.push({ kind, line });
    if (kind === "first") {
      for (const s of this.strips) s.replaceChildren();
    }
    picture.strips.forEach((p, i) => {
      const svg = this.strips[i];
      if (p.box) {
        svg.style.position = "absolute";
        svg.style.left = `${p.box.left}px`;
        svg.style.top = `${p.box.top}px`;
        svg.setAttribute("width", String(p.box.width));
        svg.setAttribute("height", String(p.box.height));
        svg.style.width = `${p.box.width}px`;
        svg.style.height = `${p.box.height}px`;
      }
      if (p.visible !== null) show(svg, p.visible);
      for (const op of p.ops) {
        const r = document.createElementNS(svgNs, "rect");
        const w = Number(svg.getAttribute("width") ?? 0);
        const h = Number(svg.getAttribute("height") ?? 0);
        const [x, y, width, height] =
          op.kind === "clear" ? [0, 0, w, h] : op.kind === "box" ? [op.x1, op.y1, op.x2 - op.x1, op.y2 - op.y1] : [op.x1, op.y1, op.x2 - op.x1, 1];
        if (width <= 0 || height <= 0) continue;
        r.setAttribute("x", String(x));
        r.setAttribute("y", String(y));
        r.setAttribute("width", String(width));
        r.setAttribute("height", String(height));
        r.setAttribute("fill", this.palette[op.colour] ?? "black");
        if (op.kind === "clear") svg.replaceChildren();
        svg.appendChild(r);
      }
    });
    if (picture.shows === "product_form" || picture.captions) {
      const product = picture.shows === "product_form" || (picture.shows === null && picture.captions !== null);
      if (picture.captions) picture.captions.forEach((c, k) => (this.numbers[k].textContent = c));
      for (const e of [...this.numbers, ...this.signs, this.bar]) show(e, product);
    }
    this.place(factor);
  }

  private place(factor: number): void {
    this.numbers.forEach((e, k) => place(this.core, e, this.rows.get(`lblhinto(${k})`)!, factor));
    this.signs.forEach((e, k) => place(this.core, e, this.rows.get(`lblkakeru${k + 1}`)!, factor));
    const table = this.three ? this.core.layouts().three_term : this.core.layouts().two_term;
    const line = table.lines.find((l) => l.name === "line4")!;
    const s = this.bar.style;
    s.position = "absolute";
    s.left = `${this.core.scaled_px(factor, line.x1)}px`;
    s.top = `${this.core.scaled_px(factor, line.y1)}px`;
    s.width = `${this.core.scaled_px(factor, line.x2 - line.x1)}px`;
  }

  // Draws the hints shown so far once more at a new factor.
  relayout(factor: number): void {
    const drawn = this.drawn;
    if (this.three || drawn.length === 0) {
      this.place(factor);
      return;
    }
    this.clear();
    for (const d of drawn) {
      const picture = d.kind === "first"
        ? this.core.first_hint(this.syurui, d.line, factor)
        : this.core.further_hint(this.syurui, d.line, factor);
      if (picture) this.draw(picture, factor, d.line, d.kind);
    }
  }
}
