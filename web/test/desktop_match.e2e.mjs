// The browser's windows against the desktop program's, where the two share
// their geometry: at the design size (800 x 600) the main elements of the
// menu, both drills, the score window and the two number tools stand where
// the desktop draws them. Each element is found in both pictures from its
// pixels (its fill, or its text's colour), in the neighbourhood of where the
// page put it; the two boxes found must agree within a few pixels (the faces
// rasterise differently, so text gets a little more room than a fill).
// web/test.sh draws the desktop's pictures first (BUNSU_DESKTOP_SHOTS).
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, until } from "selenium-webdriver";
import { setViewport } from "./browser.mjs";
import { drillProblems } from "./core_in_node.mjs";
import { engine, find, openDrill, page, skip, slotsFor, text, writeByKeys } from "./page.mjs";

const shots = process.env.BUNSU_DESKTOP_SHOTS ?? "";
const noShots = shots && existsSync(join(shots, "drill.png")) ? false : "no desktop pictures (BUNSU_DESKTOP_SHOTS)";
const out = new URL(`../test-output/${engine}/`, import.meta.url).pathname;

// How far a box found may lie from the other picture's: a fill's edges, and
// a text's ink, which is looser: the desktop shrinks type until its glyphs'
// boxes fit its label, the page keeps the design's size, so large headings
// come out a little wider in the page (by up to 24 pixels each side here).
const fillTolerance = 2;
const textTolerance = 30;
// How far around the page's own box each element is looked for.
const margin = 12;

const rgb = (css) => [1, 3, 5].map((i) => parseInt(css.slice(i, i + 2), 16));

// Finds each element's box in a picture (a data URL). "fill": the connected
// area of the element's colours nearest the middle of where it is looked for;
// "text": every pixel of those colours there. `origin` is where the part
// compared begins in the picture. Runs in the page, which decodes the PNG.
function findBoxes(url, origin, specs, done) {
  const image = new Image();
  image.onload = () => {
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const g = canvas.getContext("2d", { willReadFrequently: true });
    g.drawImage(image, 0, 0);
    const { data, width, height } = g.getImageData(0, 0, image.width, image.height);
    const found = {};
    for (const s of specs) {
      const l = Math.max(0, Math.floor(s.region[0] + origin[0])), t = Math.max(0, Math.floor(s.region[1] + origin[1]));
      const r = Math.min(width, Math.ceil(s.region[2] + origin[0])), b = Math.min(height, Math.ceil(s.region[3] + origin[1]));
      const hit = (x, y) => {
        const i = (y * width + x) * 4;
        return s.colours.some((c) => Math.abs(data[i] - c[0]) <= s.tolerance && Math.abs(data[i + 1] - c[1]) <= s.tolerance &&
          Math.abs(data[i + 2] - c[2]) <= s.tolerance);
      };
      let box = null;
      const grow = (x, y) => {
        box = box ? [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x + 1), Math.max(box[3], y + 1)] : [x, y, x + 1, y + 1];
      };
      if (s.kind === "text") {
        for (let y = t; y < b; y++) for (let x = l; x < r; x++) if (hit(x, y)) grow(x, y);
      } else if (s.kind === "bar") {
        // The rows holding a run of the colour at least half the bar's
        // length, next to each other, nearest the middle (a box's edge just
        // above or below is not the bar).
        const least = (s.region[2] - s.region[0] - 2 * s.margin) / 2;
        const rows = [];
        for (let y = t; y < b; y++) {
          let run = 0, longest = [0, 0];
          for (let x = l; x <= r; x++) {
            if (x < r && hit(x, y)) run++;
            else {
              if (run > longest[1] - longest[0]) longest = [x - run, x];
              run = 0;
            }
          }
          if (longest[1] - longest[0] >= least) rows.push([y, longest]);
        }
        const groups = [];
        for (const row of rows) {
          const last = groups.at(-1);
          if (last && last.at(-1)[0] === row[0] - 1) last.push(row);
          else groups.push([row]);
        }
        const middle = (t + b) / 2;
        const distance = (g) => Math.min(...g.map(([y]) => Math.abs(y + 0.5 - middle)));
        const bar = groups.sort((p, q) => distance(p) - distance(q))[0] ?? [];
        for (const [y, [x1, x2]] of bar) {
          grow(x1, y);
          grow(x2 - 1, y);
        }
      } else {
        // The largest area of the colour reached from near the middle or from
        // near a corner: text inside a fill can close off small pieces of it.
        const seen = new Uint8Array(width * height);
        const area = (target) => {
          let seed = null, best = Infinity;
          for (let y = t; y < b; y++) {
            for (let x = l; x < r; x++) {
              const d = (x - target[0]) ** 2 + (y - target[1]) ** 2;
              if (d < best && hit(x, y)) [seed, best] = [[x, y], d];
            }
          }
          if (!seed || seen[seed[1] * width + seed[0]]) return null;
          let a = null, n = 0;
          const todo = [seed];
          seen[seed[1] * width + seed[0]] = 1;
          while (todo.length) {
            const [x, y] = todo.pop();
            n++;
            a = a ? [Math.min(a[0], x), Math.min(a[1], y), Math.max(a[2], x + 1), Math.max(a[3], y + 1)] : [x, y, x + 1, y + 1];
            for (const [nx, ny] of [[x + 1, y], [x - 1, y], [x, y + 1], [x, y - 1]]) {
              if (nx < l || ny < t || nx >= r || ny >= b || seen[ny * width + nx] || !hit(nx, ny)) continue;
              seen[ny * width + nx] = 1;
              todo.push([nx, ny]);
            }
          }
          return { a, n };
        };
        const inset = s.margin + 4;
        const tried = [area([(l + r) / 2, (t + b) / 2]), area([l + inset, t + inset])].filter(Boolean);
        const largest = tried.sort((p, q) => q.n - p.n)[0];
        if (largest) box = largest.a;
      }
      found[s.name] = box && [box[0] - origin[0], box[1] - origin[1], box[2] - origin[0], box[3] - origin[1]];
    }
    done(found);
  };
  image.onerror = () => done(null);
  image.src = url;
}

