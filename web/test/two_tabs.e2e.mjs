// Two tabs of one browser keep one record: each tab's worker takes the file in
// turn, so neither tab's answers are refused or lost.
import { test } from "node:test";
import assert from "node:assert/strict";
import { By, until } from "selenium-webdriver";
import { engine, find, keys, page, press, skip, text, visible, waitFor, writeByKeys } from "./page.mjs";

const record = () => page.driver.executeAsyncScript(
  "const done = arguments[arguments.length - 1]; const r = window.bunsuRecord; r.rows().then((rows) => done({ refusal: r.refusal, written: r.written, answers: rows ? rows.answers.length : -1 }))");
const menu = () => page.driver.wait(until.elementLocated(By.css("body[data-window=frmhyosi]")), 10000);

// Three blank answers in the tab's own page, without reloading it, so that
// its record's worker lives on while the other tab writes.
async function threeBlanks() {
  await find("List1(0)").click();
  await find("Command1").click();
  await page.driver.wait(until.elementLocated(By.css("[data-window^=frmbunsu][data-started=true]")), 8000);
  for (let k = 0; k < 3; k++) {
    await writeByKeys(["", "", ""]);
    await waitFor(`mark ${k + 1}`, async () => (await visible("lblmaru")) || (await visible("lblbatu")), 3000);
    await waitFor(`problem ${k + 2}`, async () => (await text("lblmondaisu")) === `第${k + 2}問`);
  }
  await press(keys.f(4));
  await menu();
}

test("two tabs answering in turn keep every answer of both", { skip: skip || (engine !== "chromium" && "this engine keeps no record") }, async () => {
  const d = page.driver;
  await d.get(page.base);
  await menu();
  const first = await d.getWindowHandle();
  const start = await record();
  assert.equal(start.refusal, "");
  await d.switchTo().newWindow("tab");
  await d.get(page.base);
  await menu();
  const second = await d.getWindowHandle();
  await threeBlanks();
  await d.switchTo().window(first);
  await threeBlanks();
  await d.switchTo().window(second);
  await threeBlanks();
  // Each drill is three answers and its end: four writes.
  await waitFor("second tab's writes", async () => (await record()).written === 8, 5000).catch(() => undefined);
  const b = await record();
  await d.switchTo().window(first);
  await threeBlanks();
  await waitFor("first tab's writes", async () => (await record()).written === 8, 5000).catch(() => undefined);
  const a = await record();
  assert.deepEqual([a.refusal, a.written, b.refusal, b.written], ["", 8, "", 8]);
  assert.equal(a.answers, start.answers + 12);
  await d.switchTo().window(second);
  await d.close();
  await d.switchTo().window(first);
  await d.navigate().refresh();
  await menu();
  await find("cmdkiroku").click();
  await d.wait(until.elementLocated(By.css("body[data-window=frmkiroku]")), 3000);
  await waitFor("state", async () => (await text("lbljotai")) !== "", 5000);
  assert.match(await text("lbljotai"), new RegExp(`答え ${start.answers + 12} こ`));
});
