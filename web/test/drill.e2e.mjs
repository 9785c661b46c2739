// Whole drills in a real browser through WebDriver: one by the keyboard, one
// by tapping the keypad, and the ways out of a drill. What the page shows is
// checked against what the core, loaded here in node, says of each answer.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { By, until } from "selenium-webdriver";
import { serve } from "../serve.mjs";
import { available, startBrowser } from "./browser.mjs";
import { drillProblems, loadCore } from "./core_in_node.mjs";

const engine = process.env.BUNSU_ENGINE ?? "chromium";
const skip = available(engine) ? false : `no ${engine} WebDriver here`;
let server, browser, driver, base, core;

before(async () => {
  if (skip) return;
  core = await loadCore();
  server = await serve(new URL("../dist", import.meta.url).pathname);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await startBrowser(engine);
  driver = browser.driver;
});
after(async () => {
  await browser?.quit();
  server?.close();
});

const byName = (name) => By.css(`[data-name="${name}"]`);
const find = (name) => driver.findElement(byName(name));
const visible = async (name) =>
  driver.executeScript((n) => getComputedStyle(document.querySelector(`[data-name="${n}"]`)).visibility === "visible", name);
const text = async (name) => (await find(name).getAttribute("textContent")).trim();
const sounds = () => driver.executeScript("return window.bunsuTrace.sounds.slice()");

async function waitFor(what, check, ms = 8000) {
  await driver.wait(async () => (await check()) === true, ms, what);
}

async function openDrill(syurui, seed) {
  await driver.get(`${base}?seed=${seed}`);
  await driver.wait(until.elementLocated(byName(`List1(${syurui})`)), 10000);
  await find(`List1(${syurui})`).click();
  await find("Command1").click();
  await driver.wait(until.elementLocated(By.css('[data-window=frmbunsu][data-started=true]')), 8000);
}

// The slots as a child writes them: whole part (empty for 0), denominator, numerator.
function slotsFor(answer) {
  return [answer.seisu ? String(answer.seisu) : "", answer.bunbo ? String(answer.bunbo) : "", answer.bunsi ? String(answer.bunsi) : ""];
}

async function writeByKeys(slots) {
  const keys = [];
  slots.forEach((s, i) => {
    keys.push(...s);
    if (i < 2) keys.push("\uE008"); // Shift
  });
  for (const k of keys) await driver.actions().sendKeys(k).perform();
  await driver.actions().sendKeys("\uE007").perform(); // Enter
}

async function writeByTaps(slots) {
  for (let i = 0; i < 3; i++) {
    for (const d of slots[i]) await find(`cmd1(${d})`).click();
    if (i < 2) await find("cmdtugi").click();
  }
  await find("cmdtasikame").click();
}

// Plays a whole drill; `plan` says per position what is written. Returns what
// was seen at each judgement.
async function playDrill(syurui, seed, plan, write) {
  const problems = drillProblems(core, syurui, seed);
  const seen = [];
  let points = 0;
  for (let k = 0; k < 10; k++) {
    const p = problems[k];
    assert.equal(await text("lblmondaisu"), `第${k + 1}問`);
    assert.deepEqual(await Promise.all([0, 1, 2, 3, 4, 5].map((i) => text(`lblmon(${i})`))), p.captions, `problem ${k + 1}`);
    const written = plan(k, p.answer);
    await write(written);
    const judgement = core.saiten(written, p.answer);
    const mark = judgement.correct ? "lblmaru" : "lblbatu";
    await waitFor(`mark of ${k + 1}`, () => visible(mark), 3000);
    if (judgement.correct) points++;
    if (judgement.advice) {
      await driver.wait(until.elementLocated(By.css("dialog[open]")), 3000);
      seen.push({ k, advice: await text("message.text"), title: await text("message.title") });
      assert.equal(await text("message.text"), judgement.advice.text);
      await find("message.ok").click();
    }
    assert.equal(await visible(`lblten(${Math.max(points - 1, 0)})`), points > 0, `mark column after ${k + 1}`);
    if (k < 9) await waitFor(`problem ${k + 2}`, async () => (await text("lblmondaisu")) === `第${k + 2}問`);
  }
  await driver.wait(until.elementLocated(By.css('body[data-window=frmtokuten]')), 5000);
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
  await driver.wait(until.elementLocated(By.css('body[data-window=frmhyosi]')), 3000);
  assert.equal(await find("List1(0)").getAttribute("aria-selected"), "true");
});

test("a second press while judging beeps; F4 goes to the menu, F5 to the closing screen", { skip }, async () => {
  await openDrill(0, 3);
  const [p] = drillProblems(core, 0, 3);
  await writeByKeys(slotsFor(p.answer));
  await find("cmdtasikame").click();
  assert.deepEqual(await sounds(), ["seikai", "beep"]);
  await driver.actions().sendKeys("\uE034").perform(); // F4
  await driver.wait(until.elementLocated(By.css('body[data-window=frmhyosi]')), 3000);
  await openDrill(0, 3);
  await driver.actions().sendKeys("\uE035").perform(); // F5
  await driver.wait(until.elementLocated(By.css('body[data-window=goodbye]')), 3000);
  assert.equal(await text("goodbye"), "おつかれさま");
  await find("again").click();
  await driver.wait(until.elementLocated(By.css('body[data-window=frmhyosi]')), 3000);
});

test("with 音なし chosen no sound is asked for, but the marks come", { skip }, async () => {
  await driver.get(`${base}?seed=5`);
  await driver.wait(until.elementLocated(byName("opotonasi")), 10000);
  await find("opotonasi").click();
  await find("Command1").click();
  await driver.wait(until.elementLocated(By.css('[data-window=frmbunsu][data-started=true]')), 8000);
  const [p] = drillProblems(core, 0, 5);
  await writeByKeys(slotsFor(p.answer));
  await waitFor("mark", () => visible("lblmaru"), 3000);
  assert.deepEqual(await sounds(), []);
});
