// The record's own thread: SQLite on the origin's private file system, with
// the desktop's schema and migrations from the core, one transaction per
// write, and a Web Lock around each so that two tabs take turns on one file.
import sqlite3InitModule from "@sqlite.org/sqlite-wasm";
import type { RecordSchema } from "../core/bunsu_core.js";
import type { RecordReply, RecordRequest } from "./record_messages.js";

type Db = { exec(sql: string | { sql: string; bind?: unknown[]; rowMode?: string; returnValue?: string }): unknown; transaction(f: (db: Db) => void): void; close(): void };

const fileName = "/bunsu/record.sqlite3";
const lockName = "bunsu-record";
let db: Db | null = null;
let refusal = "";

function locked<T>(work: () => T): Promise<T> {
  const locks = (navigator as Navigator & { locks?: LockManager }).locks;
  if (!locks) return Promise.resolve(work());
  return locks.request(lockName, async () => work()) as Promise<T>;
}

function version(d: Db, schema: RecordSchema): number {
  const rows = d.exec({ sql: schema.sqlite.read_version, rowMode: "array", returnValue: "resultRows" }) as number[][];
  return Number(rows[0]?.[0] ?? 0);
}

async function open(schema: RecordSchema): Promise<RecordReply> {
  if (!self.crossOriginIsolated) return { kind: "opened", ok: false, reason: "isolation" };
  let sqlite3: { oo1: { OpfsDb?: new (name: string, mode: string) => Db } };
  try {
    sqlite3 = (await sqlite3InitModule({ print: () => undefined, printErr: () => undefined })) as typeof sqlite3;
  } catch {
    return { kind: "opened", ok: false, reason: "engine" };
  }
  if (!sqlite3.oo1.OpfsDb) return { kind: "opened", ok: false, reason: "storage" };
  try {
    return await locked(() => {
      const d = new sqlite3.oo1.OpfsDb!(fileName, "c");
      for (const s of schema.sqlite.on_connect) d.exec(s);
      const check = d.exec({ sql: schema.sqlite.quick_check, rowMode: "array", returnValue: "resultRows" }) as string[][];
      if (check[0]?.[0] !== "ok") {
        d.close();
        return { kind: "opened", ok: false, reason: "damaged" } as RecordReply;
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
      return { kind: "opened", ok: true, reason: "" } as RecordReply;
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
        const mistakes = d.exec({ sql: sql.read_mistakes, bind: [req.since], rowMode: "object", returnValue: "resultRows" });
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
