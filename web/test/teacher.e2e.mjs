// 先生用: a teacher's file with faults is refused with the checker's own
// messages; a sound one is kept and the next drill of its type is drawn from it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By, until } from "selenium-webdriver";
import { find, openDrill, page, skip, text } from "./page.mjs";

test("a faulty teacher's file is refused with the checker's messages, a sound one is used", { skip }, async () => {
  const dir = mkdtempSync(join(tmpdir(), "bunsu-teacher-"));
  const bad = join(dir, "bad.txt");
  writeFileSync(bad, "01 02 03\r\n");
  const made = page.core.make_problems(0, { seed: 5 });
  const good = join(dir, "mine.txt");
  writeFileSync(good, made.text);

  await page.driver.get(page.base);
  await page.driver.wait(until.elementLocated(By.css("body[data-window=frmhyosi]")), 10000);
  await find("cmdsensei").click();
  await page.driver.wait(until.elementLocated(By.css("dialog[data-name=teacher][open]")), 3000);
  await find("teacher.file").sendKeys(bad);
  const expected = page.core.check_problem_bytes(0, "01 02 03\r\n", "bad.txt");
  await page.driver.wait(async () => (await text("teacher.state")) === expected.refusal, 3000);
  const shown = await page.driver.executeScript("return [...document.querySelectorAll('[data-name=\"teacher.findings\"] li')].map((li) => li.textContent)");
  assert.equal(shown.length, expected.findings.length);
  expected.findings.forEach((f, i) => assert.ok(shown[i].endsWith(f.what), shown[i]));
  assert.equal(await find("teacher.use").isEnabled(), false);

  await find("teacher.file").sendKeys(good);
  await page.driver.wait(async () => find("teacher.use").isEnabled(), 3000);
  await find("teacher.use").click();
  assert.match(await text("teacher.state"), /mine\.txt/);
  await find("teacher.close").click();

  await openDrill(0, 2);
  const decoded = made.lines.map((l) => page.core.decode_problem(l, 0).captions.join(" "));
  const onScreen = (await Promise.all([0, 1, 2, 3, 4, 5].map((k) => text(`lblmon(${k})`)))).join(" ");
  assert.ok(decoded.includes(onScreen), `${onScreen} is one of the teacher's problems`);
  const shipped = new TextDecoder().decode(page.core.shipped_file("mon1")).split("\r\n").filter(Boolean)
    .map((l) => page.core.decode_problem(l, 0).captions.join(" "));
  assert.ok(!decoded.every((d) => shipped.includes(d)), "the teacher's problems differ from the shipped ones");

  // もとにもどす puts the shipped file back.
  await page.driver.get(page.base);
  await page.driver.wait(until.elementLocated(By.css("body[data-window=frmhyosi]")), 10000);
  await find("cmdsensei").click();
  await find("teacher.remove").click();
  assert.equal(await page.driver.executeScript("return localStorage.getItem('bunsu.teacher.0')"), null);
});
