// What the end-to-end tests share: the page served from dist/, one browser
// per test file, and reading controls by their design names.
import { before, after } from "node:test";
import { By, until } from "selenium-webdriver";
import { serve } from "../serve.mjs";
import { available, startBrowser } from "./browser.mjs";
import { loadCore } from "./core_in_node.mjs";

export const engine = process.env.BUNSU_ENGINE ?? "chromium";
export const skip = available(engine) ? false : `no ${engine} WebDriver here`;
export const page = { driver: null, base: "", core: null, downloads: null };
let server, browser;

before(async () => {
  if (skip) return;
  page.core = await loadCore();
  server = await serve(new URL("../dist", import.meta.url).pathname);
  page.base = `http://127.0.0.1:${server.address().port}/`;
  browser = await startBrowser(engine);
  page.driver = browser.driver;
  page.downloads = browser.downloads;
});
after(async () => {
  await browser?.quit();
  server?.close();
});

export const byName = (name) => By.css(`[data-name="${name}"]`);
export const find = (name) => page.driver.findElement(byName(name));
export const visible = (name) =>
  page.driver.executeScript((n) => {
    const e = document.querySelector(`[data-name="${n}"]`);
    return !!e && getComputedStyle(e).visibility === "visible";
  }, name);
export const text = async (name) => find(name).getAttribute("textContent");
export const sounds = () => page.driver.executeScript("return window.bunsuTrace.sounds.slice()");
export const keys = { shift: "\uE008", enter: "\uE007", f: (n) => String.fromCharCode(0xe031 + n - 1) };
export const press = (k) => page.driver.actions().sendKeys(k).perform();

export async function waitFor(what, check, ms = 8000) {
  await page.driver.wait(async () => (await check()) === true, ms, what);
}

export async function openDrill(syurui, seed) {
  const d = page.driver;
  await d.get(`${page.base}?seed=${seed}`);
  // The menu as the core draws it, not its first drawing from the page.
  await d.wait(until.elementLocated(By.css("body[data-window=frmhyosi]")), 10000);
  await find(`List1(${syurui})`).click();
  await find("Command1").click();
  await d.wait(until.elementLocated(By.css("[data-window^=frmbunsu][data-started=true]")), 8000);
}

// The slots as a child writes them: whole part (empty for 0), denominator, numerator.
export function slotsFor(answer) {
  return [answer.seisu ? String(answer.seisu) : "", answer.bunbo ? String(answer.bunbo) : "", answer.bunsi ? String(answer.bunsi) : ""];
}

export async function writeByKeys(slots) {
  const all = [];
  slots.forEach((s, i) => {
    all.push(...s);
    if (i < 2) all.push(keys.shift);
  });
  for (const k of all) await press(k);
  await press(keys.enter);
}

export async function writeByTaps(slots) {
  for (let i = 0; i < 3; i++) {
    for (const d of slots[i]) await find(`cmd1(${d})`).click();
    if (i < 2) await find("cmdtugi").click();
  }
  await find("cmdtasikame").click();
}
