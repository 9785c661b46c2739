// The windows' words: the core's captions (the same tables the desktop's
// windows read), and beside them the few words that are the browser's own:
// the closing screen, the OK of a message box and the title of a refusal
// (the desktop's toolkit draws those), and what a screen reader says for
// each picture.
import type { BunsuCore, CoreCaptions } from "./bunsu_core.js";

export interface Captions extends CoreCaptions {
  message_ok: string;
  refusal_title: string;
  pictures: Record<string, string>;
  browser: Record<string, string>;
}

const own = {
  message_ok: "OK",
  refusal_title: "お知らせ",
  pictures: { Image1: "えらんでね", imghinto2: "ヒントの先生", score: "ブイサインをする男の子" },
  browser: {
    goodbye: "おつかれさま",
    goodbye_again: "もういちど はじめる",
  },
};

export function windowCaptions(core: BunsuCore): Captions {
  return { ...own, ...core.captions() };
}

export function markCaption(c: Captions, index: number): string {
  return String(10 * (index + 1)) + c.mark_unit;
}