// Where the page put each named element, relative to `within` (the stage or a dialog's body).
const placed = (names, within) => page.driver.executeScript((names, within) => {
  const o = document.querySelector(within).getBoundingClientRect();
  const out = {};
  for (const n of names) {
    const e = document.querySelector(`${within} [data-name="${n}"]`);
    if (!e) continue;
    const r = e.getBoundingClientRect();
    out[n] = [r.left - o.left, r.top - o.top, r.right - o.left, r.bottom - o.top];
  }
  return [out, [o.left, o.top]];
}, names, within);

const results = [];

// Compares the elements of one window; `elements`: [name, kind, colours (css)].
async function compare(window, elements, within = "#stage") {
  const [boxes, origin] = await placed(elements.map((e) => e[0]), within);
  const specs = elements.map(([name, kind, colours]) => {
    const b = boxes[name];
    assert.ok(b, `${window}: the page has no ${name}`);
    return { name, kind, colours: colours.map(rgb), tolerance: kind === "text" ? 60 : 24, margin,
      region: [b[0] - margin, b[1] - margin, b[2] + margin, b[3] + margin] };
  });
  const mine = `data:image/png;base64,${await page.driver.takeScreenshot()}`;
  mkdirSync(out, { recursive: true });
  writeFileSync(`${out}desktop-match-${window}.png`, mine.split(",")[1], "base64");
  const desktop = `data:image/png;base64,${readFileSync(join(shots, `${window}.png`)).toString("base64")}`;
  const run = (url, at) => page.driver.executeAsyncScript(`(${findBoxes})(...arguments)`, url, at, specs);
  const [inPage, onDesktop] = [await run(mine, origin), await run(desktop, [0, 0])];
  assert.ok(inPage && onDesktop, `${window}: a picture could not be read`);
  const far = [];
  for (const [name, kind] of elements) {
    const a = inPage[name], d = onDesktop[name];
    assert.ok(a, `${window}: ${name} not found in the page's picture`);
    assert.ok(d, `${window}: ${name} not found in the desktop's picture`);
    const off = Math.max(...a.map((v, i) => Math.abs(v - d[i])));
    results.push({ window, name, kind, off });
    if (off > (kind === "text" ? textTolerance : fillTolerance)) far.push(`${name} ${off}px (page ${a}, desktop ${d})`);
  }
  assert.deepEqual(far, [], `${window}: elements away from the desktop's`);
}

