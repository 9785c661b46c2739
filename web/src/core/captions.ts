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
  kiroku: Record<string, string>;
  teacher: Record<string, string>;
  browser: Record<string, string>;
}

const own = {
  message_ok: "OK",
  refusal_title: "お知らせ",
  pictures: { Image1: "えらんでね", imghinto2: "ヒントの先生", score: "ブイサインをする男の子" },
  // The record window's words (not in the core's tables yet), and why the
  // browser may keep no record.
  kiroku: {
    lblmidasi: "きろく",
    cmdcsv: "CSVでほぞん",
    cmdtojiru: "とじる",
    state: "ドリル %1 回、答え %2 こ のきろくがあります。",
    lblkara: "まだ終わりまでしたドリルがありません。",
    col_type: "問題", col_count: "回数", col_best: "最高", col_last: "最後",
    "refused.isolation": "このページのおくり方では、きろくをのこせません（サーバーの設定が必要です）。ドリルはそのままできます。",
    "refused.engine": "このブラウザでは、きろくのしくみが動きません。ドリルはそのままできます。",
    "refused.storage": "このブラウザでは、きろくをのこせません（プライベートモードなど）。ドリルはそのままできます。",
    "refused.full": "ほぞんする場所がいっぱいで、きろくをのこせません。ドリルはそのままできます。",
    "refused.damaged": "きろくのファイルがこわれていて、読めません。ドリルはそのままできます。",
    "refused.newer": "新しい版のプログラムのきろくなので、この版では書きこめません。ドリルはそのままできます。",
  },
  // 先生用: a teacher's own problem file (the desktop reads it from a folder).
  teacher: {
    button: "先生用",
    title: "先生用：自分の問題ファイルをつかう",
    shipped: "いまは、はじめからある問題ファイルをつかっています。",
    kept: "いまは「%1」をつかっています。",
    usable: "このファイルはつかえます。「つかう」をおしてください。",
    not_kept: "このブラウザには、ファイルをのこせませんでした。",
    line: "%1行目：",
    use: "つかう",
    remove: "もとにもどす",
    close: "とじる",
  },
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
