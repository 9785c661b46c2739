// SPDX-License-Identifier: GPL-3.0-or-later
// What the shell draws from: hint geometry, tool texts, mistakes, layout
// tables, colours and the record's schema, as the facade hands them over.
import { test } from "node:test";
import assert from "node:assert/strict";
import { core } from "./core.mjs";

test("the first hint of 2/5 + 1/5 is three strips in fifths, placed and drawn", () => {
  const pic = core.first_hint(0, "00 05 02 00 05 01 00 05 03 00 00", 1);
  assert.equal(pic.shows, "strips");
  assert.deepEqual(pic.strips.map((s) => s.box), [
    { left: 25, top: 25, width: 75, height: 201 },
    { left: 125, top: 25, width: 75, height: 201 },
    { left: 250, top: 25, width: 75, height: 201 },
    null,
  ]);
  assert.deepEqual(pic.strips.map((s) => s.visible), [true, true, true, false]);
  const ix = core.palette_index();
  const first = pic.strips[0].ops;
  assert.deepEqual(first[0], { kind: "clear", x1: 0, y1: 0, x2: 0, y2: 0, colour: ix.yellow });
  assert.deepEqual(first[1], { kind: "box", x1: 0, y1: 120, x2: 75, y2: 201, colour: ix.light_blue });
  assert.deepEqual(first.slice(2).map((o) => [o.kind, o.y1, o.colour]),
    [["line", 39, ix.black], ["line", 79, ix.black], ["line", 119, ix.black], ["line", 159, ix.black]]);
  assert.equal(pic.strips[2].ops[1].y1, 80);  // 3/5 of the answer
  assert.equal(pic.captions, null);
  // The session draws the same picture of the problem on screen.
  const p = core.decode_problem("00 05 02 00 05 01 00 05 03 00 00", 0);
  assert.equal(p.spoken, "5ぶんの2 たす 5ぶんの1");
  assert.deepEqual(core.palette()[ix.light_blue], { r: 0, g: 0, b: 255 });
});

test("the product forms of multiplication, and the three-term hint, as captions", () => {
  // 2/3 ÷ 4 with a factor of 2: 2/3 × 1/4, then cancelled.
  const line = "00 03 02 00 00 04 00 06 01 00 02";
  const first = core.first_hint(16, line, 1);
  assert.equal(first.shows, "product_form");
  assert.deepEqual(first.captions, ["2", "3", "1", "4"]);
  assert.deepEqual(core.further_hint(16, line, 1).captions, ["1", "3", "1", "2"]);
  const h = core.kakeru_hinto("02 01 04 03 06 05 00 00 00 02 03");  // 1/2 × 3/4 ÷ 5/6
  assert.deepEqual([h[1], h[3], h[5]], ["1", "3", "6"]);
  assert.deepEqual([h[0], h[2], h[4]], ["2", "4", "5"]);
});

test("the number tools' lines", () => {
  assert.deepEqual(core.yakusu_hyoji("12", "18"), { first: " 12の約数は , 1, 2, 3, 4, 6, 12", second: " 18の約数は , 1, 2, 3, 6, 9, 18" });
  assert.equal(core.koyakusu_hyoji("12", "18"), "12と18の公約数は,1,2,3,6");
  assert.equal(core.baisu_hyoji("4", "6").least, "4と6の最小公倍数は、12");
  assert.equal(core.baisu_hyoji("９e９", "2").first, "９e９は大きすぎてしらべられないよ");
  const three = core.baisu3_hyoji(["2", "3", "4"]);
  assert.equal(three.length, 3);
  assert.ok(three[0].startsWith(" 2の倍数は, 2, 4,"), three[0]);
});

