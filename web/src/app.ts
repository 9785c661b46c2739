// The browser program: loads the core, keeps the one window on the stage,
// and moves between menu, drill, score and the closing screen. Input reaches
// the window on the stage; nothing waits on hover.
import { loadCore, type BunsuCore } from "./core/bunsu_core.js";
import { windowCaptions, type Captions } from "./core/captions.js";
import { openDialogs } from "./stage/dialog.js";
import { Sounds } from "./stage/sound.js";
import { fitStage, type Screen } from "./stage/stage.js";
import { drillScreen } from "./windows/drill.js";
import { goodbyeScreen } from "./windows/goodbye.js";
import { menuScreen } from "./windows/menu.js";
import { scoreScreen } from "./windows/score.js";
import { kirokuScreen } from "./windows/kiroku.js";
import { RecordKeeper } from "./record/record.js";
import { teacherDialog, teacherFile } from "./windows/teacher.js";
import { firstPaintCore, readFirstPaint, type FirstPaint } from "./core/first_paint.js";

// The colours of what the page draws for itself, as properties its stylesheet reads.
function webColours(colours: Record<string, { css: string }>): void {
  for (const [name, colour] of Object.entries(colours)) {
    document.documentElement.style.setProperty(`--${name.replace(".", "-")}`, colour.css);
  }
}

// Notes, for the figures, when a window has first been painted in its faces;
// settles then.
function markDrawn(name: string): Promise<void> {
  if (performance.getEntriesByName(name).length) return Promise.resolve();
  return document.fonts.ready.then(() => new Promise((drawn) => requestAnimationFrame(() => {
    performance.mark(name);
    drawn();
  })));
}

// Settles once the menu has been drawn (or after a few seconds in any case):
// its first drawing, or with `fromCore` the one from the core's module.
function afterMenu(fromCore = false): Promise<void> {
  return new Promise((resolve) => {
    const started = performance.now();
    const look = () => {
      if (performance.getEntriesByName(fromCore ? "menu-from-core" : "menu-drawn").length || performance.now() - started > 5000) resolve();
      else setTimeout(look, 50);
    };
    look();
  });
}

// A teacher's own file kept for this type takes the shipped file's place.
function teacherOptions(syurui: number): { bytes?: Uint8Array; file_name?: string } {
  const kept = teacherFile(syurui);
  return kept ? { bytes: kept.bytes, file_name: kept.name } : {};
}

class App {
  private current: Screen | null = null;
  sounds = new Sounds();
  private stage: HTMLElement;
  private keeper: RecordKeeper;

  constructor(private core: BunsuCore, private captions: Captions) {
    this.stage = document.getElementById("stage")!;
    // The record and the offline store load once the menu stands on the core,
    // so that they hold up neither of its drawings on a slow line.
    this.keeper = new RecordKeeper(core, afterMenu(true));
    (window as unknown as { bunsuRecord: RecordKeeper }).bunsuRecord = this.keeper;
    window.addEventListener("resize", () => this.layout());
    window.addEventListener("keydown", (ev) => {
      if (openDialogs() > 0 || !this.current?.key) return;
      if (ev.repeat && ev.key === "Shift") return;
      if (this.current.key(ev)) ev.preventDefault();
    });
    document.title = captions.menu.title;
    webColours(core.colours().web);
  }

  private put(screen: Screen, title: string): void {
    this.current?.dispose();
    this.current = screen;
    this.stage.replaceChildren(screen.root);
    document.body.style.background = screen.background;
    this.stage.style.background = screen.background;
    document.title = title;
    document.body.dataset.window = screen.root.dataset.window;
    this.layout();
  }

  private layout(): void {
    const box = fitStage(window.innerWidth, window.innerHeight);
    const s = this.stage.style;
    s.left = `${box.left}px`;
    s.top = `${box.top}px`;
    s.width = `${box.width}px`;
    s.height = `${box.height}px`;
    this.current?.layout(box);
  }

