// Builds web/dist/: the bundled shell, the core's module beside it, the
// shipped sounds and pictures. The core is taken from the WebAssembly build
// (BUNSU_CORE_DIR, by default ../build-wasm/web-core).
import { build } from "esbuild";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { cpSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const top = resolve(here, "..");
const coreDir = resolve(process.env.BUNSU_CORE_DIR ?? join(top, "build-wasm", "web-core"));
const dist = join(here, "dist");
const coreModule = join(coreDir, "bunsu_core.mjs");
if (!existsSync(coreModule)) {
  console.error(`The core's module is missing: ${coreModule} (build it with scripts/build_wasm.sh)`);
  process.exit(1);
}

rmSync(dist, { recursive: true, force: true });
mkdirSync(join(dist, "art"), { recursive: true });
await build({
  entryPoints: [join(here, "src", "app.ts")],
  bundle: true,
  format: "esm",
  target: ["es2022", "safari15"],
  minify: true,
  sourcemap: true,
  splitting: true,
  outdir: dist,
  chunkNames: "chunks/[name]-[hash]",
  alias: { "bunsu-core-module": coreModule },
  logLevel: "warning",
});
await build({
  entryPoints: [join(here, "src", "record", "record_worker.ts")],
  bundle: true, format: "esm", target: ["es2022", "safari15"], minify: true, outfile: join(dist, "record_worker.js"),
  logLevel: "warning",
});
const sqliteDir = join(here, "node_modules", "@sqlite.org", "sqlite-wasm", "sqlite-wasm", "jswasm");
for (const f of ["sqlite3.wasm", "sqlite3-opfs-async-proxy.js"]) cpSync(join(sqliteDir, f), join(dist, f));
cpSync(join(here, "src", "app.css"), join(dist, "app.css"));
cpSync(join(here, "node_modules", "uplot", "dist", "uPlot.min.css"), join(dist, "uplot.css"));

cpSync(join(coreDir, "bunsu_core.wasm"), join(dist, "bunsu_core.wasm"));
for (const sound of ["seikai.wav", "matigai.wav"]) cpSync(join(top, "data", sound), join(dist, sound));
for (const art of ["image1", "hinto2", "score_boy", "icon", "tool_end", "tool_hinto", "tool_hinto1", "tool_modoru", "tool_moitido"]) {
  cpSync(join(top, "assets", `${art}.svg`), join(dist, "art", `${art}.svg`));
}
const core = await nodeCore();
await writePage(core);
await buildFonts(core);
writeManifest(core);
await buildServiceWorker();
console.log(`built ${dist}`);

async function nodeCore() {
  const { default: create } = await import(coreModule);
  return create({ wasmBinary: readFileSync(join(coreDir, "bunsu_core.wasm")) });
}

// A script of the shell's, bundled to run here in node.
async function nodeScript(name) {
  const script = join(here, "node_modules", ".cache", `${name}.mjs`);
  await build({
    entryPoints: [join(here, "src", "core", `${name}.ts`)], bundle: true, format: "esm", platform: "node",
    outfile: script, logLevel: "warning",
  });
  return import(`${script}?${Date.now()}`);
}

// The page, carrying the core's answers for the menu's first drawing.
async function writePage(core) {
  const { firstPaintOf } = await nodeScript("first_paint");
  const data = JSON.stringify(firstPaintOf(core)).replace(/</g, "\\u003c");
  const page = readFileSync(join(here, "index.html"), "utf8");
  if (!page.includes("<!-- first-paint -->")) throw new Error("index.html has no place for the first drawing");
  writeFileSync(join(dist, "index.html"),
    page.replace("<!-- first-paint -->", () => `<script id="first-paint" type="application/json">${data}</script>`));
}

// The web app manifest: the program's name and colours from the core, so an
// installed program opens on the menu's own background.
function writeManifest(core) {
  const title = core.captions().menu.title;
  const back = core.colours().menu["window.back"].css;
  const manifest = {
    name: title, short_name: title, lang: "ja", start_url: "./", scope: "./", display: "fullscreen",
    background_color: back, theme_color: back,
    icons: [{ src: "art/icon.svg", sizes: "any", type: "image/svg+xml", purpose: "any" }],
  };
  writeFileSync(join(dist, "manifest.webmanifest"), JSON.stringify(manifest, null, 2) + "\n");
}

// The service worker keeps every file of dist/; its version follows their contents.
async function buildServiceWorker() {
  const files = [];
  const walk = (dir, prefix) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path, `${prefix}${entry.name}/`);
      else if (!entry.name.endsWith(".map") && entry.name !== "sw.js" && entry.name !== "characters.txt") files.push(`${prefix}${entry.name}`);
    }
  };
  walk(dist, "");
  files.sort();
  const hash = createHash("sha256");
  for (const f of files) hash.update(f).update(readFileSync(join(dist, f)));
  const list = ["./", ...files.filter((f) => f !== "index.html")];
  await build({
    entryPoints: [join(here, "src", "sw.ts")], bundle: true, format: "iife", minify: true, outfile: join(dist, "sw.js"),
    define: { BUNSU_FILES: JSON.stringify(list), BUNSU_VERSION: JSON.stringify(hash.digest("hex").slice(0, 12)) },
    logLevel: "warning",
  });
}