test("at the design size the windows' main elements stand where the desktop draws them", { skip: skip || noShots }, async () => {
  const c = page.core.colours();
  const d = c.drill, two = c.two_term, three = c.three_term, m = c.menu, s = c.score;
  const slots = [d["slot.resting"].css, d["slot.highlight"].css];
  const keypad = [
    ...[0, 1, 2, 3, 4, 5, 6, 7, 8, 9].map((k) => [`cmd1(${k})`, "fill", [d["keypad.digit"].css]]),
    ["cmdnaosi", "fill", [d["cmdnaosi.back"].css]],
    ["cmdtugi", "fill", [d["cmdtugi.back"].css]],
    ["cmdtasikame", "fill", [d["cmdtasikame.back"].css]],
  ];
  const answer = [0, 1, 2].map((i) => [`lblkotae(${i})`, "fill", slots]);
  const black = [d["window.text"].css];
  await setViewport(page.driver, 800, 600);
  try {
    await page.driver.get(page.base);
    await page.driver.wait(until.elementLocated(By.css("body[data-window=frmhyosi]")), 10000);
    await page.driver.executeAsyncScript("document.fonts.ready.then(arguments[arguments.length - 1])");
    await compare("menu", [
      ["Label1", "text", [m.heading.css]],
      ["Command1", "fill", [m["start.back"].css]],
      ["picoto", "fill", [m["sound.frame"].css]],
      ["cmdkiroku", "fill", [m["record.back"].css]],
    ]);

    await openDrill(0, 4);
    await compare("drill", [
      ["lblmondaisu", "fill", [d["lblmondaisu.back"].css]],
      ["lblkoyakusu", "fill", [two["lblkoyakusu.back"].css]],
      ["lblkobaisu", "fill", [two["lblkobaisu.back"].css]],
      ...answer, ...keypad,
      ["line1", "bar", black], ["Line2", "bar", black], ["Line3", "bar", black],
    ]);

    for (const [tool, button, name] of [["divisors", "lblkoyakusu", "frmyakusu"], ["multiples", "lblkobaisu", "frmkobaisu"]]) {
      await find(button).click();
      await page.driver.wait(until.elementLocated(By.css(`dialog[data-name=${name}][open]`)), 3000);
      const body = `dialog[data-name=${name}] .tool-body`;
      const controls = page.core.layouts().tools[name].controls;
      const shown = await page.driver.executeScript((sel) => [...document.querySelectorAll(`${sel} [data-name]`)]
        .filter((e) => getComputedStyle(e).visibility === "visible" && (e.textContent.trim() || e.tagName === "INPUT" || e.tagName === "BUTTON"))
        .map((e) => e.dataset.name), body);
      // The number boxes hold the numbers given, drawn over their white in
      // each engine's own way: the buttons and labels around them are compared.
      await compare(tool, controls.filter((k) => shown.includes(k.name) && k.part !== "number_box").map((k) =>
        k.part === "label" && !k.fill ? [k.name, "text", [k.text_colour.css]] : [k.name, "fill", [(k.fill ?? { css: "#ffffff" }).css]]), body);
      await page.driver.executeScript(`document.querySelector('dialog[data-name=${name}]').close()`);
    }

    await openDrill(20, 4);
    await compare("drill3", [
      ["lblmondaisu", "fill", [d["lblmondaisu.back"].css]],
      ["lbltokuten", "fill", [three["lbltokuten.back"].css]],
      ...answer, ...keypad,
      // line4 belongs to the hint panel, hidden here.
      ...page.core.layouts().three_term.lines.filter((l) => l.name !== "line4").map((l) => [l.name, "bar", black]),
    ]);

    const problems = drillProblems(page.core, 20, 4);
    for (let k = 0; k < 10; k++) {
      await writeByKeys(slotsFor(problems[k].answer));
      if (k < 9) await page.driver.wait(async () => (await text("lblmondaisu")) === `第${k + 2}問`, 4000);
    }
    await page.driver.wait(until.elementLocated(By.css("body[data-window=frmtokuten]")), 5000);
    await compare("score", [
      ["Label1", "text", [s.heading.css]],
      ["Label2", "text", [s.score.css]],
      ["Label3", "text", [s.unit.css]],
      ["Command1", "fill", [s["again.back"].css]],
      ["Command2", "fill", [s["other.back"].css]],
      ["Command3", "fill", [s["end.back"].css]],
    ]);
  } finally {
    for (const window of [...new Set(results.map((r) => r.window))]) {
      const mine = results.filter((r) => r.window === window);
      const said = [["fills and bars", ["fill", "bar"]], ["texts", ["text"]]].flatMap(([what, kinds]) => {
        const offs = mine.filter((r) => kinds.includes(r.kind)).map((r) => r.off);
        return offs.length ? [`${Math.max(...offs)}px (${offs.length} ${what})`] : [];
      });
      console.log(`# ${window}: largest offset from the desktop ${said.join(", ")}`);
    }
    await setViewport(page.driver, 1366, 768);
  }
});
