// The child's record in the browser: every judged answer written, kept over a
// reload, shown in the record window and downloaded as CSV; where the browser
// refuses storage the drill goes on and the record window says why.
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { By, until } from "selenium-webdriver";
import { serve } from "../serve.mjs";
import { drillProblems } from "./core_in_node.mjs";
import { engine, find, keys, openDrill, page, press, skip, slotsFor, text, visible, waitFor, writeByKeys } from "./page.mjs";

const rows = () => page.driver.executeAsyncScript(
  "const done = arguments[arguments.length - 1]; window.bunsuRecord.rows().then(done)");
const refusal = () => page.driver.executeScript("return window.bunsuRecord.refusal");

async function answerThree(seed) {
  await openDrill(0, seed);
  const problems = drillProblems(page.core, 0, seed);
  const written = [slotsFor(problems[0].answer), ["", "", ""], slotsFor(problems[2].answer)];
  for (let k = 0; k < 3; k++) {
    await writeByKeys(written[k]);
    await waitFor(`mark ${k + 1}`, async () => (await visible("lblmaru")) || (await visible("lblbatu")), 3000);
    await waitFor(`problem ${k + 2}`, async () => (await text("lblmondaisu")) === `第${k + 2}問`);
  }
  await press(keys.f(4));
  await page.driver.wait(until.elementLocated(By.css("body[data-window=frmhyosi]")), 3000);
  return { problems, written };
}

// The chart's data as uPlot holds it: one point per finished drill.
const chartPoints = () => page.driver.executeScript(
  "return document.querySelectorAll('[data-name=chtten] canvas').length ? document.querySelector('[data-name=chtten] .u-over') && window.bunsuChartPoints : 0");

async function openRecordWindow() {
  await find("cmdkiroku").click();
  await page.driver.wait(until.elementLocated(By.css("body[data-window=frmkiroku]")), 3000);
  await waitFor("state", async () => (await text("lbljotai")) !== "", 5000);
}

test("each judged answer is kept over a reload, shown and downloaded as CSV", { skip: skip || (engine !== "chromium" && "this engine keeps no record") }, async () => {
  await page.driver.get(page.base);
  await page.driver.wait(until.elementLocated(By.css("body[data-window=frmhyosi]")), 10000);
  assert.equal(await refusal(), "");
  const before = (await rows()).answers.length;
  const { problems, written } = await answerThree(9);
  await page.driver.navigate().refresh();
  await page.driver.wait(until.elementLocated(By.css("body[data-window=frmhyosi]")), 10000);
  const r = await rows();
  const mine = r.answers.slice(before);
  assert.deepEqual(mine.map((a) => [a.position, a.problem_line, a.verdict, a.written_den, a.tokuten]), [
    [1, problems[0].line, "right", written[0][1], 1],
    [2, problems[1].line, page.core.saiten(["", "", ""], problems[1].answer).verdict, "", 1],
    [3, problems[2].line, "right", written[2][1], 2],
  ]);
  const drill = r.drills.find((d) => d.uuid === mine[0].drill_uuid);
  assert.equal(drill.ending, "back_to_menu");
  await openRecordWindow();
  assert.match(await text("lbljotai"), new RegExp(`答え ${r.answers.length} こ`));
  // つまずき: every answer here is of today, so the counts are the answers'
  // own tally, the most frequent first; the blank answer above is one of them.
  const tally = new Map();
  for (const a of r.answers) if (a.mistake !== "none") tally.set(a.mistake, (tally.get(a.mistake) ?? 0) + 1);
  const ranked = [...tally].sort((x, y) => y[1] - x[1] || (x[0] < y[0] ? -1 : 1));
  assert.ok(tally.has("blank"));
  assert.deepEqual(r.mistakes.map((m) => [m.mistake, m.count]), ranked);
  // Each with its latest answer as the example, as the desktop writes it.
  const names = new Map(page.core.mistake_patterns().map((p) => [p.key, p]));
  const latest = (key) => r.answers.filter((a) => a.mistake === key).sort((x, y) => (x.judged_at < y.judged_at ? 1 : -1))[0];
  const shown = await page.driver.executeScript(
    "return [...document.querySelectorAll('[data-name=tbltumazuki] tr[data-mistake]')].map((tr) => [...tr.children].map((td) => td.textContent))");
  assert.deepEqual(shown, ranked.map(([key, count]) =>
    [names.get(key).parent_name, String(count), page.core.mistake_example(latest(key)), names.get(key).child_line]));
  const blank = shown[ranked.findIndex(([key]) => key === "blank")][2];
  assert.ok(blank.startsWith(`${problems[1].spoken} → `), blank);
  const finishedBefore = r.drills.filter((x) => x.ending === "finished").length;
  assert.equal(await chartPoints(), finishedBefore);
  await find("cmdcsv").click();
  const now = new Date();
  const day = `${now.getFullYear()}${String(now.getMonth() + 1).padStart(2, "0")}${String(now.getDate()).padStart(2, "0")}`;
  const file = join(page.downloads, `きろく-${day}.csv`);
  await waitFor("download", async () => existsSync(file) && !readdirSync(page.downloads).some((f) => f.endsWith(".crdownload")), 5000);
  const csv = readFileSync(file, "utf8");
  assert.equal(csv.charCodeAt(0), 0xfeff, "byte order mark");
  const lines = csv.slice(1).trim().split("\r\n");
  assert.equal(lines.length, 1 + r.answers.length);
  assert.ok(lines[0].split(",").includes("problem_line"));
  assert.ok(lines.at(-1).includes(problems[2].line));
});

