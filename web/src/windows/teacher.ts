// 先生用: a teacher's own problem file for one exercise type, chosen with the
// file picker, checked by the core's checker (its messages shown as they
// are), and kept in this browser in place of the shipped file until removed.
import type { BunsuCore } from "../core/bunsu_core.js";
import type { Captions } from "../core/captions.js";

const key = (syurui: number) => `bunsu.teacher.${syurui}`;

export interface TeacherFile { name: string; bytes: Uint8Array }

function latin1(bytes: Uint8Array): string {
  let s = "";
  for (let i = 0; i < bytes.length; i += 4096) s += String.fromCharCode(...bytes.subarray(i, i + 4096));
  return s;
}

export function teacherFile(syurui: number): TeacherFile | null {
  try {
    const kept = localStorage.getItem(key(syurui));
    if (!kept) return null;
    const { name, text } = JSON.parse(kept) as { name: string; text: string };
    return { name, bytes: Uint8Array.from(text, (c) => c.charCodeAt(0)) };
  } catch {
    return null;
  }
}

export function teacherDialog(core: BunsuCore, captions: Captions, host: HTMLElement, chosen: number): Promise<void> {
  const words = captions.teacher;
  return new Promise((resolve) => {
    const dialog = document.createElement("dialog");
    dialog.className = "message teacher";
    dialog.dataset.name = "teacher";
    const title = document.createElement("div");
    title.className = "title";
    title.textContent = words.title;
    const type = document.createElement("select");
    type.dataset.name = "teacher.type";
    for (const e of core.catalogue()) type.add(new Option(e.menu_text, String(e.syurui), false, e.syurui === chosen));
    const picker = document.createElement("input");
    picker.type = "file";
    picker.dataset.name = "teacher.file";
    const state = document.createElement("p");
    state.dataset.name = "teacher.state";
    const findings = document.createElement("ul");
    findings.dataset.name = "teacher.findings";
    const use = document.createElement("button");
    use.dataset.name = "teacher.use";
    use.textContent = words.use;
    use.disabled = true;
    const remove = document.createElement("button");
    remove.dataset.name = "teacher.remove";
    remove.textContent = words.remove;
    const shut = document.createElement("button");
    shut.dataset.name = "teacher.close";
    shut.textContent = words.close;
    const row = document.createElement("div");
    row.className = "buttons";
    row.append(use, remove, shut);

    let pending: { name: string; bytes: Uint8Array } | null = null;
    const syurui = () => Number(type.value);
    const showKept = () => {
      const kept = teacherFile(syurui());
      state.textContent = kept ? words.kept.replace("%1", kept.name) : words.shipped;
      findings.replaceChildren();
      use.disabled = true;
      pending = null;
    };
    type.addEventListener("change", showKept);
    picker.addEventListener("change", async () => {
      const file = picker.files?.[0];
      if (!file) return;
      const bytes = new Uint8Array(await file.arrayBuffer());
      const check = core.check_problem_bytes(syurui(), bytes, file.name);
      findings.replaceChildren(...check.findings.map((f) => {
        const li = document.createElement("li");
        li.textContent = f.line > 0 ? words.line.replace("%1", String(f.line)) + f.what : f.what;
        return li;
      }));
      state.textContent = check.usable ? words.usable : check.refusal;
      pending = check.usable ? { name: file.name, bytes } : null;
      use.disabled = !check.usable;
    });
    use.addEventListener("click", () => {
      if (!pending) return;
      try {
        localStorage.setItem(key(syurui()), JSON.stringify({ name: pending.name, text: latin1(pending.bytes) }));
        state.textContent = words.kept.replace("%1", pending.name);
      } catch {
        state.textContent = words.not_kept;
      }
      use.disabled = true;
    });
    remove.addEventListener("click", () => {
      try {
        localStorage.removeItem(key(syurui()));
      } catch {
        // nothing kept
      }
      showKept();
    });
    shut.addEventListener("click", () => dialog.close());
    dialog.addEventListener("close", () => {
      dialog.remove();
      resolve();
    });
    dialog.append(title, type, picker, state, findings, row);
    host.appendChild(dialog);
    showKept();
    dialog.showModal();
  });
}
