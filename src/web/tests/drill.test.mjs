// SPDX-License-Identifier: GPL-3.0-or-later
// A whole drill through the facade, as the browser's shell runs one: the
// observer's events, the points, the advice, once more and the end.
import { test } from "node:test";
import assert from "node:assert/strict";
import { core, rightSlots } from "./core.mjs";

function recorder() {
  const events = [];
  return {
    events,
    drill_started: (syurui) => events.push(["started", syurui]),
    problem_shown: (position, redo) => events.push(["shown", position, redo]),
    help_opened: (command) => events.push(["help", command]),
    answer_judged: (a) => events.push(["judged", a.position, a.verdict, a.mistake, a.tokuten, a.line]),
    drill_ended: (how, score) => events.push(["ended", how, score]),
  };
}

test("a drill of ten problems: nine right, one not reduced, the score and every event", () => {
  const observer = recorder();
  const syurui = 2;  // 帯分数＋帯分数, 約分あり: every answer reduced
  const { session, refusal } = core.make_drill(syurui, { seed: 11, observer });
  assert.equal(refusal, "");
  try {
    assert.equal(session.state().phase, "banner");
    const shipped = core.read_problem_bytes(core.shipped_file("mon3"), "mon3");
    const order = session.junban();
    assert.equal(order.length, 20);
    let problem = session.begin();
    for (let position = 1; position <= 10; ++position) {
      assert.equal(problem.line, shipped.lines[order[position - 1]], `position ${position}`);
      assert.equal(session.state().caption, `第${position}問`);
      let written = rightSlots(problem.answer);
      if (position === 4) {
        // Twice the numerator over twice the denominator: right, but not reduced.
        const a = problem.answer;
        written = [a.seisu ? String(a.seisu) : "", String(a.bunbo * 2), String(a.bunsi * 2)];
      }
      const checked = session.check(written);
      assert.equal(checked.locked, false);
      if (position === 4) {
        assert.equal(checked.judgement.correct, false);
        assert.equal(checked.judgement.verdict, "not_reduced");
        assert.ok(checked.judgement.advice.text.length > 0);
        assert.equal(checked.mistake, "not_reduced");
        assert.equal(checked.mark, null);
      } else {
        assert.equal(checked.judgement.verdict, "right", `position ${position}: ${problem.line}`);
      }
      // During the pause a second check is locked and the hints are refused.
      assert.equal(session.check(written).locked, true);
      assert.equal(session.allows("first_hint"), false);
      assert.equal(session.once_more(), null);
      problem = session.advance();
    }
    assert.equal(problem, null);
    assert.equal(session.tokuten(), 9);
    assert.equal(session.score(), 90);
    assert.equal(session.ended(), true);
  } finally {
    session.delete();
  }
  const ev = observer.events;
  assert.deepEqual(ev[0], ["started", syurui]);
  assert.deepEqual(ev.filter((e) => e[0] === "shown").map((e) => e[1]), [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
  const judged = ev.filter((e) => e[0] === "judged");
  assert.deepEqual(judged.map((e) => e[2]), ["right", "right", "right", "not_reduced", "right", "right", "right", "right", "right", "right"]);
  assert.deepEqual(judged.map((e) => e[4]), [1, 2, 3, 3, 4, 5, 6, 7, 8, 9]);
  assert.deepEqual(ev.at(-1), ["ended", "finished", 90]);
});

test("the same seed draws the same order; no seed draws from the random source", () => {
  const a = core.make_drill(0, { seed: 42 }).session;
  const b = core.make_drill(0, { seed: 42 }).session;
  assert.deepEqual(a.junban(), b.junban());
  const orders = new Set();
  for (let i = 0; i < 20; ++i) {
    const s = core.make_drill(0).session;
    orders.add(s.junban().join(","));
    s.delete();
  }
  // Twenty drills begun within the same millisecond still draw apart.
  assert.ok(orders.size > 15, `${orders.size} orders`);
  a.delete();
  b.delete();
});

test("once more brings the problem back as a redo that earns no point; back to the menu ends it", () => {
  const observer = recorder();
  const { session } = core.make_drill(12, { seed: 3, observer });
  const first = session.begin();
  assert.equal(session.open_help("first_hint"), true);
  session.check(rightSlots(first.answer));
  session.advance();
  assert.equal(session.once_more(), "previous_problem");
  assert.equal(session.state().redo, true);
  assert.equal(session.state().caption, "なおし");
  assert.equal(session.problem().line, first.line);
  const redo = session.check(rightSlots(first.answer));
  assert.equal(redo.judgement.correct, true);
  assert.equal(redo.mark, null);
  assert.equal(session.tokuten(), 1);
  session.end("back_to_menu");
  session.end("ended");  // only the first end is told
  assert.equal(session.ended(), true);
  session.delete();
  const ev = observer.events;
  assert.deepEqual(ev.find((e) => e[0] === "help"), ["help", "first_hint"]);
  assert.deepEqual(ev.filter((e) => e[0] === "shown").map((e) => [e[1], e[2]]), [[1, false], [2, false], [1, true]]);
  assert.deepEqual(ev.filter((e) => e[0] === "ended"), [["ended", "back_to_menu", 10]]);
});

test("the answer slots take four digits, move with → and wipe between problems", () => {
  const entry = new core.AnswerEntry();
  for (const d of [1, 2, 3, 4, 5]) entry.digit(d);
  assert.deepEqual(entry.texts(), ["1234", "", ""]);
  entry.next_slot();
  assert.equal(entry.kotaeno(), 1);
  assert.equal(entry.colour(0), "highlight");
  entry.digit(7);
  entry.clear_active();
  entry.digit(9);
  assert.deepEqual(entry.texts(), ["1234", "9", ""]);
  entry.reset();
  assert.deepEqual(entry.texts(), ["", "", ""]);
  assert.equal(entry.kotaeno(), 0);
  entry.delete();
});

test("every type's shipped file plays; a type outside 0 to 21 is refused", () => {
  const catalogue = core.catalogue();
  assert.equal(catalogue.length, 22);
  assert.deepEqual(catalogue.map((e) => e.syurui), [...Array(22).keys()]);
  assert.equal(catalogue[20].screen, "three_term");
  assert.equal(catalogue[12].file, "mon17");
  for (const e of catalogue) {
    const { session, refusal } = core.make_drill(e.syurui, { seed: 1 });
    assert.equal(refusal, "", e.file);
    assert.equal(session.exercise().file, e.file);
    session.delete();
  }
  const outside = core.make_drill(22);
  assert.equal(outside.session, null);
  assert.ok(outside.refusal.length > 0);
});
