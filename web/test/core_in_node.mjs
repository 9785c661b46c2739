// The core's module loaded in node, to work out what a seeded drill in the
// browser will ask and what the core will say to an answer.
import { readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const top = resolve(fileURLToPath(new URL("../..", import.meta.url)));
const coreDir = resolve(process.env.BUNSU_CORE_DIR ?? join(top, "build-wasm", "web-core"));

export async function loadCore() {
  const { default: create } = await import(join(coreDir, "bunsu_core.mjs"));
  return create({ wasmBinary: readFileSync(join(coreDir, "bunsu_core.wasm")) });
}

// The ten problems a drill of this type and seed puts on screen, in order.
export function drillProblems(core, syurui, seed) {
  const { session, refusal } = core.make_drill(syurui, { seed });
  if (!session) throw new Error(refusal);
  const problems = [session.begin()];
  for (let k = 1; k < core.constants().drill_length; k++) {
    session.check(["", "", ""]);
    problems.push(session.advance());
  }
  session.delete();
  return problems;
}
