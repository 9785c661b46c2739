// SPDX-License-Identifier: GPL-3.0-or-later
// A teacher's problem file read from bytes, as a browser is given one: the
// drill's refusal and the checker's findings in their own words.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { core, sourceDir } from "./core.mjs";

const line = "00 05 02 00 05 01 00 05 03 00 00";

// Twenty good problems of type 0, as the problem maker writes them.
function goodFile() {
  return core.make_problems(0, { seed: 9 }).lines;
}

test("the embedded files are the shipped ones, byte for byte", () => {
  const names = core.shipped_file_names();
  assert.equal(names.length, 22);
  for (const name of names) {
    const bytes = core.shipped_file(name);
    assert.deepEqual(Buffer.from(bytes), readFileSync(path.join(sourceDir, "data", name)), name);
    const check = core.check_problem_bytes(core.catalogue().find((e) => e.file === name).syurui, bytes, name);
    assert.equal(check.usable, true, name);
    assert.deepEqual(check.findings.filter((f) => !f.note), [], name);
  }
  assert.equal(core.shipped_file("mon99"), null);
});

test("a faulty line is refused with the line named, and the checker says why", () => {
  const rows = goodFile();
  rows[6] = "00 05 02 00 05 01 00 05 3 00 00";  // a one-digit number
  const bytes = new TextEncoder().encode(rows.join("\r\n") + "\r\n");
  const check = core.check_problem_bytes(0, bytes, "mon1", "先生のフォルダ");
  assert.equal(check.usable, false);
  assert.equal(check.refusal,
    "問題のファイル「mon1」（フォルダ「先生のフォルダ」）の7行目がまちがっています。\n" +
    "1けたの数があります（数はすべて2けたで書きます: 3 → 03）\n" +
    "はじめの画面にもどります。");
  assert.deepEqual(check.findings.map((f) => [f.line, f.note]), [[7, false]]);
  // The drill refuses the same file with the same words.
  const made = core.make_drill(0, { bytes, file_name: "mon1", folder: "先生のフォルダ" });
  assert.equal(made.session, null);
  assert.equal(made.refusal, check.refusal);
});

test("a file saved as UTF-16 or too short is named by its cause", () => {
  const utf16 = new Uint8Array([0xff, 0xfe, ...[...(line + "\r\n")].flatMap((c) => [c.charCodeAt(0), 0])]);
  const read = core.read_problem_bytes(utf16, "mon1");
  assert.equal(read.error, "utf16");
  assert.match(read.message, /「mon1」/);
  const check = core.check_problem_bytes(0, utf16, "mon1");
  assert.equal(check.usable, false);
  assert.deepEqual(check.findings, [{ line: 0, what: "UTF-16 で保存されています（ドリルが読めるのは UTF-8 か Shift_JIS のテキストです）", note: false }]);
  const short = core.check_problem_bytes(0, line + "\r\n", "mon1");
  assert.equal(short.usable, false);
  assert.deepEqual(short.findings[0], { line: 0, what: "問題が20行ありません（1行です）", note: false });
});

test("a good file with LF line ends and a byte-order mark plays, its lines read as the drill reads them", () => {
  const rows = goodFile();
  const bytes = new TextEncoder().encode("\ufeff" + rows.join("\n") + "\n");
  const read = core.read_problem_bytes(bytes, "mon1");
  assert.equal(read.error, "none");
  assert.equal(read.byte_order_mark, true);
  assert.deepEqual(read.lines, rows);
  const check = core.check_problem_bytes(0, bytes, "mon1");
  assert.equal(check.usable, true);
  assert.deepEqual(check.findings.map((f) => f.note), [true]);  // the byte-order mark, a note
  const { session } = core.make_drill(0, { bytes, seed: 2 });
  assert.ok(rows.includes(session.begin().line));
  session.delete();
});

test("the problem maker's files pass the check of their type", () => {
  for (const syurui of [0, 7, 13, 18, 20, 21]) {
    const made = core.make_problems(syurui, { seed: 5 });
    assert.equal(made.error, "");
    assert.equal(made.lines.length, 20);
    assert.ok(made.text.endsWith("\r\n"));
    const check = core.check_problem_bytes(syurui, made.text, "made");
    assert.equal(check.usable, true, `type ${syurui}`);
    assert.deepEqual(check.findings.filter((f) => !f.note), [], `type ${syurui}`);
  }
  assert.deepEqual(core.make_problems(0, { seed: 5 }).lines, core.make_problems(0, { seed: 5 }).lines);
  assert.notEqual(core.make_problems(0, { count: 3 }).error, "");
});
