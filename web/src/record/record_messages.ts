// What the page and the record's thread say to each other.
import type { RecordSchema } from "../core/bunsu_core.js";

export interface DrillKey { uuid: string; syurui: number; started_at: string; day: string }
export type RecordRequest =
  | { kind: "open"; schema: RecordSchema }
  | { kind: "answer"; drill: DrillKey; values: unknown[] }
  | { kind: "end"; drill: DrillKey; ended_at: string; ending: string; score: number }
  | { kind: "rows"; since: string };
// Why the record cannot be kept: no isolation (the server's headers), no
// private file system, a full quota, a damaged or newer file.
export type Refusal = "" | "isolation" | "engine" | "storage" | "full" | "damaged" | "newer";
export interface RecordReply {
  kind: "opened" | "written" | "rows" | "refused";
  ok: boolean;
  reason: Refusal | string;
  drills?: unknown;
  answers?: unknown;
  mistakes?: unknown;
  moved?: { found: string; name: string };  // an unfit file kept under this name; a new record begun
}