// A server without the isolation headers is one way a school's server refuses
// the record; WebKitGTK here refuses it for want of the file system too.
test("where storage is refused the drill goes on and the record window says why", { skip }, async () => {
  const bare = await serve(new URL("../dist", import.meta.url).pathname, 0, "127.0.0.1", { isolated: false });
  const base = page.base;
  page.base = base.replace(/:\d+\//, `:${bare.address().port}/`);
  await page.driver.get(page.base);
  await page.driver.wait(until.elementLocated(By.css("body[data-window=frmhyosi]")), 10000);
  await answerThree(9);
  assert.notEqual(await refusal(), "");
  await openRecordWindow();
  assert.match(await text("lbljotai"), /きろくをのこせません|きろくのしくみが動きません/);
  page.base = base;
  bare.closeAllConnections();
  bare.close();
});

test("an answer that cannot be written waits, the record window says so, and it is written once it can be", { skip: skip || (engine !== "chromium" && "this engine keeps no record") }, async () => {
  await openDrill(0, 5);
  const before = (await rows()).answers.length;
  // The record's thread answers every write as a full store would.
  await page.driver.executeScript(`
    const keeper = window.bunsuRecord, ask = keeper.ask.bind(keeper);
    keeper.ask = (req) => window.bunsuFull && (req.kind === "answer" || req.kind === "end")
      ? Promise.resolve({ kind: "written", ok: false, reason: "full" }) : ask(req);
    window.bunsuFull = true;`);
  const problems = drillProblems(page.core, 0, 5);
  await writeByKeys(slotsFor(problems[0].answer));
  await waitFor("problem 2", async () => (await text("lblmondaisu")) === "第2問");
  await press(keys.f(4));
  await page.driver.wait(until.elementLocated(By.css("body[data-window=frmhyosi]")), 3000);
  await openRecordWindow();
  const words = page.core.captions().kiroku;
  assert.ok((await text("lbljotai")).includes(words["unwritten.full"]), await text("lbljotai"));
  assert.equal((await rows()).answers.length, before);
  await page.driver.executeScript("window.bunsuFull = false");
  await find("cmdtojiru").click();
  await openRecordWindow();
  assert.ok(!(await text("lbljotai")).includes(words["unwritten.full"]));
  const after = (await rows()).answers;
  assert.equal(after.length, before + 1);
  assert.equal(after.at(-1).problem_line, problems[0].line);
});

test("a finished drill is a point on the record window's chart and a row of its table", { skip: skip || (engine !== "chromium" && "this engine keeps no record") }, async () => {
  await openDrill(0, 12);
  const problems = drillProblems(page.core, 0, 12);
  for (let k = 0; k < 10; k++) {
    await writeByKeys(slotsFor(problems[k].answer));
    if (k < 9) await waitFor(`problem ${k + 2}`, async () => (await text("lblmondaisu")) === `第${k + 2}問`);
  }
  await page.driver.wait(until.elementLocated(By.css("body[data-window=frmtokuten]")), 5000);
  await page.driver.get(page.base);
  await page.driver.wait(until.elementLocated(By.css("body[data-window=frmhyosi]")), 10000);
  const finished = (await rows()).drills.filter((d) => d.ending === "finished");
  assert.equal(finished.at(-1).score, 100);
  await openRecordWindow();
  await waitFor("chart", async () => (await chartPoints()) === finished.length, 3000);
  const row = await page.driver.executeScript("return [...document.querySelectorAll('[data-name=tblsyurui] tr[data-syurui=\"0\"] td')].map((td) => td.textContent)");
  assert.equal(row[1], String(finished.filter((d) => d.syurui === 0).length));
  assert.equal(row[3], "100");
});
