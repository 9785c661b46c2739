// The child's record as the page sees it: hangs on the drill session's
// observer, hands every judged answer to the record's thread, and answers
// the record window. When storage is refused the drill goes on unrecorded
// and the reason is kept for the record window to say.
import type { BunsuCore, DrillObserver, JudgedAnswer } from "../core/bunsu_core.js";
import type { DrillKey, RecordReply, RecordRequest } from "./record_messages.js";

export interface RecordRows {
  drills: Record<string, unknown>[];
  answers: Record<string, unknown>[];
  // The last weeks' mistakes, the most frequent first, each with its latest answer.
  mistakes: { mistake: string; count: number; example: Record<string, unknown> | null }[];
}

function localDay(d: Date): string {
  const p = (n: number) => String(n).padStart(2, "0");
  return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())}`;
}

function newId(): string {
  if (typeof crypto.randomUUID === "function") return crypto.randomUUID();
  const b = crypto.getRandomValues(new Uint8Array(16));
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const h = [...b].map((x) => x.toString(16).padStart(2, "0")).join("");
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
}

export class RecordKeeper {
  private worker: Worker | null = null;
  private next = 1;
  private waiting = new Map<number, (r: RecordReply) => void>();
  private opened: Promise<RecordReply>;
  refusal = "";
  moved: { found: string; name: string } | null = null;
  written = 0;
  // What could not be written yet, in order, and why the last try failed.
  // Each is tried again before anything newer and whenever the record is read.
  private unwritten: RecordRequest[] = [];
  writeTrouble = "";
  private writing: Promise<void> = Promise.resolve();
  private weeks: number;

  constructor(core: BunsuCore, ready: Promise<void> = Promise.resolve()) {
    this.weeks = core.record_schema().mistake_weeks;
    this.opened = ready.then(() => this.start(core));
  }

  private start(core: BunsuCore): Promise<RecordReply> {
    try {
      this.worker = new Worker("record_worker.js", { type: "module" });
      this.worker.onmessage = (ev: MessageEvent<{ id: number; reply: RecordReply }>) => {
        this.waiting.get(ev.data.id)?.(ev.data.reply);
        this.waiting.delete(ev.data.id);
      };
      this.worker.onerror = () => this.refuse("engine");
      return this.ask({ kind: "open", schema: core.record_schema() }).then((r) => {
        if (!r.ok) this.refuse(r.reason);
        if (r.moved) this.moved = r.moved;
        return r;
      });
    } catch {
      this.refuse("engine");
      return Promise.resolve({ kind: "refused", ok: false, reason: "engine" });
    }
  }

  private refuse(reason: string): void {
    this.refusal = reason || "storage";
    for (const done of this.waiting.values()) done({ kind: "refused", ok: false, reason: this.refusal });
    this.waiting.clear();
  }

  private ask(request: RecordRequest): Promise<RecordReply> {
    if (!this.worker || (this.refusal && request.kind !== "open")) {
      return Promise.resolve({ kind: "refused", ok: false, reason: this.refusal });
    }
    const id = this.next++;
    return new Promise((resolve) => {
      this.waiting.set(id, resolve);
      this.worker!.postMessage({ id, request });
    });
  }

  private async write(request: RecordRequest): Promise<void> {
    await this.opened;
    // A record refused at opening keeps nothing; the record window says why.
    if (this.refusal) return;
    this.unwritten.push(request);
    await this.retry();
  }

  // Writes what waits, oldest first, stopping at the first failure.
  private retry(): Promise<void> {
    this.writing = this.writing.then(async () => {
      while (this.unwritten.length > 0 && !this.refusal) {
        const r = await this.ask(this.unwritten[0]);
        if (!r.ok) {
          this.writeTrouble = r.reason || "storage";
          return;
        }
        this.unwritten.shift();
        this.written++;
      }
      this.writeTrouble = "";
    });
    return this.writing;
  }

  // How many judged answers wait to be written.
  get unwrittenAnswers(): number {
    return this.unwritten.filter((r) => r.kind === "answer").length;
  }

  async rows(): Promise<RecordRows | null> {
    await this.opened;
    await this.retry();
    const now = new Date();
    const since = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 7 * this.weeks).toISOString();
    const r = await this.ask({ kind: "rows", since });
    return r.ok
      ? { drills: r.drills as RecordRows["drills"], answers: r.answers as RecordRows["answers"], mistakes: r.mistakes as RecordRows["mistakes"] }
      : null;
  }

  // The observer of one drill; the last write is awaited by `settled`.
  observer(): DrillObserver & { settled(): Promise<void> } {
    let drill: DrillKey | null = null;
    let shownAt = performance.now();
    let help: string[] = [];
    let last: Promise<void> = Promise.resolve();
    const queue = (r: RecordRequest) => (last = last.then(() => this.write(r)));
    return {
      drill_started: (syurui: number) => {
        const now = new Date();
        drill = { uuid: newId(), syurui, started_at: now.toISOString(), day: localDay(now) };
      },
      problem_shown: () => {
        shownAt = performance.now();
        help = [];
      },
      help_opened: (command: string) => {
        help.push(command);
      },
      answer_judged: (a: JudgedAnswer) => {
        if (!drill) return;
        const c = a.problem.answer;
        void queue({
          kind: "answer",
          drill,
          values: [newId(), drill.uuid, a.syurui, new Date().toISOString(), a.position, a.redo ? 1 : 0, a.line,
            a.problem.spoken, c.seisu, c.bunbo, c.bunsi, a.written[0], a.written[1], a.written[2], a.verdict, a.mistake,
            help.join(","), Math.round(performance.now() - shownAt), a.tokuten],
        });
      },
      drill_ended: (how: string, score: number) => {
        if (!drill) return;
        void queue({ kind: "end", drill, ended_at: new Date().toISOString(), ending: how, score });
      },
      settled: () => last,
    };
  }
}
