// Builds web/dist/: the bundled shell, the core's module beside it, the
// shipped sounds and pictures. The core is taken from the WebAssembly build
// (BUNSU_CORE_DIR, by default ../build-wasm/web-core).
import { build } from "esbuild";
import { cpSync, existsSync, mkdirSync, rmSync } from "node:fs";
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
  outfile: join(dist, "app.js"),
  alias: { "bunsu-core-module": coreModule },
  logLevel: "warning",
});
cpSync(join(here, "src", "app.css"), join(dist, "app.css"));
cpSync(join(here, "index.html"), join(dist, "index.html"));
cpSync(join(coreDir, "bunsu_core.wasm"), join(dist, "bunsu_core.wasm"));
for (const sound of ["seikai.wav", "matigai.wav"]) cpSync(join(top, "data", sound), join(dist, sound));
for (const art of ["image1", "hinto2", "score_boy", "icon", "tool_end", "tool_hinto", "tool_hinto1", "tool_modoru", "tool_moitido"]) {
  cpSync(join(top, "assets", `${art}.svg`), join(dist, "art", `${art}.svg`));
}
console.log(`built ${dist}`);
