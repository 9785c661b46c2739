// The windows' words, all from the core: the same tables the desktop's
// windows read, with the browser's own (the closing screen, the OK of a
// message box, the 先生用 dialog, why no record can be kept) beside them.
import type { BunsuCore, CoreCaptions } from "./bunsu_core.js";

export type Captions = CoreCaptions;

export function windowCaptions(core: BunsuCore): Captions {
  return core.captions();
}

export function markCaption(c: Captions, index: number): string {
  return String(10 * (index + 1)) + c.mark_unit;
}
