// The record's own thread: SQLite on the origin's private file system, with
// the desktop's schema and migrations from the core, one transaction per
// write, and a Web Lock around each so that two tabs take turns on one file.
import sqlite3InitModule from "@sqlite.org/sqlite-wasm";
import type { RecordSchema } from "../core/bunsu_core.js";
import type { RecordReply, RecordRequest } from "./record_messages.js";

type Db = { exec(sql: string | { sql: string; bind?: unknown[]; rowMode?: string; returnValue?: string }): unknown; transaction(f: (db: Db) => void): void; close(): void };

const folderName = "bunsu";
const baseName = "record.sqlite3";
const fileName = `/${folderName}/${baseName}`;
const lockName = "bunsu-record";
let db: Db | null = null;
let refusal = "";

function locked<T>(work: () => T | Promise<T>): Promise<T> {
  const locks = (navigator as Navigator & { locks?: LockManager }).locks;
  if (!locks) return Promise.resolve(work());
  return locks.request(lockName, async () => work()) as Promise<T>;
}

function version(d: Db, schema: RecordSchema): number {
  const rows = d.exec({ sql: schema.sqlite.read_version, rowMode: "array", returnValue: "resultRows" }) as number[][];
  return Number(rows[0]?.[0] ?? 0);
}

function names(d: Db): string[] {
  const rows = d.exec({
    sql: "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
    rowMode: "array",
    returnValue: "resultRows",
  }) as string[][];
  return rows.map((r) => r[0]);
}

// The tables a record of this version has: its migrations run on an empty
// database in memory.
function recordTables(sqlite3: Sqlite3, schema: RecordSchema, upTo: number): string[] {
  const m = new sqlite3.oo1.DB(":memory:", "c");
  try {
    for (const s of schema.sqlite.on_connect) m.exec(s);
    for (const step of schema.migrations) if (step.version <= upTo) for (const s of step.statements) m.exec(s);
    return names(m);
  } finally {
    m.close();
  }
}

// What is wrong with the file, if it cannot be the record: "corrupt" (not a
// database, or one failing its check), "not_a_record" (someone else's tables),
// "newer", or "" for a sound record.
function lookInside(sqlite3: Sqlite3, d: Db, schema: RecordSchema): string {
  try {
    for (const s of schema.sqlite.on_connect) d.exec(s);
    const have = version(d, schema);
    if (have > schema.latest_version) return "newer";
    const check = d.exec({ sql: schema.sqlite.quick_check, rowMode: "array", returnValue: "resultRows" }) as string[][];
    if (check[0]?.[0] !== "ok") return "corrupt";
    const found = names(d);
    if (have === 0 ? found.length > 0 : found.join("\n") !== recordTables(sqlite3, schema, have).join("\n")) return "not_a_record";
    return "";
  } catch (e) {
    if (/NOTADB|CORRUPT|not a database|malformed/i.test(String(e))) return "corrupt";
    throw e;
  }
}

function stamp(d: Date): string {
  const p = (n: number) => String(n).padStart(2, "0");
  return `${d.getFullYear()}${p(d.getMonth() + 1)}${p(d.getDate())}-${p(d.getHours())}${p(d.getMinutes())}${p(d.getSeconds())}`;
}

// Keeps an unfit file under a name of its own, beside where the record goes,
// and its journal with it; nothing is deleted.
async function setAside(why: string): Promise<string> {
  const root = await navigator.storage.getDirectory();
  const folder = await root.getDirectoryHandle(folderName);
  const taken = new Set<string>();
  for await (const name of (folder as unknown as { keys(): AsyncIterable<string> }).keys()) taken.add(name);
  const base = `${baseName}.${why === "corrupt" ? "corrupt" : "not-a-record"}-${stamp(new Date())}`;
  let aside = base;
  for (let n = 2; taken.has(aside); n++) aside = `${base}-${n}`;
  for (const tail of ["", "-journal"]) {
    if (!taken.has(baseName + tail)) continue;
    const from = await folder.getFileHandle(baseName + tail);
    await moveFile(folder, from, aside + tail);
  }
  return aside;
}

async function moveFile(folder: FileSystemDirectoryHandle, from: FileSystemFileHandle, to: string): Promise<void> {
  const movable = from as FileSystemFileHandle & { move?: (name: string) => Promise<void> };
  if (typeof movable.move === "function") {
    await movable.move(to);
    return;
  }
  // Without move(): the bytes copied whole to the new name, then the old name freed.
  const bytes = new Uint8Array(await (await from.getFile()).arrayBuffer());
  const target = await folder.getFileHandle(to, { create: true });
  const h = await (target as FileSystemFileHandle & { createSyncAccessHandle(): Promise<SyncHandle> }).createSyncAccessHandle();
  try {
    h.truncate(0);
    if (h.write(bytes, { at: 0 }) !== bytes.length) throw new Error("short write");
    h.flush();
  } finally {
    h.close();
  }
  await folder.removeEntry(from.name);
}