test("judging and the mistake patterns", () => {
  assert.deepEqual(core.saiten(["", "5", "3"], { seisu: 0, bunbo: 5, bunsi: 3 }), { correct: true, verdict: "right", advice: null });
  const improper = core.saiten(["", "5", "8"], { seisu: 1, bunbo: 5, bunsi: 3 });
  assert.equal(improper.verdict, "improper");
  assert.ok(improper.advice.title.length > 0);
  const patterns = core.mistake_patterns();
  assert.deepEqual(patterns.slice(0, 2).map((p) => p.key), ["none", "blank"]);
  assert.equal(patterns.at(-1).key, "other");
  assert.equal(new Set(patterns.map((p) => p.key)).size, patterns.length);
  // 2/5 + 1/5 written as 3/10: straight across.
  assert.equal(core.classify_mistake(0, "00 05 02 00 05 01 00 05 03 00 00", false, ["", "10", "3"]), "straight_across");
  assert.equal(core.classify_mistake(0, "00 05 02 00 05 01 00 05 03 00 00", false, ["", "", ""]), "blank");
});

test("the layout tables, in design units, and the placing rules", () => {
  const l = core.layouts();
  const row = (rows, name) => rows.find((r) => r.name === name);
  assert.deepEqual(row(l.two_term.rows, "lblmon(2)"),
    { name: "lblmon(2)", width: 80, height: 80, left: 140, top: 110, points: 48, size: "scaled", face: "gothic", bold: true });
  assert.equal(row(l.drill_shared, "cmdtugi").size, "fixed");
  assert.equal(row(l.three_term.rows, "lbltokuten").face, "pgothic");
  assert.deepEqual(l.two_term.mark_tops.slice(0, 3), [225, 200, 175]);
  assert.equal(l.menu.rows.length, 7);
  assert.equal(l.menu.record_button.name, "cmdkiroku");
  assert.equal(row(l.kiroku, "cmdtojiru").left, 670);
  assert.equal(row(l.class, "tblclass").height, 262);
  assert.equal(l.bar_thickness, 3);
  assert.ok(l.drill_framed.includes("lblkotae") && l.drill_framed.includes("pichajime"));
  assert.ok(!l.drill_framed.includes("lblha") && !l.drill_framed.includes("pickeisan"));
  assert.equal(l.tools.list_right_margin, 120);
  assert.equal(l.tools.frmyakusu.caption, "公約数をみつけよう");
  assert.equal(l.tools.frmyakusu.background.css, "#ffff80");
  assert.equal(l.tools.frmyakusu.controls.find((c) => c.name === "Text1").max_length, 3);
  // 600 units high at 1.5 pixels a unit.
  assert.equal(core.drill_factor(900), 1.5);
  assert.equal(core.scaled_px(1.5, 81), 122);  // 121.5: halves to even
  assert.deepEqual(core.menu_placing(800, 600), { bairitu: 1, left: 0 });
  assert.equal(core.kiroku_factor(1600, 600), 1);
  const score = core.score_layout(800, 600);
  assert.equal(score.u, 120);
});

test("a fraction bar is its line's span, three rows centred on it, at any factor", () => {
  const line1 = core.layouts().two_term.lines.find((l) => l.name === "line1");  // 130..230 at 200
  for (const [factor, box] of [
    [1, { left: 130, top: 199, width: 100, height: 3 }],   // 198.5 rounds away from zero
    [1.8, { left: 234, top: 359, width: 180, height: 3 }],
    [0.5, { left: 65, top: 99, width: 50, height: 3 }],
  ]) assert.deepEqual(core.bar_box(factor, line1), box, `factor ${factor}`);
  assert.equal(core.bar_box(1, { name: "", x1: 5, y1: 5, x2: 5, y2: 5 }).width, 1);
});

test("a mistake's example as the record window writes it", () => {
  const answer = (written, correct) => ({
    problem: "7ぶんの2 たす 7ぶんの3",
    written_whole: written[0], written_den: written[1], written_num: written[2],
    correct_whole: correct[0], correct_den: correct[1], correct_num: correct[2],
  });
  for (const [written, correct, said] of [
    [["", "7", "5"], [0, 7, 5], "5/7（正しくは 5/7）"],
    [["1", "", "3"], [1, 5, 3], "1 3/□（正しくは 1 3/5）"],
    [["", "", ""], [2, 0, 0], "（何も書いていない）（正しくは 2）"],
    [[null, "12", null], [0, 12, 7], "□/12（正しくは 7/12）"],
  ]) assert.equal(core.mistake_example(answer(written, correct)), `7ぶんの2 たす 7ぶんの3 → ${said}`);
});

