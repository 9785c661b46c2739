// SPDX-License-Identifier: GPL-3.0-or-later
// What bunsu_core.d.ts promises the browser's shell is what the module binds:
// every function of BunsuCore, every method of the two classes.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { core, sourceDir } from "./core.mjs";

const types = readFileSync(path.join(sourceDir, "src/web/bunsu_core.d.ts"), "utf8");

function members(opening) {
  const start = types.indexOf(opening);
  assert.notEqual(start, -1, opening);
  const body = types.slice(start + opening.length, types.indexOf("\n}", start));
  return [...body.matchAll(/^\s+(\w+)(?:\(|: typeof)/gm)].map((m) => m[1]).filter((n) => n !== "constructor");
}

test("every function of BunsuCore is bound", () => {
  const names = members("export interface BunsuCore {");
  assert.ok(names.length >= 35 && names.includes("record_schema"), `${names.length} names`);
  for (const name of names) assert.equal(typeof core[name], "function", name);
});

test("every method of DrillSession and AnswerEntry is bound", () => {
  const { session } = core.make_drill(0, { seed: 1 });
  for (const name of members("export declare class DrillSession {")) assert.equal(typeof session[name], "function", name);
  session.delete();
  const entry = new core.AnswerEntry();
  for (const name of members("export declare class AnswerEntry {")) assert.equal(typeof entry[name], "function", name);
  entry.delete();
});