interface SyncHandle { truncate(n: number): void; write(b: Uint8Array, o: { at: number }): number; flush(): void; close(): void }
type Sqlite3 = { oo1: { OpfsDb?: new (name: string, mode: string) => Db; DB: new (name: string, mode: string) => Db } };

async function open(schema: RecordSchema): Promise<RecordReply> {
  if (!self.crossOriginIsolated) return { kind: "opened", ok: false, reason: "isolation" };
  let sqlite3: Sqlite3;
  try {
    sqlite3 = (await sqlite3InitModule({ print: () => undefined, printErr: () => undefined })) as typeof sqlite3;
  } catch {
    return { kind: "opened", ok: false, reason: "engine" };
  }
  if (!sqlite3.oo1.OpfsDb) return { kind: "opened", ok: false, reason: "storage" };
  try {
    return await locked(async () => {
      let d = new sqlite3.oo1.OpfsDb!(fileName, "c");
      let moved: RecordReply["moved"];
      const unfit = lookInside(sqlite3, d, schema);
      if (unfit === "newer") {
        d.close();
        return { kind: "opened", ok: false, reason: "newer" } as RecordReply;
      }
      if (unfit) {
        d.close();
        try {
          moved = { found: unfit, name: await setAside(unfit) };
        } catch {
          return { kind: "opened", ok: false, reason: "damaged" } as RecordReply;
        }
        d = new sqlite3.oo1.OpfsDb!(fileName, "c");
        for (const s of schema.sqlite.on_connect) d.exec(s);
      }
      for (const s of schema.sqlite.before_writing) {
        try {
          d.exec(s);
        } catch {
          // This file system has no shared memory for WAL: the journal stays a file's.
        }
      }
      const have = version(d, schema);
      if (have > schema.latest_version) {
        d.close();
        return { kind: "opened", ok: false, reason: "newer" } as RecordReply;
      }
      for (const m of schema.migrations) {
        if (m.version <= have) continue;
        d.transaction((t) => {
          for (const s of m.statements) t.exec(s);
          for (const s of schema.sqlite.write_version) t.exec(s.replace("%1", String(m.version)));
        });
      }
      db = d;
      return { kind: "opened", ok: true, reason: "", moved } as RecordReply;
    });
  } catch (e) {
    const text = String(e);
    return { kind: "opened", ok: false, reason: /quota|full|SQLITE_FULL/i.test(text) ? "full" : "storage" };
  }
}

// The statements are the core's, the same the desktop's record runs.
let schema: RecordSchema | null = null;

async function handle(req: RecordRequest): Promise<RecordReply> {
  if (req.kind === "open") {
    schema = req.schema;
    const reply = await open(req.schema);
    if (!reply.ok) refusal = reply.reason;
    return reply;
  }
  if (!db || !schema) return { kind: "refused", ok: false, reason: refusal || "storage" };
  const d = db;
  const sql = schema.sqlite;
  try {
    return await locked(() => {
      if (req.kind === "rows") {
        const drills = d.exec({ sql: sql.read_drills, rowMode: "object", returnValue: "resultRows" });
        const answers = d.exec({ sql: sql.read_answers, rowMode: "object", returnValue: "resultRows" });
        type Row = Record<string, unknown>;
        const read = (q: string, bind: unknown[]) => d.exec({ sql: q, bind, rowMode: "object", returnValue: "resultRows" }) as Row[];
        const mistakes = read(sql.read_mistakes, [req.since])
          .map((m) => ({ ...m, example: read(sql.read_mistake_example, [m.mistake, req.since])[0] ?? null }));
        return { kind: "rows", ok: true, reason: "", drills, answers, mistakes } as RecordReply;
      }
      d.transaction((t) => {
        const drill = req.drill;
        t.exec({ sql: sql.insert_drill, bind: [drill.uuid, drill.syurui, drill.started_at, drill.day, null, null, null] });
        if (req.kind === "answer") t.exec({ sql: sql.insert_answer, bind: req.values });
        if (req.kind === "end") t.exec({ sql: sql.end_drill, bind: [req.ended_at, req.ending, req.score, drill.uuid] });
      });
      return { kind: "written", ok: true, reason: "" } as RecordReply;
    });
  } catch (e) {
    return { kind: "written", ok: false, reason: /quota|full|SQLITE_FULL/i.test(String(e)) ? "full" : "storage" };
  }
}

// Requests are handled one after another, in the order they came.
let queue: Promise<unknown> = Promise.resolve();
self.onmessage = (ev: MessageEvent<{ id: number; request: RecordRequest }>) => {
  const { id, request } = ev.data;
  queue = queue.then(async () => self.postMessage({ id, reply: await handle(request) }));
};
