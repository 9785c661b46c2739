// The windows' fixed captions. The core's facade does not hand these out yet
// (the desktop keeps them beside its widgets); they are gathered here, in one
// table per window, so that the moment the facade offers them this file is
// the only one that changes. The browser's own texts (the goodbye screen,
// the record's storage messages) are the last table.
import type { BunsuCore } from "./bunsu_core.js";

export interface Captions {
  menu: Record<string, string>;
  drill: Record<string, string>;
  keypad: Record<string, string>;
  tool_bar: { picture: string; caption: string; label: string; key: string; tip: string }[];
  score: Record<string, string>;
  mark_unit: string;
  message_ok: string;
  browser: Record<string, string>;
}

const captions: Captions = {
  menu: {
    Label1: "学習することを選んでね",
    Command1: "学習を始める",
    opotoari: "音あり",
    opotonasi: "音なし",
    cmdkiroku: "きろく",
    title: "ルミタス ver 2",
  },
  drill: {
    lblha: "＝",
    lblmaru: "○",
    lblbatu: "×",
    lblhinto1: "→(shift)をおすと答えを書く場所がうごくよ。",
    lblhinto2: "答えは約分して、仮分数は帯分数にしてね。",
    lblotoari: "学習をはじめます。",
    lblkoyakusu: "公約数をみつける",
    lblkobaisu: "公倍数をみつける",
    lblkakeru1: "×",
    lblkakeru2: "×",
    lbltokuten: "得点",
    points: "点",
    title: "ポムロ",
  },
  keypad: { cmdnaosi: "なおす", cmdtugi: "→", cmdtasikame: "たしかめる" },
  tool_bar: [
    { picture: "imghinto", caption: "ヒント１(f.1)", label: "la2(0)", key: "F1", tip: "ヒントがみれるよ" },
    { picture: "imghinto1", caption: "ヒント２(f.2)", label: "la2(1)", key: "F2", tip: "もっとヒントが見られるよ" },
    { picture: "imgmoitido", caption: "もう一度(f.3)", label: "la2(2)", key: "F3", tip: "もう一度やりなおせるよ" },
    { picture: "imgmodoru", caption: "もどる(f.4)", label: "la2(3)", key: "F4", tip: "はじめの画面にもどる" },
    { picture: "imgend", caption: "終わる(f.5)", label: "la2(4)", key: "F5", tip: "終わりにする" },
  ],
  score: {
    Label1: "あなたのとくてんは",
    Label3: "てん",
    Command1: "もう一度する",
    Command2: "別の問題をする",
    Command3: "終わりにする",
    title: "ポムロ　得点",
  },
  mark_unit: "　点",
  message_ok: "OK",
  browser: {
    goodbye: "おつかれさま",
    goodbye_again: "もういちど はじめる",
  },
};

// Prefers the core's own captions when its facade has them.
export function windowCaptions(core: BunsuCore): Captions {
  const fromCore = (core as unknown as { captions?: () => Captions }).captions;
  return fromCore ? fromCore.call(core) : captions;
}

export function markCaption(c: Captions, index: number): string {
  return String(10 * (index + 1)) + c.mark_unit;
}
