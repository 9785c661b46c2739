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

// Settles once the menu has been drawn (or after a few seconds in any case).
function afterMenu(): Promise<void> {
  return new Promise((resolve) => {
    const started = performance.now();
    const look = () => {
      if (performance.getEntriesByName("menu-drawn").length || performance.now() - started > 5000) resolve();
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
  private sounds = new Sounds();
  private stage: HTMLElement;
  private record: RecordKeeper;

  constructor(private core: BunsuCore, private captions: Captions) {
    this.stage = document.getElementById("stage")!;
    // The record and the offline store load once the menu stands, so that they
    // do not hold up its first drawing on a slow line.
    this.record = new RecordKeeper(core, afterMenu());
    (window as unknown as { bunsuRecord: RecordKeeper }).bunsuRecord = this.record;
    window.addEventListener("resize", () => this.layout());
    window.addEventListener("keydown", (ev) => {
      if (openDialogs() > 0 || !this.current?.key) return;
      if (ev.repeat && ev.key === "Shift") return;
      if (this.current.key(ev)) ev.preventDefault();
    });
    document.title = captions.menu.title;
    for (const [name, colour] of Object.entries(core.colours().web)) {
      document.documentElement.style.setProperty(`--${name.replace(".", "-")}`, colour.css);
    }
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

  // Notes, for the figures, when a window has first been painted in its faces.
  private markDrawn(name: string): void {
    if (performance.getEntriesByName(name).length) return;
    void document.fonts.ready.then(() => requestAnimationFrame(() => performance.mark(name)));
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
    this.markDrawn("menu-drawn");
    this.put(menuScreen(this.core, this.captions, {
      start: (syurui) => this.drill(syurui),
      teacher: (syurui) => void teacherDialog(this.core, this.captions, this.stage, syurui),
      record: () => this.put(kirokuScreen(this.core, this.captions, this.record, () => this.menu()), this.captions.kiroku.lblmidasi),
      sound: (on) => (this.sounds.silent = !on),
      soundOn: () => !this.sounds.silent,
    }), this.captions.menu.title);
  }

  drill(syurui: number): void {
    // A seed in the address replays one order of problems (tests, a class
    // working through the same drill together).
    const seed = Number(new URLSearchParams(location.search).get("seed") ?? 0);
    this.put(drillScreen(this.core, this.captions, this.sounds, syurui, {
      menu: () => this.menu(),
      goodbye: () => this.goodbye(),
      score: (s, score) => this.score(s, score),
      observer: this.record.observer(),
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

async function main(): Promise<void> {
  // Kept for starts with no network; a page served without a secure origin
  // simply runs without it.
  if ("serviceWorker" in navigator) {
    void afterMenu().then(() => navigator.serviceWorker.register("sw.js")).catch(() => undefined);
  }
  const core = await loadCore();
  new App(core, windowCaptions(core)).menu();
}

void main();
