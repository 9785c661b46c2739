// A record file that cannot be read as the record is kept under another name,
// never deleted; a new record begins and the record window says so.
import { test } from "node:test";
import { readFileSync } from "node:fs";
import assert from "node:assert/strict";
import { By, until } from "selenium-webdriver";
import { engine, find, page, skip, text, waitFor } from "./page.mjs";

// Runs in a page with no record worker of its own, so nothing holds the file.
const opfs = (script, ...args) => page.driver.executeAsyncScript(`
  const done = arguments[arguments.length - 1];
  const args = [...arguments].slice(0, -1);
  (async () => {
    const folder = await (await navigator.storage.getDirectory()).getDirectoryHandle("bunsu", { create: true });
    ${script}
  })().then(done, (e) => done("failed: " + e));`, ...args);

// Bytes that are no database, and a sound SQLite file of someone else's tables.
const unfit = [
  ["corrupt", Buffer.from("これはきろくではありません。".repeat(400))],
  ["not_a_record", readFileSync(new URL("fixtures/foreign.sqlite3", import.meta.url))],
];

for (const [found, bytes] of unfit) test(`an unfit record file (${found}) is moved aside and a new record begun`, { skip: skip || (engine !== "chromium" && "this engine keeps no record") }, async () => {
  const d = page.driver;
  const planted64 = bytes.toString("base64");
  await d.get(`${page.base}manifest.webmanifest`);
  const planted = await opfs(`
    for await (const name of folder.keys()) if (name.startsWith("record.sqlite3")) await folder.removeEntry(name);
    const w = await (await folder.getFileHandle("record.sqlite3", { create: true })).createWritable();
    await w.write(Uint8Array.from(atob(args[0]), (c) => c.charCodeAt(0)));
    await w.close();
    return "ok";`, planted64);
  assert.equal(planted, "ok");
  await d.get(page.base);
  await d.wait(until.elementLocated(By.css("body[data-window=frmhyosi]")), 10000);
  const state = await d.executeAsyncScript(
    "const done = arguments[arguments.length - 1]; const r = window.bunsuRecord; r.rows().then((rows) => done({ refusal: r.refusal, moved: r.moved, answers: rows && rows.answers.length }))");
  assert.equal(state.refusal, "");
  assert.equal(state.answers, 0);
  assert.equal(state.moved.found, found);
  assert.match(state.moved.name, new RegExp(`^record\\.sqlite3\\.${found === "corrupt" ? "corrupt" : "not-a-record"}-\\d{8}-\\d{6}$`));
  await find("cmdkiroku").click();
  await d.wait(until.elementLocated(By.css("body[data-window=frmkiroku]")), 3000);
  await waitFor("state", async () => (await text("lbljotai")) !== "", 5000);
  const said = page.core.captions().kiroku[`moved.${found}`].replace("%1", state.moved.name);
  assert.ok((await text("lbljotai")).includes(said), await text("lbljotai"));
  // The damaged bytes are all there under the new name, beside a new record.
  await d.get(`${page.base}manifest.webmanifest`);
  const kept = await opfs(`
    const names = [];
    for await (const name of folder.keys()) names.push(name);
    return { names: names.sort(), bytes: btoa(String.fromCharCode(...new Uint8Array(await (await (await folder.getFileHandle(args[0])).getFile()).arrayBuffer()))) };`, state.moved.name);
  assert.equal(kept.bytes, planted64);
  assert.ok(kept.names.includes("record.sqlite3"), kept.names.join(","));
});