  menu(): void {
    void markDrawn("menu-drawn");
    void markDrawn("menu-from-core");
    this.put(menuScreen(this.core, this.captions, {
      start: (syurui) => this.drill(syurui),
      teacher: (syurui) => this.teacher(syurui),
      record: () => this.record(),
      sound: (on) => (this.sounds.silent = !on),
      soundOn: () => !this.sounds.silent,
    }), this.captions.menu.title);
  }

  teacher(syurui: number): void {
    void teacherDialog(this.core, this.captions, this.stage, syurui);
  }

  record(): void {
    this.put(kirokuScreen(this.core, this.captions, this.keeper, () => this.menu()), this.captions.kiroku.lblmidasi);
  }

  drill(syurui: number): void {
    // A seed in the address replays one order of problems (tests, a class
    // working through the same drill together).
    const seed = Number(new URLSearchParams(location.search).get("seed") ?? 0);
    this.put(drillScreen(this.core, this.captions, this.sounds, syurui, {
      menu: () => this.menu(),
      goodbye: () => this.goodbye(),
      score: (s, score) => this.score(s, score),
      observer: this.keeper.observer(),
    }, { ...(seed > 0 ? { seed } : {}), ...teacherOptions(syurui) }), this.captions.drill.title);
  }

  score(syurui: number, score: number): void {
    this.put(scoreScreen(this.core, this.captions, score, {
      again: () => this.drill(syurui),
      menu: () => this.menu(),
      goodbye: () => this.goodbye(),
    }), this.captions.score.title);
  }

  goodbye(): void {
    this.put(goodbyeScreen(this.core, this.captions, () => this.menu()), this.captions.browser.goodbye);
  }
}

// The menu drawn from the core's answers that the page carries, at the
// design size and scaled as a whole to the stage, until the program draws
// it from the core. What is chosen meanwhile waits for the program.
function firstMenu(first: FirstPaint, app: Promise<App>): { drawn: Promise<void>; done(): void } {
  const stage = document.getElementById("stage")!;
  let silent = false;
  const screen = menuScreen(firstPaintCore(first), first.captions, {
    start: (syurui) => void app.then((a) => a.drill(syurui)),
    teacher: (syurui) => void app.then((a) => a.teacher(syurui)),
    record: () => void app.then((a) => a.record()),
    sound: (on) => {
      silent = !on;
      void app.then((a) => (a.sounds.silent = silent));
    },
    soundOn: () => !silent,
  });
  webColours(first.colours.web);
  const root = screen.root;
  root.style.width = `${first.width}px`;
  root.style.height = `${first.height}px`;
  root.style.transformOrigin = "0 0";
  screen.layout({ width: first.width, height: first.height, left: 0, top: 0 });
  const fit = () => {
    const box = fitStage(window.innerWidth, window.innerHeight);
    Object.assign(stage.style, { left: `${box.left}px`, top: `${box.top}px`, width: `${box.width}px`, height: `${box.height}px`,
      background: screen.background });
    document.body.style.background = screen.background;
    root.style.transform = `scale(${box.width / first.width})`;
  };
  stage.replaceChildren(root);
  document.body.dataset.window = "first-paint";
  fit();
  window.addEventListener("resize", fit);
  return { drawn: markDrawn("menu-drawn"), done: () => window.removeEventListener("resize", fit) };
}

async function main(): Promise<void> {
  // Kept for starts with no network; a page served without a secure origin
  // simply runs without it.
  if ("serviceWorker" in navigator) {
    void afterMenu(true).then(() => navigator.serviceWorker.register("sw.js")).catch(() => undefined);
  }
  const first = readFirstPaint();
  let made: (a: App) => void = () => undefined;
  const app = new Promise<App>((resolve) => (made = resolve));
  const early = first ? firstMenu(first, app) : null;
  // On a slow line the faces of the menu come first, then the core: its
  // script and its module side by side.
  if (early) await early.drawn;
  const wasm = document.createElement("link");
  Object.assign(wasm, { rel: "preload", href: "bunsu_core.wasm", as: "fetch", type: "application/wasm", crossOrigin: "anonymous" });
  document.head.appendChild(wasm);
  const core = await loadCore();
  early?.done();
  const a = new App(core, windowCaptions(core));
  a.menu();
  made(a);
}

void main();