test("colours, faces and the record's schema", () => {
  const c = core.colours();
  assert.deepEqual(Object.keys(c), ["drill", "two_term", "three_term", "menu", "score", "kiroku", "class", "web"]);
  assert.deepEqual(c.drill["slot.resting"], { bgr: 0x0000ffff, css: "#ffff00" });
  assert.equal(c.menu["window.back"].css, "#ffff80");
  assert.equal(c.two_term.first_operand.css, "#0000ff");
  assert.deepEqual(core.faces().map((f) => [f.face, f.design]),
    [["gothic", "ＭＳ ゴシック"], ["pgothic", "ＭＳ Ｐゴシック"], ["mincho", "ＭＳ 明朝"]]);
  assert.equal(core.faces()[0].stand_ins[0], "Noto Sans Mono CJK JP");
  const schema = core.record_schema();
  assert.equal(schema.latest_version, 5);
  assert.deepEqual(schema.migrations.map((m) => m.version), [1, 2, 3, 4, 5]);
  assert.deepEqual(schema.migrations[2].statements, ["ALTER TABLE drill ADD COLUMN practice TEXT"]);
  // The browser's record is a child's own file: it keeps the figures by the same triggers.
  assert.ok(schema.migrations[3].statements[0].startsWith("CREATE TABLE type_figures ("));
  assert.equal(schema.migrations[3].statements.filter((s) => s.startsWith("CREATE TRIGGER ")).length, 2);
  assert.equal(schema.migrations[4].statements.filter((s) => s.startsWith("CREATE TRIGGER drill_finished ")).length, 1);
  assert.ok(schema.migrations[0].statements[0].startsWith("CREATE TABLE drill ("));
  assert.equal(schema.sqlite.write_version[0], "PRAGMA user_version = %1");
  // The row statements take as many values as the browser's worker binds.
  const holes = (sql) => sql.split("?").length - 1;
  assert.deepEqual(["insert_drill", "insert_answer", "end_drill", "read_drills", "read_answers", "read_mistakes"].map((k) => holes(schema.sqlite[k])),
    [7, 19, 4, 0, 0, 1]);
  assert.match(schema.sqlite.read_answers, /^SELECT .* FROM answer ORDER BY judged_at$/);
});

test("the windows' words, by design name and in the shell's caption shape", () => {
  const t = core.texts();
  assert.equal(t.menu.Command1, "学習を始める");
  assert.equal(t.drill.lblotoari, "学習をはじめます。");
  assert.equal(t.score.title, "ポムロ　得点");
  assert.deepEqual(core.keypad_texts().map((k) => k.caption), ["なおす", "→", "たしかめる"]);
  const bar = core.tool_bar_texts();
  assert.deepEqual(bar.map((b) => [b.command, b.function_key]),
    [["first_hint", 1], ["further_hint", 2], ["once_more", 3], ["back_to_menu", 4], ["end", 5]]);
  const c = core.captions();
  assert.equal(c.tool_bar[2].caption, "もう一度(f.3)");
  assert.equal(c.tool_bar[2].key, "F3");
  assert.equal(c.tool_bar[2].label, "la2(2)");
  assert.equal(c.drill.lblkakeru2, "×");
  assert.equal(c.keypad.cmdtasikame, "たしかめる");
  assert.equal(c.mark_unit, "　点");
  // The browser's own words are the core's too, and the record window's
  // shared words are the desktop's.
  assert.equal(c.browser.goodbye, "おつかれさま");
  assert.equal(c.refusal_title, t.message.title);
  assert.equal(c.pictures.imghinto2, "ヒントの先生");
  assert.equal(c.kiroku.cmdtojiru, t.kiroku.cmdtojiru);
  assert.equal(c.kiroku.col_best, t.kiroku["tblsyurui.best"]);
  assert.equal(c.kiroku.cmdcsv, t.kiroku_web.cmdcsv);
  for (const reason of ["isolation", "engine", "storage", "full", "damaged", "newer"])
    assert.ok(c.kiroku[`refused.${reason}`], reason);
  assert.match(c.teacher.kept, /%1/);
});
