// Every character the program can draw, gathered from the core's own texts
// (the catalogue, the tools, the advice, the mistakes, the checker's
// messages) and the windows' captions. The build makes the font subsets of
// exactly these, so a device draws the design's faces without the whole font.
import type { BunsuCore } from "./bunsu_core.js";
import { windowCaptions } from "./captions.js";

function strings(value: unknown, into: string[]): void {
  if (typeof value === "string") into.push(value);
  else if (Array.isArray(value)) for (const v of value) strings(v, into);
  else if (value && typeof value === "object") for (const v of Object.values(value)) strings(v, into);
}

// Faulty problem files, each bringing out other messages of the reader and checker.
const faultyFiles = ["", "\u0000\u0001", "ab\r\ncd", "99 99 99 99 99 99 99 99\r\n", "01 02\r", "\u00ff\u00fe1\u0000"];

const written = (a: { seisu: number; bunbo: number; bunsi: number }) =>
  [a.seisu ? String(a.seisu) : "", a.bunbo ? String(a.bunbo) : "", a.bunsi ? String(a.bunsi) : ""];

export function drawnTexts(core: BunsuCore): string {
  const out: string[] = [];
  strings(windowCaptions(core), out);
  strings(core.catalogue().map((e) => [e.menu_text, e.sign]), out);
  strings(core.layouts().tools, out);
  strings(core.mistake_patterns(), out);
  strings(core.yakusu_hyoji("12", "18"), out);
  strings(core.koyakusu_hyoji("12", "18"), out);
  strings(core.baisu_hyoji("4", "6"), out);
  strings(core.baisu3_hyoji(["3", "4", "6"]), out);
  for (const [written, answer] of [
    [["", "6", "4"], { seisu: 0, bunbo: 3, bunsi: 2 }],
    [["", "3", "5"], { seisu: 1, bunbo: 3, bunsi: 2 }],
    [["", "3", "6"], { seisu: 2, bunbo: 0, bunsi: 0 }],
  ] as const) strings(core.saiten([...written], answer).advice, out);
  for (const e of core.catalogue()) {
    const made = core.make_drill(e.syurui, { seed: 1 });
    if (made.session) {
      // Every problem's caption, the redo's and the points as they run up.
      const s = made.session;
      strings(s.problem().signs, out);
      s.begin();
      for (let k = 0; k < 4 * core.constants().drill_length && !s.ended(); k++) {
        strings(s.state().caption, out);
        strings(s.check(k % 2 ? ["", "", ""] : written(s.problem().answer)).judgement.advice, out);
        strings(`${s.score()}${windowCaptions(core).drill.points}`, out);
        if (!s.advance()) break;
      }
      s.delete();
    }
    for (const bytes of faultyFiles) {
      strings(core.check_problem_bytes(e.syurui, bytes, e.file, "").refusal, out);
      strings(core.check_problem_bytes(e.syurui, bytes, e.file, "").findings.map((f) => f.what), out);
      strings(core.read_problem_bytes(bytes, e.file).message, out);
    }
  }
  // Any number the number tools may be given, in the full-width digits and
  // space their lines are set in.
  out.push("０１２３４５６７８９", "　");
  for (let c = 0x20; c < 0x7f; c++) out.push(String.fromCharCode(c));
  return [...new Set([...out.join("")])].sort().join("");
}
