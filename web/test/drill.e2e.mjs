// Whole drills in a real browser through WebDriver: one by the keyboard, one
// by tapping the keypad, and the ways out of a drill. What the page shows is
// checked against what the core, loaded here in node, says of each answer.
import { test } from "node:test";
import assert from "node:assert/strict";
import { By, until } from "selenium-webdriver";
import { drillProblems } from "./core_in_node.mjs";
import { byName, find, openDrill, page, skip, slotsFor, sounds, text, visible, waitFor, writeByKeys, writeByTaps } from "./page.mjs";

// Plays a whole drill; `plan` says per position what is written. Returns what
// was seen at each judgement.
async function playDrill(syurui, seed, plan, write) {
  const problems = drillProblems(page.core, syurui, seed);
  const seen = [];
  let points = 0;
  for (let k = 0; k < 10; k++) {
    const p = problems[k];
    assert.equal(await text("lblmondaisu"), `第${k + 1}問`);
    assert.deepEqual(await Promise.all([0, 1, 2, 3, 4, 5].map((i) => text(`lblmon(${i})`))), p.captions, `problem ${k + 1}`);
    const written = plan(k, p.answer);
    await write(written);
    const judgement = page.core.saiten(written, p.answer);
    const mark = judgement.correct ? "lblmaru" : "lblbatu";
    await waitFor(`mark of ${k + 1}`, () => visible(mark), 3000);
    if (judgement.correct) points++;
    if (judgement.advice) {
      await page.driver.wait(until.elementLocated(By.css("dialog[open]")), 3000);
      seen.push({ k, advice: await text("message.text"), title: await text("message.title") });
      assert.equal(await text("message.text"), judgement.advice.text);
      await find("message.ok").click();
    }
    assert.equal(await visible(`lblten(${Math.max(points - 1, 0)})`), points > 0, `mark column after ${k + 1}`);
    if (k < 9) await waitFor(`problem ${k + 2}`, async () => (await text("lblmondaisu")) === `第${k + 2}問`);
  }
  await page.driver.wait(until.elementLocated(By.css('body[data-window=frmtokuten]')), 5000);
  return { seen, points };
}

test("a whole drill by the keyboard: marks, advice, sounds and the score", { skip }, async () => {
  await openDrill(0, 7);
  const plan = (k, a) => {
    if (k === 2) return ["", String(a.bunbo * 2), String(a.bunsi * 2)]; // not reduced
    if (k === 5) return ["", "", ""];                                   // blank: wrong, no advice
    return slotsFor(a);
  };
  const { seen, points } = await playDrill(0, 7, plan, writeByKeys);
  assert.equal(points, 8);
  assert.equal(seen.length, 1);
  assert.equal(seen[0].title, "約分していないよ");
  assert.match(seen[0].advice, /^分母の \d+ と、分子の \d+ は 2 で約分できるよ。$/);
  const expected = Array.from({ length: 10 }, (_, k) => (k === 2 || k === 5 ? "matigai" : "seikai"));
  assert.deepEqual(await sounds(), expected);
  assert.equal(await text("Label2"), "80");
});

test("a whole drill by taps, with an improper fraction, then back to the menu", { skip }, async () => {
  await openDrill(1, 11);
  const plan = (k, a) => {
    if (k === 4) return [String(a.seisu - 1), String(a.bunbo), String(a.bunsi + a.bunbo)]; // improper
    return slotsFor(a);
  };
  const { seen, points } = await playDrill(1, 11, plan, writeByTaps);
  assert.equal(points, 9);
  assert.deepEqual(seen.map((s) => [s.k, s.advice, s.title]), [[4, "仮分数は帯分数になおしてね。", "おしいよ"]]);
  assert.equal((await sounds()).filter((s) => s === "matigai").length, 1);
  assert.equal(await text("Label2"), "90");
  await find("Command2").click();
  await page.driver.wait(until.elementLocated(By.css('body[data-window=frmhyosi]')), 3000);
  assert.equal(await find("List1(0)").getAttribute("aria-selected"), "true");
});

test("a second press while judging beeps; F4 goes to the menu, F5 to the closing screen", { skip }, async () => {
  await openDrill(0, 3);
  const [p] = drillProblems(page.core, 0, 3);
  await writeByKeys(slotsFor(p.answer));
  await find("cmdtasikame").click();
  assert.deepEqual(await sounds(), ["seikai", "beep"]);
  await page.driver.actions().sendKeys("\uE034").perform(); // F4
  await page.driver.wait(until.elementLocated(By.css('body[data-window=frmhyosi]')), 3000);
  await openDrill(0, 3);
  await page.driver.actions().sendKeys("\uE035").perform(); // F5
  await page.driver.wait(until.elementLocated(By.css('body[data-window=goodbye]')), 3000);
  assert.equal(await text("goodbye"), "おつかれさま");
  await find("again").click();
  await page.driver.wait(until.elementLocated(By.css('body[data-window=frmhyosi]')), 3000);
});

test("with 音なし chosen no sound is asked for, but the marks come", { skip }, async () => {
  await page.driver.get(`${page.base}?seed=5`);
  await page.driver.wait(until.elementLocated(By.css("body[data-window=frmhyosi]")), 10000);
  await find("opotonasi").click();
  await find("Command1").click();
  await page.driver.wait(until.elementLocated(By.css('[data-window=frmbunsu][data-started=true]')), 8000);
  const [p] = drillProblems(page.core, 0, 5);
  await writeByKeys(slotsFor(p.answer));
  await waitFor("mark", () => visible("lblmaru"), 3000);
  assert.deepEqual(await sounds(), []);
});
