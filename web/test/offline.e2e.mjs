// After one visit the program starts with no server at all: the service
// worker answers every file, and a drill runs.
import { test } from "node:test";
import assert from "node:assert/strict";
import { By, until } from "selenium-webdriver";
import { serve } from "../serve.mjs";
import { page, skip } from "./page.mjs";

test("after one visit the menu and a drill come with the server gone", { skip }, async () => {
  const d = page.driver;
  const server = await serve(new URL("../dist", import.meta.url).pathname);
  const url = `http://127.0.0.1:${server.address().port}/`;
  await d.get(url);
  await d.wait(until.elementLocated(By.css("body[data-window=frmhyosi]")), 10000);
  const controlled = await d.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    navigator.serviceWorker.ready.then(() => {
      if (navigator.serviceWorker.controller) return done(true);
      navigator.serviceWorker.addEventListener("controllerchange", () => done(true));
    }).catch(() => done(false));`);
  assert.equal(controlled, true);
  server.closeAllConnections();
  await new Promise((r) => server.close(r));
  await d.navigate().refresh();
  await d.wait(until.elementLocated(By.css("body[data-window=frmhyosi]")), 10000);
  await d.findElement(By.css('[data-name="Command1"]')).click();
  await d.wait(until.elementLocated(By.css("[data-window=frmbunsu][data-started=true]")), 8000);
  const fontsReady = await d.executeScript("return document.fonts.check('bold 20px \"Bunsu Sans\"') && document.fonts.check('bold 20px \"Bunsu Serif\"')");
  assert.equal(fontsReady, true);
});