// The design's faces as woff2 subsets of Debian's Noto CJK fonts, of exactly
// the characters the program draws (asked of the core). The gothic of the
// design is monospaced, so its stand-in is the Mono cut of Noto Sans CJK JP.
async function buildFonts(core) {
  const noto = process.env.BUNSU_NOTO_DIR ?? "/usr/share/fonts/opentype/noto";
  const faces = [
    { out: "sans-regular", file: "NotoSansCJK-Regular.ttc", number: 5 },
    { out: "sans-bold", file: "NotoSansCJK-Bold.ttc", number: 5 },
    { out: "serif-regular", file: "NotoSerifCJK-Regular.ttc", number: 0 },
    { out: "serif-bold", file: "NotoSerifCJK-Bold.ttc", number: 0 },
  ];
  const { drawnTexts } = await nodeScript("drawn_texts");
  const chars = drawnTexts(core);
  const cache = join(here, "node_modules", ".cache", "fonts");
  mkdirSync(cache, { recursive: true });
  mkdirSync(join(dist, "fonts"), { recursive: true });
  const textFile = join(cache, "chars.txt");
  writeFileSync(textFile, chars);
  const key = createHash("sha256").update(chars).digest("hex").slice(0, 16);
  for (const f of faces) {
    const cached = join(cache, `${f.out}-${key}.woff2`);
    if (!existsSync(cached)) {
      execFileSync("pyftsubset", [join(noto, f.file), `--font-number=${f.number}`, `--text-file=${textFile}`,
        "--flavor=woff2", "--layout-features=kern,palt,vert,fwid,hwid", "--no-hinting", "--desubroutinize",
        `--output-file=${cached}`], { stdio: "inherit" });
    }
    cpSync(cached, join(dist, "fonts", `${f.out}.woff2`));
  }
  // The fonts' licence, as Debian ships it with them: who holds them and the
  // SIL Open Font License text.
  const copyright = readFileSync(process.env.BUNSU_NOTO_COPYRIGHT ?? "/usr/share/doc/fonts-noto-cjk/copyright", "utf8");
  const holders = copyright.slice(copyright.indexOf("Files: *"), copyright.indexOf("Files: debian/*"));
  const licenceStart = copyright.indexOf("License: SIL-1.1", copyright.indexOf("Files: debian/*"));
  const licence = copyright.slice(licenceStart, copyright.indexOf("License: GPL-3+", licenceStart));
  if (!holders || licenceStart < 0 || !licence.includes("SIL OPEN FONT LICENSE")) throw new Error("the Noto CJK licence text was not found");
  writeFileSync(join(dist, "fonts", "LICENSE-Noto-CJK.txt"),
    "The fonts in this folder are subsets of Noto Sans CJK JP and Noto Serif CJK JP.\n\n" + holders + "\n" + licence);
  writeFileSync(join(dist, "fonts", "characters.txt"), chars);
}
