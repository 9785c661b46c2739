// SPDX-License-Identifier: GPL-3.0-or-later
// The core's module for the tests: built in build-wasm/web-core, or where
// BUNSU_WEB_CORE says; node is handed the .wasm bytes.
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const folder = process.env.BUNSU_WEB_CORE ?? path.join(here, "../../../build-wasm/web-core");
const { default: createBunsuCore } = await import(pathToFileURL(path.join(folder, "bunsu_core.mjs")).href);

export const core = await createBunsuCore({ wasmBinary: readFileSync(path.join(folder, "bunsu_core.wasm")) });
export const sourceDir = path.join(here, "../../..");

// The slots as a child who knows the answer writes them: nothing in a part
// that is 0.
export function rightSlots(answer) {
  const part = (n) => (n === 0 ? "" : String(n));
  return [part(answer.seisu), part(answer.bunbo), part(answer.bunsi)];
}
