// The record window: how the record stands (or why it cannot be kept), each
// exercise type's drills with the best and the last score, and the whole
// record as a CSV file (UTF-8 with a byte order mark, as spreadsheet
// programs in Japan expect) to download.
import type { BunsuCore } from "../core/bunsu_core.js";
import type { Captions } from "../core/captions.js";
import type { RecordKeeper, RecordRows } from "../record/record.js";
import { el, fontFamily, place, rowsByName, type Screen, type StageBox } from "../stage/stage.js";
import type uPlot from "uplot";

export function csvText(rows: RecordRows): string {
  const columns = rows.answers.length ? Object.keys(rows.answers[0]) : [];
  const cell = (v: unknown) => {
    const s = v === null || v === undefined ? "" : String(v);
    return /[",\r\n]/.test(s) ? `"${s.replace(/"/g, '""')}"` : s;
  };
  return "\uFEFF" + [columns.join(","), ...rows.answers.map((a) => columns.map((c) => cell(a[c])).join(","))].join("\r\n") + "\r\n";
}

export function kirokuScreen(core: BunsuCore, captions: Captions, record: RecordKeeper, close: () => void): Screen {
  const colours = core.colours().kiroku;
  const words = captions.kiroku;
  const rows = rowsByName(core.layouts().kiroku);
  const plotLook = core.layouts().kiroku_plot;
  const root = document.createElement("div");
  root.dataset.window = "frmkiroku";
  root.className = "window";
  const placed: [HTMLElement, string][] = [];
  const control = <K extends keyof HTMLElementTagNameMap>(tag: K, name: string, text?: string) => {
    const e = el(tag, name, root, text);
    placed.push([e, name]);
    return e;
  };
  const heading = control("div", "lblmidasi", words.lblmidasi);
  heading.style.color = colours.heading.css;
  heading.className = "label";
  const state = control("div", "lbljotai", "");
  state.className = "label loose";
  const table = control("table", "tblsyurui");
  table.className = "record-table";
  const mistakesHeading = control("div", "lbltumazuki", words.lbltumazuki.replace("%1", String(core.record_schema().mistake_weeks)));
  mistakesHeading.style.color = colours.heading.css;
  mistakesHeading.className = "label";
  const mistakes = control("table", "tbltumazuki");
  mistakes.className = "record-table";
  mistakes.setAttribute("aria-label", words.tbltumazuki);
  const chart = control("div", "chtten");
  const empty = control("div", "lblkara", "");
  empty.className = "label loose";
  const csv = control("button", "cmdcsv", words.cmdcsv);
  csv.style.background = colours["csv.back"].css;
  const shut = control("button", "cmdtojiru", words.cmdtojiru);
  shut.style.background = colours["close.back"].css;
  shut.addEventListener("click", close);

  let loaded: RecordRows | null = null;
  // The scores of the finished drills over time.
  let scores: [number, number][] = [];
  let plot: uPlot | null = null;
  // The chart library is loaded only here, and a failure to load it leaves
  // the chart out, never the window.
  let UPlot: typeof uPlot | null = null;
  const drawChart = () => {
    plot?.destroy();
    plot = null;
    if (scores.length === 0 || chart.clientWidth === 0) return;
    if (!UPlot) {
      // Its stylesheet comes with it, not with the page.
      if (!document.querySelector("link[data-name=uplot]")) {
        const sheet = document.createElement("link");
        sheet.rel = "stylesheet";
        sheet.href = "uplot.css";
        sheet.dataset.name = "uplot";
        document.head.appendChild(sheet);
      }
      import("uplot").then((m) => {
        UPlot = m.default;
        drawChart();
      }).catch(() => undefined);
      return;
    }
    const size = { width: chart.clientWidth, height: chart.clientHeight };
    // The axes in the plot's own font; the points as large as the desktop
    // draws them, smaller where many would run together.
    const font = `${chart.style.fontWeight} ${chart.style.fontSize} ${chart.style.fontFamily}`;
    const f = core.kiroku_factor(stage.width, stage.height);
    const dot = f * (scores.length <= plotLook.labelled_days ? plotLook.point_units : plotLook.small_point_units);
    plot = new UPlot({
      ...size,
      legend: { show: false },
      cursor: { show: false },
      scales: { y: { range: [0, 100] } },
      axes: [{ font }, { font }],
      series: [{}, { stroke: colours.line.css, width: plotLook.line_px, points: { show: true, size: dot, fill: colours.line.css } }],
    }, [scores.map((p) => p[0]), scores.map((p) => p[1])], chart);
    (window as unknown as { bunsuChartPoints: number }).bunsuChartPoints = plot.data[0].length;
  };
  csv.addEventListener("click", () => {
    if (!loaded) return;
    const blob = new Blob([csvText(loaded)], { type: "text/csv;charset=utf-8" });
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    const now = new Date();
    const day = `${now.getFullYear()}${String(now.getMonth() + 1).padStart(2, "0")}${String(now.getDate()).padStart(2, "0")}`;
    a.download = words.csv_name.replace("%1", day);
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  });

  void record.rows().then((r) => {
    loaded = r;
    if (!r) {
      state.style.background = colours["warning.back"].css;
      state.textContent = words[`refused.${record.refusal || "storage"}`] ?? words["refused.storage"];
      csv.disabled = true;
      return;
    }
    const finished = r.drills.filter((d) => d.ending === "finished");
    state.textContent = words.state.replace("%1", String(r.drills.length)).replace("%2", String(r.answers.length));
    const moved = record.moved;
    const warn = (said: string) => {
      state.style.background = colours["warning.back"].css;
      state.textContent += ` ${said}`;
    };
    if (moved) warn((words[`moved.${moved.found}`] ?? words["moved.corrupt"]).replace("%1", moved.name));
    if (record.writeTrouble) warn(words[`unwritten.${record.writeTrouble}`] ?? words["unwritten.storage"]);
    if (finished.length === 0) empty.textContent = words.lblkara;
    else scores = finished.map((d) => [Date.parse(String(d.ended_at ?? d.started_at)) / 1000, Number(d.score)]);
    drawChart();
    const head = document.createElement("tr");
    for (const h of [words.col_type, words.col_count, words.col_best, words.col_last]) {
      const th = document.createElement("th");
      th.textContent = h;
      head.appendChild(th);
    }
    table.appendChild(head);
    // つまずき: the last weeks' mistakes, the most frequent first, each with
    // its pattern's name for a parent and its line for the child.
    const patterns = new Map(core.mistake_patterns().map((p) => [p.key, p]));
    const row = (cells: (string | number)[], tag: "th" | "td") => {
      const tr = document.createElement("tr");
      for (const v of cells) {
        const c = document.createElement(tag);
        c.textContent = String(v);
        tr.appendChild(c);
      }
      mistakes.appendChild(tr);
      return tr;
    };
    row([words["tbltumazuki.pattern"], words["tbltumazuki.count"], words["tbltumazuki.example"], words["tbltumazuki.line"]], "th");
    for (const m of r.mistakes) {
      const p = patterns.get(m.mistake);
      if (!p) continue;
      const tr = row([p.parent_name, Number(m.count), m.example ? core.mistake_example(m.example) : "", p.child_line], "td");
      tr.dataset.mistake = m.mistake;
      const ex = m.example ? core.exercise(Number(m.example.syurui)) : null;
      if (ex) tr.children[2].setAttribute("title", ex.menu_text.split("（")[0]);
    }
    for (const ex of core.catalogue()) {
      const mine = finished.filter((d) => d.syurui === ex.syurui);
      if (mine.length === 0) continue;
      const tr = document.createElement("tr");
      tr.dataset.syurui = String(ex.syurui);
      const scores = mine.map((d) => Number(d.score));
      for (const v of [ex.menu_text.split("（")[0], mine.length, Math.max(...scores), scores[scores.length - 1]]) {
        const td = document.createElement("td");
        td.textContent = String(v);
        tr.appendChild(td);
      }
      table.appendChild(tr);
    }
  });

  let stage: StageBox = { width: 0, height: 0, left: 0, top: 0 };
  return {
    root,
    background: colours["window.back"].css,
    layout(box: StageBox) {
      stage = box;
      const f = core.kiroku_factor(box.width, box.height);
      for (const [e, name] of placed) place(core, e, rows.get(name)!, f);
      drawChart();
    },
    dispose() {
      plot?.destroy();
    },
  };
}
