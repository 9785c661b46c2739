// The browser program's figures, side by side in one run, in headless
// Chromium with a fresh profile per cold round:
//  - navigation → menu drawn in its faces, cold, on a simulated 10 Mbit/s
//    line, against a bare page drawing the same menu text in the same subset
//    faces (the content floor); rounds interleaved. The program draws the
//    menu first from the core's answers its page carries, then again from
//    the core's module once that has come: both times are given;
//  - bytes the server sent on a first visit (fonts and the service worker's
//    store included; uncompressed, as this server sends them);
//  - a second visit from the cache, and a start with the server gone;
//  - a press of たしかめる → the frame that shows the mark.
// Usage: node bench/web/shell_bench.mjs [rounds, default 7]  (after web/build.sh)
import { mkdtempSync, cpSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

const web = fileURLToPath(new URL("../../web/", import.meta.url));
const { serve } = await import(join(web, "serve.mjs"));
const { startBrowser } = await import(join(web, "test", "browser.mjs"));
const { loadCore } = await import(join(web, "test", "core_in_node.mjs"));
const { By, until } = await import(join(web, "node_modules", "selenium-webdriver", "index.js"));
const rounds = Number(process.argv[2] ?? 7);
const dist = join(web, "dist");

// The floor: the menu's words, asked of the core, in the same faces, and nothing else.
const core = await loadCore();
const words = core.captions().menu;
const floorDir = mkdtempSync(join(tmpdir(), "bunsu-floor-"));
cpSync(join(dist, "fonts"), join(floorDir, "fonts"), { recursive: true });
const esc = (s) => s.replace(/&/g, "&amp;").replace(/</g, "&lt;");
writeFileSync(join(floorDir, "index.html"), `<!doctype html><html lang="ja"><head><meta charset="utf-8">
<style>
@font-face { font-family: "Bunsu Sans"; src: url(fonts/sans-bold.woff2) format("woff2"); font-weight: 700; font-display: block; }
@font-face { font-family: "Bunsu Serif"; src: url(fonts/serif-bold.woff2) format("woff2"); font-weight: 700; font-display: block; }
body { font-weight: bold; } h1, li { font-family: "Bunsu Serif"; } button, label { font-family: "Bunsu Sans"; }
</style></head><body><h1>${esc(words.Label1)}</h1><ul>${core.catalogue().map((e) => `<li>${esc(e.menu_text)}</li>`).join("")}</ul>
<label>${esc(words.opotoari)}</label><label>${esc(words.opotonasi)}</label><button>${esc(words.Command1)}</button>
<script>document.fonts.ready.then(() => requestAnimationFrame(() => performance.mark("menu-drawn")));</script></body></html>`);

const line = { offline: false, latency: 20, downloadThroughput: (10e6 / 8), uploadThroughput: (10e6 / 8) };
const drawnAt = (d, mark = "menu-drawn") => d.wait(async () => d.executeScript(
  `const m = performance.getEntriesByName('${mark}')[0]; return m ? m.startTime : null`), 30000);

async function coldRound(root) {
  let bytes = 0;
  const server = await serve(root, 0, "127.0.0.1", { sent: (_p, n) => (bytes += n) });
  const url = `http://127.0.0.1:${server.address().port}/`;
  const b = await startBrowser("chromium");
  try {
    await b.driver.sendDevToolsCommand("Network.enable", {});
    await b.driver.sendDevToolsCommand("Network.emulateNetworkConditions", line);
    await b.driver.get(url);
    const ms = await drawnAt(b.driver);
    return { ms, sent: () => bytes, b, server, url };
  } catch (e) {
    await b.quit();
    server.close();
    throw e;
  }
}

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const median = s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
  return `median ${median.toFixed(1)}  min ${s[0].toFixed(1)}  max ${s.at(-1).toFixed(1)}  (n=${s.length})`;
};

const app = [], fromCore = [], floor = [], firstBytes = [], warm = [], offline = [], taps = [];
for (let r = 0; r < rounds; r++) {
  const f = await coldRound(floorDir);
  floor.push(f.ms);
  await f.b.quit();
  f.server.close();

  const a = await coldRound(dist);
  app.push(a.ms);
  const d = a.b.driver;
  fromCore.push(await drawnAt(d, "menu-from-core"));
  // Wait for the service worker's store before counting the first visit's bytes.
  await d.executeAsyncScript(`const done = arguments[arguments.length - 1];
    Promise.all([navigator.serviceWorker.ready, window.bunsuRecord.rows()]).then(() => setTimeout(done, 500))`);
  firstBytes.push(a.sent());
  await d.sendDevToolsCommand("Network.emulateNetworkConditions", { ...line, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await d.get(a.url);
  warm.push(await drawnAt(d));
  a.server.closeAllConnections();
  await new Promise((done) => a.server.close(done));
  await d.get(a.url);
  offline.push(await drawnAt(d));
  // A drill on the line-less page: presses of たしかめる, each timed by the page.
  await d.wait(until.elementLocated(By.css("body[data-window=frmhyosi]")), 8000);
  await d.findElement(By.css('[data-name="Command1"]')).click();
  await d.wait(until.elementLocated(By.css("[data-started=true]")), 8000);
  for (let k = 0; k < 3; k++) {
    await d.findElement(By.css('[data-name="cmdtasikame"]')).click();
    await d.sleep(1300);
  }
  taps.push(...(await d.executeScript("return window.bunsuTiming || []")));
  await a.b.quit();
}

console.log(`navigation → menu drawn, cold, 10 Mbit/s, 20 ms latency (ms)`);
console.log(`  program      ${stats(app)}`);
console.log(`  bare page    ${stats(floor)}`);
console.log(`  from the core's module  ${stats(fromCore)}`);
const ratio = app.map((x, i) => x / floor[i]);
console.log(`  ratio        ${stats(ratio)}  (goal ≤ 1.3)`);
console.log(`bytes sent on a first visit: ${stats(firstBytes.map((b) => b / 1024))} KiB  (goal ≤ 1.5 MB)`);
console.log(`second visit from the cache (ms): ${stats(warm)}  (goal ≤ 300)`);
console.log(`start with the server gone (ms): ${stats(offline)}  (goal ≤ 300)`);
console.log(`たしかめる → frame showing the mark (ms): ${stats(taps)}  (goal ≤ 16.7)`);
