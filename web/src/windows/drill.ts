// The two-term drill window: the problem, the three answer slots, the keypad,
// the tool bar, the marks and the hint panel, laid out from the core's tables.
// The session in the core judges, counts and decides what may happen when;
// this window only routes input to it and paints what it answers.
import type { AnswerEntry, BunsuCore, Command, DrillObserver, DrillSession, LayoutRow, Problem } from "../core/bunsu_core.js";
import { markCaption, type Captions } from "../core/captions.js";
import { messageBox } from "../stage/dialog.js";
import type { Sounds } from "../stage/sound.js";
import { el, place, rowsByName, show, type Screen, type StageBox } from "../stage/stage.js";
import { HintPanel } from "./hint_panel.js";
import { toolDialog } from "./tools.js";

export interface DrillActions {
  menu(): void;
  goodbye(): void;
  score(syurui: number, score: number): void;
  observer: DrillObserver;
}

const svgNs = "http://www.w3.org/2000/svg";

export function drillScreen(
  core: BunsuCore,
  captions: Captions,
  sounds: Sounds,
  syurui: number,
  actions: DrillActions,
  options: { bytes?: Uint8Array; file_name?: string; seed?: number } = {},
): Screen {
  const constants = core.constants();
  const layouts = core.layouts();
  const exercise = core.exercise(syurui)!;
  const three = exercise.screen === "three_term";
  const table = three ? layouts.three_term : layouts.two_term;
  const rows = rowsByName([...table.rows, ...layouts.drill_shared]);
  const colours = { ...core.colours().drill, ...(three ? core.colours().three_term : core.colours().two_term) };
  const root = document.createElement("div");
  root.dataset.window = three ? "frmbunsu2" : "frmbunsu";
  root.className = "window drill";

  const placed: [HTMLElement, LayoutRow][] = [];
  // The boxes the core frames, a row of them by the name before its index.
  const framed = new Set(layouts.drill_framed);
  const frame = (e: HTMLElement, name: string) => {
    if (framed.has(name.replace(/\(\d+\)$/, ""))) e.classList.add("framed");
  };
  const control = <K extends keyof HTMLElementTagNameMap>(tag: K, name: string, parent: HTMLElement, text?: string) => {
    const e = el(tag, name, parent, text);
    placed.push([e, rows.get(name)!]);
    frame(e, name);
    return e;
  };
  const label = (name: string, text = "", parent: HTMLElement = root) => {
    const e = control("div", name, parent, text);
    e.classList.add("label", "centred");
    return e;
  };

  const mondaisu = label("lblmondaisu");
  mondaisu.style.background = colours["lblmondaisu.back"].css;

  const mon = [0, 1, 2, 3, 4, 5].map((k) => {
    const e = label(`lblmon(${k})`);
    e.style.color = (three ? colours[`lblmon(${k}).text`] : k < 3 ? colours.first_operand : colours.second_operand).css;
    return e;
  });
  const keisan = (three ? ["lblkeisan1", "lblkeisan2"] : ["lblkeisan"]).map((n) => label(n));
  const ha = label("lblha", captions.drill.lblha);

  const bars = document.createElementNS(svgNs, "svg");
  bars.classList.add("bars");
  root.appendChild(bars);
  // Each bar a filled box where the core places it, as the desktop paints it.
  const lines = new Map(table.lines.filter((l) => l.name !== "line4").map((l) => {
    const line = document.createElementNS(svgNs, "rect");
    line.dataset.name = l.name;
    line.setAttribute("fill", colours["window.text"].css);
    line.setAttribute("shape-rendering", "crispEdges");
    bars.appendChild(line);
    return [l.name, { row: l, line }] as const;
  }));

  const slots = [0, 1, 2].map((i) => {
    const e = label(`lblkotae(${i})`);
    e.addEventListener("click", () => {
      entry.choose(i);
      paintSlots();
    });
    return e;
  });

  // The number tools open from the two-term window only.
  if (!three) {
    const koyakusu = label("lblkoyakusu", captions.drill.lblkoyakusu);
    koyakusu.style.background = colours["lblkoyakusu.back"].css;
    koyakusu.addEventListener("click", () => command("divisors"));
    const kobaisu = label("lblkobaisu", captions.drill.lblkobaisu);
    kobaisu.style.background = colours["lblkobaisu.back"].css;
    kobaisu.addEventListener("click", () => command("multiples"));
  }

  const hinto1 = label("lblhinto1", captions.drill.lblhinto1);
  hinto1.className = "label left loose";
  hinto1.style.color = colours["lblhinto1.text"].css;
  const hinto2 = label("lblhinto2", captions.drill.lblhinto2);
  hinto2.className = "label left loose";
  hinto2.style.color = colours["lblhinto2.text"].css;

  const teacher = control("img", "imghinto2", root);
  teacher.src = "art/hinto2.svg";
  teacher.alt = captions.pictures.imghinto2;
  if (!three) teacher.addEventListener("click", () => command("first_hint"));

  const panel = control("div", "pichinto", root);
  panel.style.background = colours["pichinto.back"].css;
  const hints = new HintPanel(core, panel, syurui, three);

  const maru = label("lblmaru", captions.drill.lblmaru);
  maru.style.background = colours["lblmaru.back"].css;
  maru.style.color = colours["lblmaru.text"].css;
  const batu = label("lblbatu", captions.drill.lblbatu);
  batu.style.background = colours["lblbatu.back"].css;
  batu.style.color = colours["lblbatu.text"].css;

  // Points: a column of marks in the two-term window, a running score text
  // in the three-term one.
  const tokuten = three ? label("lbltokuten", captions.drill.lbltokuten) : control("div", "pictokuten", root);
  if (three) {
    tokuten.style.background = colours["lbltokuten.back"].css;
    tokuten.style.color = colours["lbltokuten.text"].css;
  }
  const marks = Array.from({ length: three ? 0 : layouts.two_term.mark_count }, (_, i) => {
    const e = el("div", `lblten(${i})`, tokuten, markCaption(captions, i));
    e.classList.add("label", "centred");
    frame(e, `lblten(${i})`);
    e.style.background = colours["lblten.back"].css;
    return e;
  });

  const keypad = control("div", "pickeisan", root);
  keypad.style.background = colours["pickeisan.back"].css;
  const keys: HTMLButtonElement[] = [];
  for (let d = 0; d <= 9; d++) {
    const key = control("button", `cmd1(${d})`, keypad, String(d));
    key.style.background = colours["keypad.digit"].css;
    key.addEventListener("click", () => {
      entry.digit(d);
      paintSlots();
      tasikame.focus();
    });
    keys.push(key);
  }
  const naosi = control("button", "cmdnaosi", keypad, captions.keypad.cmdnaosi);
  naosi.style.background = colours["cmdnaosi.back"].css;
  naosi.addEventListener("click", () => {
    entry.clear_active();
    paintSlots();
    tasikame.focus();
  });
  const tugi = control("button", "cmdtugi", keypad, captions.keypad.cmdtugi);
  tugi.style.background = colours["cmdtugi.back"].css;
  tugi.addEventListener("click", () => {
    nextSlot();
    tasikame.focus();
  });
  const tasikame = control("button", "cmdtasikame", keypad, captions.keypad.cmdtasikame);
  tasikame.style.background = colours["cmdtasikame.back"].css;
  tasikame.addEventListener("click", (ev) => void judge(ev.timeStamp));

  const tool = control("div", "pictool", root);
  const commands: Command[] = ["first_hint", "further_hint", "once_more", "back_to_menu", "end"];
  const toolParts = captions.tool_bar.map((t, k) => {
    const picture = control("img", t.picture, tool);
    picture.src = `art/tool_${t.picture.slice(3)}.svg`;
    picture.alt = t.tip;
    picture.title = t.tip;
    picture.className = "tool";
    // A name over its key, "ヒント１" over "(f.1)", as the desktop draws it.
    const caption = control("button", t.label, tool, t.caption.replace("(", "\n("));
    caption.className = "tool-caption";
    caption.style.background = colours["tool_caption.back"].css;
    for (const e of [picture, caption]) e.addEventListener("click", () => command(commands[k]));
    return { picture, caption };
  });

  const banner = control("div", "pichajime", root);
  banner.style.background = colours["pichajime.back"].css;
  const otoari = label("lblotoari", captions.drill.lblotoari, banner);
  otoari.style.background = colours["lblotoari.back"].css;
  otoari.style.color = colours["lblotoari.text"].css;

  // --- the drill in the core ---
  const made = core.make_drill(syurui, { ...options, observer: actions.observer });
  const session: DrillSession | null = made.session;
  const entry: AnswerEntry = new core.AnswerEntry();
  let factor = 1;
  let disposed = false;
  const timers = new Set<number>();
  const later = (ms: number) => new Promise<void>((resolve) => {
    const t = window.setTimeout(() => {
      timers.delete(t);
      resolve();
    }, ms);
    timers.add(t);
  });

  function paintSlots(): void {
    const texts = entry.texts();
    slots.forEach((s, i) => {
      s.textContent = texts[i];
      s.style.background = colours[`slot.${entry.colour(i)}`].css;
      s.classList.toggle("active", entry.kotaeno() === i);
    });
  }

  function showProblem(p: Problem): void {
    mon.forEach((e, k) => {
      e.textContent = p.captions[k];
      show(e, p.written[k]);
    });
    keisan.forEach((e, i) => (e.textContent = p.signs[i] ?? ""));
    if (!three) {
      show(lines.get("line1")!.line, p.written[1]);
      show(lines.get("Line2")!.line, p.written[4]);
    }
    show(hinto1, true);
    show(hinto2, true);
    mondaisu.textContent = session!.state().caption;
    root.setAttribute("aria-label", p.spoken);
  }

  function clearJudgement(): void {
    mon.forEach((e) => show(e, true));
    show(lines.get("line1")!.line, true);
    show(lines.get("Line2")!.line, true);
    entry.reset();
    paintSlots();
    show(maru, false);
    show(batu, false);
  }

  function hideHints(): void {
    show(panel, false);
    hints.clear();
    show(toolParts[1].picture, false);
    show(toolParts[1].caption, false);
  }

  function nextSlot(): void {
    entry.next_slot();
    paintSlots();
  }

  async function judge(pressedAt = performance.now()): Promise<void> {
    if (!session || !session.state().started || disposed) return;
    const checked = session.check(entry.texts());
    if (checked.locked) {
      sounds.play("beep");
      return;
    }
    const right = checked.judgement.correct;
    show(right ? maru : batu, true);
    sounds.play(right ? "seikai" : "matigai");
    if (checked.mark !== null && !three) show(marks[checked.mark], true);
    // For the figures: from the press to the frame that shows the mark.
    requestAnimationFrame(() => (window.bunsuTiming ??= []).push(performance.now() - pressedAt));
    if (three && right) tokuten.textContent = `${session.score()}${captions.drill.points}`;
    const advice = checked.judgement.advice;
    if (advice) await messageBox(root, advice.text, advice.title, captions.message_ok);
    hideHints();
    await later(constants.judge_pause_ms);
    if (disposed) return;
    clearJudgement();
    const next = session.advance();
    if (next) showProblem(next);
    else {
      const score = session.score();
      finish();
      actions.score(syurui, score);
    }
  }

  function command(c: Command): void {
    if (!session || !session.state().started || disposed) return;
    if (!session.allows(c)) return;
    switch (c) {
      case "divisors":
      case "multiples":
        if (!session.open_help(c)) return;
        void openTool(c);
        break;
      case "first_hint":
        if (three) {
          if (!session.open_help(c)) return;
          if (exercise.hint === "three_product") {
            show(panel, true);
            hints.drawProduct(core.kakeru_hinto(session.problem().line), factor);
          } else void openTool(c);
          break;
        }
      // falls through
      case "further_hint": {
        if (three) return;
        if (!session.open_help(c)) return;
        const picture = c === "first_hint" ? session.first_hint(factor) : session.further_hint(factor);
        if (!picture) return;
        if (c === "first_hint") {
          show(panel, true);
          show(toolParts[1].picture, true);
          show(toolParts[1].caption, true);
          show(hinto1, false);
          show(hinto2, false);
        }
        hints.draw(picture, factor, session.problem().line, c === "first_hint" ? "first" : "further");
        break;
      }
      case "once_more": {
        const how = session.once_more();
        if (how === null || how === "ignored") return;
        clearJudgement();
        if (how === "previous_problem") {
          show(panel, false);
          hints.clear();
        }
        showProblem(session.problem());
        show(toolParts[1].picture, false);
        show(toolParts[1].caption, false);
        break;
      }
      case "back_to_menu":
        session.end("back_to_menu");
        finish();
        actions.menu();
        break;
      case "end":
        session.end("ended");
        finish();
        actions.goodbye();
        break;
      default:
        break;
    }
  }

  async function openTool(c: Command): Promise<void> {
    const denominators = three ? [mon[1], mon[3], mon[5]] : [mon[1], mon[4]];
    await toolDialog(core, root, c === "divisors" ? "frmyakusu" : three ? "frmkobaisu2" : "frmkobaisu",
      denominators.map((e) => e.textContent ?? ""), factor);
  }

  function finish(): void {
    if (disposed) return;
    disposed = true;
    for (const t of timers) window.clearTimeout(t);
    window.clearInterval(blinking);
    session?.delete();
    entry.delete();
  }

  // Start-up: the banner stands in front for its time; the slots blink from
  // the first moment, and digits typed meanwhile stay for the first problem.
  for (const e of [...mon, ...keisan, ha, keypad, tool, panel, maru, batu, ...marks]) show(e, false);
  if (!three) show(tokuten, false);
  show(toolParts[1].picture, false);
  show(toolParts[1].caption, false);
  mondaisu.textContent = session ? session.state().caption : "";
  paintSlots();
  const blinking = window.setInterval(() => {
    if (disposed) return;
    entry.blink();
    paintSlots();
  }, constants.blink_ms);

  if (!session) {
    void messageBox(root, made.refusal, captions.refusal_title, captions.message_ok).then(() => {
      finish();
      actions.menu();
    });
  } else {
    void later(constants.banner_ms).then(() => {
      if (disposed) return;
      const first = session.begin();
      for (const e of [tokuten, ...mon, ...slots, ...keisan, ha]) show(e, true);
      show(banner, false);
      showProblem(first);
      show(tool, true);
      show(keypad, true);
      root.dataset.started = "true";
    });
  }

  return {
    root,
    background: colours["window.back"].css,
    layout(box: StageBox) {
      factor = core.drill_factor(box.height);
      root.style.left = "0px";
      for (const [e, row] of placed) place(core, e, row, factor);
      const mark0 = rows.get("lblten(0)")!;
      if (!three) marks.forEach((m, i) => {
        const r = { ...mark0, top: layouts.two_term.mark_tops[i], width: layouts.two_term.mark_width, height: layouts.two_term.mark_height };
        place(core, m, r, factor);
      });
      bars.setAttribute("width", String(box.width));
      bars.setAttribute("height", String(box.height));
      for (const { row, line } of lines.values()) {
        const b = core.bar_box(factor, row);
        line.setAttribute("x", String(b.left));
        line.setAttribute("y", String(b.top));
        line.setAttribute("width", String(b.width));
        line.setAttribute("height", String(b.height));
      }
      hints.relayout(factor);
    },
    key(ev: KeyboardEvent) {
      const started = !!session?.state().started;
      if (/^[0-9]$/.test(ev.key)) {
        entry.digit(Number(ev.key));
        paintSlots();
      } else if (ev.key === "Backspace") {
        entry.clear_active();
        paintSlots();
      } else if (ev.key === "Shift") {
        if (started) nextSlot();
      } else if (ev.key === "Enter" || ev.key === " ") {
        void judge();
      } else if (/^F[1-5]$/.test(ev.key)) {
        if (started) command(commands[Number(ev.key.slice(1)) - 1]);
      } else return false;
      return true;
    },
    dispose: finish,
  };
}
