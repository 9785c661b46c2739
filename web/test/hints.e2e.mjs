// The hints of each family, the three-term drill and the number tools in a
// real browser, against what the core says of the same problem.
import { test } from "node:test";
import assert from "node:assert/strict";
import { By, until } from "selenium-webdriver";
import { drillProblems } from "./core_in_node.mjs";
import { find, keys, openDrill, page, press, skip, slotsFor, text, visible, waitFor, writeByKeys } from "./page.mjs";

const factor = () => page.driver.executeScript("return document.getElementById('stage').clientHeight").then((h) => page.core.drill_factor(h));
const texts = (names) => Promise.all(names.map(text));

test("strips: the first hint opens the panel and the second hint command, a judgement closes them", { skip }, async () => {
  await openDrill(0, 4);
  const [p] = drillProblems(page.core, 0, 4);
  assert.equal(await visible("la2(1)"), false);
  await press(keys.f(1));
  const picture = page.core.first_hint(0, p.line, await factor());
  assert.equal(await visible("pichinto"), true);
  assert.equal(await visible("la2(1)"), true);
  assert.equal(await visible("lblhinto1"), false);
  for (let i = 0; i < 4; i++) {
    const s = picture.strips[i];
    if (s.visible !== null) assert.equal(await visible(`pichinto${i + 1}`), s.visible, `strip ${i + 1}`);
    if (s.box) {
      const box = await page.driver.executeScript((n) => {
        const r = document.querySelector(`[data-name="${n}"]`).getBoundingClientRect();
        const panel = document.querySelector("[data-name=pichinto]").getBoundingClientRect();
        return [r.left - panel.left, r.top - panel.top, r.width, r.height].map(Math.round);
      }, `pichinto${i + 1}`);
      assert.deepEqual(box, [s.box.left, s.box.top, s.box.width, s.box.height], `strip ${i + 1}`);
    }
  }
  const rects = () => page.driver.executeScript("return document.querySelectorAll('[data-name=pichinto] rect').length");
  const before = await rects();
  assert.ok(before > 0);
  await press(keys.f(2));
  assert.notEqual(await rects(), before, "the further hint draws more");
  await writeByKeys(slotsFor(p.answer));
  await waitFor("panel closed", async () => !(await visible("pichinto")), 3000);
  assert.equal(await visible("la2(1)"), false);
});

test("product form: the two hints write the core's numbers", { skip }, async () => {
  await openDrill(14, 4);
  const [p] = drillProblems(page.core, 14, 4);
  const f = await factor();
  await find("imghinto").click();
  const first = page.core.first_hint(14, p.line, f);
  const names = [0, 1, 2, 3].map((k) => `lblhinto(${k})`);
  assert.equal(first.shows, "product_form");
  assert.deepEqual(await texts(names), first.captions);
  await find("la2(1)").click();
  const further = page.core.further_hint(14, p.line, f);
  assert.deepEqual(await texts(names), further.captions ?? first.captions);
});

test("three-term: × ÷ hint, the multiples window of + −, and a whole drill to 100点", { skip }, async () => {
  await openDrill(21, 6);
  const [p21] = drillProblems(page.core, 21, 6);
  await press(keys.f(1));
  assert.deepEqual(await texts([0, 1, 2, 3, 4, 5].map((k) => `lblhinto(${k})`)), page.core.kakeru_hinto(p21.line));
  await press(keys.f(2));
  assert.equal(await visible("la2(1)"), false, "no second hint in this window");

  await openDrill(20, 6);
  const problems = drillProblems(page.core, 20, 6);
  await press(keys.f(1));
  await page.driver.wait(until.elementLocated(By.css("dialog[data-name=frmkobaisu2][open]")), 3000);
  const lines = page.core.baisu3_hyoji([1, 3, 5].map((k) => problems[0].captions[k]));
  assert.deepEqual(await texts(["Label1", "Label2", "Label3"]), lines);
  assert.equal(await text("lbltokuten"), "得点");
  for (let k = 0; k < 10; k++) {
    await writeByKeys(slotsFor(problems[k].answer));
    await waitFor(`○ ${k + 1}`, () => visible("lblmaru"), 3000);
    assert.equal(await text("lbltokuten"), `${(k + 1) * 10}点`);
    if (k === 0) {
      // Called up again, the multiples window follows the problem on screen.
      await waitFor("problem 2", async () => (await text("lblmondaisu")) === "第2問");
      await press(keys.f(1));
      const next = page.core.baisu3_hyoji([1, 3, 5].map((i) => problems[1].captions[i]));
      assert.deepEqual(await texts(["Label1", "Label2", "Label3"]), next);
    } else if (k < 9) await waitFor(`problem ${k + 2}`, async () => (await text("lblmondaisu")) === `第${k + 2}問`);
  }
  await page.driver.wait(until.elementLocated(By.css("body[data-window=frmtokuten]")), 5000);
  assert.equal(await text("Label2"), "100");
  await find("Command1").click();
  await page.driver.wait(until.elementLocated(By.css("[data-window=frmbunsu2]")), 3000);
});

test("number tools: modal, filled with the denominators, answering with the core's lines", { skip }, async () => {
  await openDrill(3, 8);
  const [d1, d2] = [await text("lblmon(1)"), await text("lblmon(4)")];
  await find("lblkoyakusu").click();
  await page.driver.wait(until.elementLocated(By.css("dialog[data-name=frmyakusu][open]")), 3000);
  assert.deepEqual([await find("Text1").getAttribute("value"), await find("Text2").getAttribute("value")], [d1, d2]);
  assert.equal(await visible("Command2"), false);
  await press(keys.f(4));
  assert.equal(await page.driver.executeScript("return document.body.dataset.window"), "frmbunsu", "the drill takes no input under the tool");
  await find("Command1").click();
  const lists = page.core.yakusu_hyoji(d1, d2);
  assert.deepEqual(await texts(["Label2", "Label3"]), [lists.first, lists.second]);
  await find("Command2").click();
  assert.equal(await text("Label1"), page.core.koyakusu_hyoji(d1, d2));
  await find("Command3").click();
  await waitFor("closed", async () => (await page.driver.findElements(By.css("dialog[open]"))).length === 0, 2000);

  await find("lblkobaisu").click();
  await page.driver.wait(until.elementLocated(By.css("dialog[data-name=frmkobaisu][open]")), 3000);
  const text1 = await find("Text1");
  await text1.clear();
  await text1.sendKeys("4");
  const text2 = await find("Text2");
  await text2.clear();
  await text2.sendKeys("6");
  await find("Command3").click();
  const m = page.core.baisu_hyoji("4", "6");
  assert.deepEqual(await texts(["Label1", "Label2"]), [m.first, m.second]);
  await find("Command1").click();
  assert.equal(await text("Label3"), m.least);
  assert.match(m.least, /12$/);
  await find("Command2").click();
});
