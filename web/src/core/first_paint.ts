// The menu's first drawing, before the core's module has arrived: the build
// asks the core for everything the menu shows at the design size (800 x 600)
// and writes it into the page. The menu draws from that as it would from the
// core, scaled as a whole to the stage, and the program draws it again from
// the core itself as soon as the module is there.
import type { BunsuCore, CoreCaptions } from "./bunsu_core.js";

// What the menu asks of the core.
export type MenuCore = Pick<BunsuCore, "colours" | "layouts" | "catalogue" | "menu_placing" | "scaled_px">;

export interface FirstPaint {
  width: number;                     // the design size the answers are for
  height: number;
  captions: Pick<CoreCaptions, "menu" | "teacher" | "pictures">;
  colours: Pick<ReturnType<BunsuCore["colours"]>, "menu" | "web">;
  menu: ReturnType<BunsuCore["layouts"]>["menu"];
  catalogue: { syurui: number; menu_text: string }[];
  placing: ReturnType<BunsuCore["menu_placing"]>;
  px: Record<string, number>;        // scaled_px at the placing's factor, by design value
}

// What the build writes: the core's answers for the menu at the design size.
export function firstPaintOf(core: BunsuCore, width = 800, height = 600): FirstPaint {
  const menu = core.layouts().menu;
  const placing = core.menu_placing(width, height);
  const values = new Set<number>();
  for (const r of [...menu.rows, menu.record_button, menu.teacher_button]) for (const v of [r.left, r.top, r.width, r.height]) values.add(v);
  const c = core.captions();
  return {
    width, height,
    captions: { menu: c.menu, teacher: c.teacher, pictures: c.pictures },
    colours: { menu: core.colours().menu, web: core.colours().web },
    menu,
    catalogue: core.catalogue().map((e) => ({ syurui: e.syurui, menu_text: e.menu_text })),
    placing,
    px: Object.fromEntries([...values].map((v) => [String(v), core.scaled_px(placing.bairitu, v)])),
  };
}

// The page's copy, if it has one.
export function readFirstPaint(): FirstPaint | null {
  const e = document.getElementById("first-paint");
  try {
    return e?.textContent ? (JSON.parse(e.textContent) as FirstPaint) : null;
  } catch {
    return null;
  }
}

// The core's answers for the menu at the design size, asked as the core is.
export function firstPaintCore(f: FirstPaint): MenuCore {
  return {
    colours: () => f.colours,
    layouts: () => ({ menu: f.menu }),
    catalogue: () => f.catalogue,
    menu_placing: () => f.placing,
    scaled_px: (_factor: number, design: number) => f.px[String(design)] ?? design,
  } as unknown as MenuCore;
}
