// Each window at the screen sizes of school devices, a phone held upright
// included: the stage fits the viewport, every control lies inside the
// stage, and the text is drawn in the design's faces. The screenshots are
// kept in test-output/ to be looked at.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { By, until } from "selenium-webdriver";
import { setViewport } from "./browser.mjs";
import { drillProblems } from "./core_in_node.mjs";
import { engine, find, keys, openDrill, page, press, skip, slotsFor, text, writeByKeys } from "./page.mjs";

const sizes = [[1366, 768], [1024, 768], [800, 600], [390, 844]];
const out = new URL(`../test-output/${engine}/`, import.meta.url).pathname;

// Boxes of the stage and of every visible control of the window on it.
const measure = () => page.driver.executeScript(() => {
  const stage = document.getElementById("stage").getBoundingClientRect();
  const boxes = [...document.querySelectorAll("#stage [data-window] [data-name]")]
    .filter((e) => getComputedStyle(e).visibility === "visible" && !e.closest("dialog") && !e.closest("[data-name=List1]"))
    .map((e) => {
      const r = e.getBoundingClientRect();
      return { name: e.dataset.name, left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    });
  const families = [...new Set([...document.querySelectorAll("#stage [data-name]")]
    .filter((e) => e.textContent.trim() && getComputedStyle(e).visibility === "visible")
    .map((e) => getComputedStyle(e).fontFamily.split(",")[0].trim()))];
  return { view: [innerWidth, innerHeight], stage: [stage.left, stage.top, stage.right, stage.bottom], boxes, families };
});

async function check(label, w, h) {
  const m = await measure();
  const [l, t, r, b] = m.stage;
  assert.ok(l >= 0 && t >= 0 && r <= m.view[0] + 0.5 && b <= m.view[1] + 0.5, `${label}: stage ${m.stage} in ${m.view}`);
  assert.ok(r - l >= w - 1 || b - t >= h - 1, `${label}: the stage fills one side`);
  const outside = m.boxes.filter((x) => x.left < l - 1 || x.top < t - 1 || x.right > r + 1 || x.bottom > b + 1).map((x) => x.name);
  assert.deepEqual(outside, [], `${label}: controls outside the stage`);
  assert.deepEqual(m.families.filter((f) => !/^"?Bunsu (Sans|Serif)"?$/.test(f)), [], `${label}: faces`);
  mkdirSync(out, { recursive: true });
  writeFileSync(`${out}${label}-${w}x${h}.png`, await page.driver.takeScreenshot(), "base64");
}

test("every window fits each screen, with nothing outside the stage, in the design's faces", { skip }, async () => {
  for (const [w, h] of sizes) {
    await setViewport(page.driver, w, h);
    await page.driver.get(page.base);
    await page.driver.wait(until.elementLocated(By.css("body[data-window=frmhyosi]")), 10000);
    await page.driver.executeAsyncScript("document.fonts.ready.then(arguments[arguments.length - 1])");
    await check("menu", w, h);

    await openDrill(0, 4);
    await check("drill", w, h);
    await press(keys.f(1));
    await press(keys.f(2));
    await check("drill-hint", w, h);
    await find("lblkoyakusu").click();
    await check("divisors", w, h);
    await find("Command3").click();

    await openDrill(21, 4);
    await press(keys.f(1));
    await check("three-term-hint", w, h);

    await openDrill(20, 4);
    const problems = drillProblems(page.core, 20, 4);
    for (let k = 0; k < 10; k++) {
      await writeByKeys(slotsFor(problems[k].answer));
      if (k < 9) await page.driver.wait(async () => (await text("lblmondaisu")) === `第${k + 2}問`, 4000);
    }
    await page.driver.wait(until.elementLocated(By.css("body[data-window=frmtokuten]")), 5000);
    await check("score", w, h);
  }
});
