// SPDX-License-Identifier: GPL-3.0-or-later
// The types of the core's WebAssembly module (bunsu_core.mjs + bunsu_core.wasm),
// as src/web/facade.cpp binds them. Every value crossing the facade is a plain
// object, array, string, number or boolean, except the two classes
// DrillSession and AnswerEntry, whose objects hold C++ state: call delete()
// on them when done. Exercise types are numbered 0 to 21 (`syurui`)
// everywhere, as on the desktop; the menu shows them as 1 to 22.

// ---- words ---------------------------------------------------------------

export type Operation = "add" | "sub" | "mul" | "div" | "three_add_sub" | "three_mul_div";
export type OperandKind = "none" | "proper" | "mixed" | "mixed_or_whole" | "whole_number";
export type Denominators = "any" | "same" | "different";
export type Reducing = "any" | "never" | "always";
export type AnswerClass = "any" | "below_one" | "whole_and_fraction" | "has_fraction";
export type HintFamily = "same_strips" | "different_strips" | "product_form" | "multiples_window" | "three_product";
export type StripLayout = "none" | "three_strip" | "carry" | "borrow";
export type Screen = "two_term" | "three_term";
export type Command = "first_hint" | "further_hint" | "once_more" | "back_to_menu" | "end" | "divisors" | "multiples";
export type Phase = "banner" | "open" | "pausing" | "redo" | "closed";
export type DrillEnd = "finished" | "back_to_menu" | "ended" | "closed";
export type Verdict = "right" | "not_reduced" | "improper" | "whole_number" | "wrong";
export type ReadError =
  | "none" | "missing" | "unreadable" | "empty" | "not_text" | "utf16" | "unknown_encoding"
  | "lone_cr" | "too_large" | "folder" | "not_a_file";
export type Face = "gothic" | "pgothic" | "mincho" | "system";
export type FontSize = "none" | "scaled" | "fixed";
// A mistake's key as the record files it (never changed once written).
export type MistakeKey = string;
// What the bytes of a file may be given as: a Uint8Array, or a string whose
// characters are taken as bytes 0-255 (latin1); never a decoded text.
export type Bytes = Uint8Array | string;

// ---- the catalogue -------------------------------------------------------

export interface Exercise {
  syurui: number;          // 0 to 21
  menu_text: string;       // 「１.たし算（…）」
  file: string;            // the problem file: "mon1"
  operation: Operation;
  first: OperandKind;
  second: OperandKind;
  denominators: Denominators;
  reducing: Reducing;
  answer: AnswerClass;
  hint: HintFamily;
  strips: StripLayout;
  screen: Screen;          // the drill window that runs it
  sign: string;            // "＋" "－" "×" "÷"; "" for the three-term types
  second_is_whole: boolean;
  has_cancelling: boolean;
}

export interface Constants {
  exercise_count: number;   // 22
  drill_length: number;     // 10
  bank_rows: number;        // 20, the rows a drill draws from
  stored_lines: number;     // 31
  max_digits: number;       // 4, digits an answer slot takes
  judge_pause_ms: number;   // 1000, the pause after a judgement
  banner_ms: number;        // 1500, the start banner
  blink_ms: number;         // 200, the blink of the active answer slot
}

// ---- problems and problem files -------------------------------------------

export interface Answer { seisu: number; bunbo: number; bunsi: number }

// A problem as a drill window shows it. Index k of captions/mon/written is
// the operand label lblmon(k): two-term: whole, denominator, numerator of
// the first operand, then of the second (a whole-number second operand in
// 5); three-term: numerator, denominator of each of the three fractions.
export interface Problem {
  line: string;              // the file's line it was decoded from
  captions: string[];        // 6, as the labels show them ("07" as "7")
  mon: number[];             // 6, the same as numbers
  written: boolean[];        // 6, false where the caption is "0" (label hidden)
  answer: Answer;
  hojo1: number;             // two-term: cancelling factors; three-term: operator codes 0 + 1 - 2 × 3 ÷
  hojo2: number;
  signs: string[];           // the operator signs shown: one for two-term, two for three-term
  spoken: string;            // as a screen reader should say it: 「7ぶんの2 たす 1と7ぶんの3」
}

export interface Finding { line: number; what: string; note: boolean }  // line 0: the file as a whole

export interface ReadResult {
  error: ReadError;
  message: string;           // "" when error is "none"; else the child's message naming the file
  lines: string[];           // the lines read (count of them), line ends removed
  byte_order_mark: boolean;
}

export interface FileCheck {
  usable: boolean;           // a drill can be played from it
  refusal: string;           // "" when usable; else what the drill says (as the desktop's message box)
  findings: Finding[];       // the checker's (mondai_check) findings, ordered by line
}

// ---- judging, mistakes ---------------------------------------------------

export interface Advice { text: string; title: string }
export interface Judgement { correct: boolean; verdict: Verdict; advice: Advice | null }

export interface MistakePattern {
  key: MistakeKey;           // "none", "blank", "not_reduced", ...
  parent_name: string;       // for a parent, a few words
  child_line: string;        // for the child, one line
}

// ---- the drill session ---------------------------------------------------

export interface JudgedAnswer {
  syurui: number;
  position: number;          // 1 to 10
  redo: boolean;
  line: string;
  problem: Problem;
  written: string[];         // 3: whole part, denominator, numerator as entered
  verdict: Verdict;
  mistake: MistakeKey;
  tokuten: number;           // points after this answer
}

// Every method is optional; the session calls it when that happens.
export interface DrillObserver {
  drill_started?(syurui: number): void;
  problem_shown?(position: number, redo: boolean): void;
  help_opened?(command: Command): void;
  answer_judged?(answer: JudgedAnswer): void;
  drill_ended?(how: DrillEnd, score: number): void;  // score = points × 10
}

export interface DrillOptions {
  bytes?: Bytes;             // a teacher's file; absent: the shipped file of the type
  file_name?: string;        // named in a refusal; default the catalogue's ("mon1")
  folder?: string;           // named in a refusal when given
  seed?: number;             // absent or 0: drawn from the random device and the clock
  observer?: DrillObserver;
}

export interface DrillState {
  mondaino: number;          // 0-based position on screen
  tokuten: number;
  phase: Phase;
  caption: string;           // 「第n問」, 「なおし」 during a redo
  started: boolean;
  judging: boolean;
  redo: boolean;
  closed: boolean;
}

export interface Checked {
  locked: boolean;           // a judgement still pauses: beep, nothing judged
  judgement: Judgement;
  mark: number | null;       // index of the point mark earned (0..9)
  mistake: MistakeKey;
}

export type OnceMore = "ignored" | "same_problem" | "previous_problem";

export declare class DrillSession {
  exercise(): Exercise;
  state(): DrillState;
  junban(): number[];                      // the 20-row order
  problem(): Problem;                      // on screen (the first before begin)
  begin(): Problem;
  allows(command: Command): boolean;
  check(written: string[]): Checked;       // 「たしかめる」 with the 3 slots
  advance(): Problem | null;               // after the pause: next problem, or null (the score follows)
  once_more(): OnceMore | null;            // null: refused now
  open_help(command: Command): boolean;    // a hint or tool may open now (the observer hears it)
  end(how: DrillEnd): void;
  ended(): boolean;
  close(): void;
  tokuten(): number;
  score(): number;                         // tokuten × 10
  first_hint(bairitu: number): HintPicture;   // of the problem on screen
  further_hint(bairitu: number): HintPicture;
  delete(): void;
}

export interface MadeDrill { session: DrillSession | null; refusal: string }

export declare class AnswerEntry {
  constructor();
  texts(): string[];                       // 3
  colour(slot: number): "resting" | "highlight";
  kotaeno(): number;                       // the active slot
  tenmetu(): number;
  digit(d: number): void;
  clear_active(): void;
  next_slot(): void;
  choose(slot: number): void;
  blink(): void;
  reset(): void;
  delete(): void;
}

// ---- hint pictures (geometry) -------------------------------------------

export interface StripBox { left: number; top: number; width: number; height: number }  // panel pixels
// clear: the whole strip in `colour`; box: columns x1..x2-1, rows y1..y2-1;
// line: row y1, columns x1..x2-1. Colours are palette indices.
export interface StripOp { kind: "clear" | "box" | "line"; x1: number; y1: number; x2: number; y2: number; colour: number }
export interface StripPicture {
  box: StripBox | null;      // null: the strip stays where it is
  visible: boolean | null;   // null: unchanged
  ops: StripOp[];            // drawn in order over what the strip keeps
}
export interface HintPicture {
  shows: "strips" | "product_form" | null;  // set by the first hint
  strips: StripPicture[];                   // 4: pichinto1..pichinto4
  captions: string[] | null;                // lblhinto(0..3); null: unchanged
}

// ---- layout tables (design units) ----------------------------------------

// A control by its design name (the desktop widget's objectName): its box
// (width, height, left, top) in design units and its font in design points.
export interface LayoutRow {
  name: string; width: number; height: number; left: number; top: number;
  points: number; size: FontSize; face: Face; bold: boolean;
}
export interface LineRow { name: string; x1: number; y1: number; x2: number; y2: number }

export interface ScoreBox { left: number; top: number; width: number; height: number }
export interface ScoreLayout {
  u: number; a: number;
  label1: ScoreBox; label2: ScoreBox; label3: ScoreBox;
  command1: ScoreBox; command2: ScoreBox; command3: ScoreBox; picture: ScoreBox;
  button_points: number; label1_points: number; label2_points: number; label3_points: number;
}

export interface DesignFont { face: Face; bold: boolean; points: number }
export interface ToolControl {
  name: string; part: "number_box" | "label" | "button"; accessible: string;
  box: { left: number; top: number; width: number; height: number };  // twips; width/height 0: see desktop
  font: DesignFont | null; text_colour: Colour; fill: Colour | null; text: string; max_length: number;
  framed: boolean; see_through: boolean; centred: boolean; hidden: boolean; is_default: boolean;
}
export interface ToolWindow {
  name: string; caption: string; inner_width: number; inner_height: number;  // twips
  background: Colour; text_colour: Colour; font: DesignFont | null; controls: ToolControl[];
}

export interface Layouts {
  two_term: { rows: LayoutRow[]; lines: LineRow[]; mark_count: number; mark_width: number; mark_height: number; mark_tops: number[] };
  three_term: { rows: LayoutRow[]; lines: LineRow[] };
  drill_shared: LayoutRow[];               // keypad and tool bar, both drill windows
  bar_thickness: number;                   // the fraction bars (LineRow), pixels at every scale
  drill_framed: string[];                  // the drill windows' boxes with a one-pixel frame ("lblkotae" for lblkotae(0..2))
  menu: { rows: LayoutRow[]; record_button: LayoutRow; teacher_button: LayoutRow;
          goodbye: LayoutRow[] };          // the browser's closing screen, on the menu's grid
  kiroku: LayoutRow[];                     // the record window, 800 × 600 grid
  kiroku_plot: {                           // the record window's plot
    point_units: number; small_point_units: number;  // a point's size, units: few days, many days
    labelled_days: number;                 // the most days drawn with the large points
    line_px: number;                       // the line, pixels at every scale
  };
  class: LayoutRow[];                      // the class window, 800 × 600 grid
  tools: { frmyakusu: ToolWindow; frmkobaisu: ToolWindow; frmkobaisu2: ToolWindow;
           list_right_margin: number;    // twips: a list of no width stops this far from the right edge
           twips_per_inch: number };     // 1440: a box is drawn at the device's pixels per inch over this
}

export interface MenuPlacing { bairitu: number; left: number }

// ---- colours, palette, faces ---------------------------------------------

// A colour as the tables write it (&H00BBGGRR&) and as CSS.
export interface Colour { bgr: number; css: string }   // css "#rrggbb"
export interface Rgb { r: number; g: number; b: number }
export interface FaceNames { face: Face; design: string; stand_ins: string[] }

// ---- the windows' words --------------------------------------------------

export interface KeyText { name: string; caption: string; tip: string; accessible: string }
export interface ToolBarText {
  command: Command; picture: string; picture_tip: string; caption_name: string;
  caption: string; caption_tip: string; accessible: string; function_key: number;  // 1..5: F1..F5
}
// The shape of web/src/core/captions.ts, without its `browser` table (the
// browser's own words are the shell's).
export interface CoreCaptions {
  menu: Record<string, string>;
  drill: Record<string, string>;
  keypad: Record<string, string>;
  tool_bar: { picture: string; caption: string; label: string; key: string; tip: string }[];
  score: Record<string, string>;
  mark_unit: string;
  message_ok: string;                      // the button of a message box the page draws
  refusal_title: string;                   // a message box's title
  pictures: Record<string, string>;        // what a screen reader says, by picture
  kiroku: Record<string, string>;          // the record window's; refused.<reason> for each refusal, moved.<found> for a file set aside
  teacher: Record<string, string>;         // the 先生用 dialog's
  browser: Record<string, string>;         // the closing screen's: goodbye, goodbye_again
}

// ---- the record ----------------------------------------------------------

export interface Migration { version: number; statements: string[] }
export interface RecordSchema {
  latest_version: number;
  mistake_weeks: number;                   // how far back the record window's つまずき looks
  migrations: Migration[];                 // run those above the file's version, each in one transaction
  sqlite: {                                // what the desktop's SQLite record runs besides the steps
    on_connect: string[]; quick_check: string; before_writing: string[]; checkpoint: string;
    read_version: string;                  // one row, one number
    write_version: string[];               // with %1 for the version
    insert_drill: string;                  // uuid, syurui, started_at, day, login, machine, practice
    insert_answer: string;                 // the answer's columns in the table's order
    end_drill: string;                     // ended_at, ending, score, uuid
    read_drills: string;                   // every drill, by its start
    read_answers: string;                  // every answer, by the time it was judged
    read_mistakes: string;                 // since: each mistake's key and count, the most frequent first
    read_mistake_example: string;          // key, since: the latest answer with that mistake
  };
}

// ---- the module ----------------------------------------------------------

export interface BunsuCore {
  constants(): Constants;
  catalogue(): Exercise[];                 // 22, in syurui order
  exercise(syurui: number): Exercise | null;

  // problem files
  shipped_file_names(): string[];          // the 22 of the catalogue: "mon1", ...
  shipped_file(name: string): Uint8Array | null;   // its bytes, embedded in the module
  read_problem_bytes(bytes: Bytes, file_name: string, folder?: string): ReadResult;
  check_problem_bytes(syurui: number, bytes: Bytes, file_name: string, folder?: string): FileCheck;
  decode_problem(line: string, syurui: number): Problem;

  // a drill
  make_drill(syurui: number, options?: DrillOptions): MadeDrill;
  AnswerEntry: typeof AnswerEntry;
  DrillSession: typeof DrillSession;       // made only through make_drill

  // judging, advice, mistakes
  saiten(written: string[], correct: Answer): Judgement;
  mistake_patterns(): MistakePattern[];    // none and blank first, then the table in the order tried
  classify_mistake(syurui: number, line: string, judged_right: boolean, written: string[]): MistakeKey;

  // hints
  first_hint(syurui: number, line: string, bairitu: number): HintPicture | null;  // null: no such type
  further_hint(syurui: number, line: string, bairitu: number): HintPicture | null;
  kakeru_hinto(line: string): string[];    // three-term × ÷: lblhinto(0..5)

  // number tools
  yakusu_hyoji(first: string, second: string): { first: string; second: string };
  koyakusu_hyoji(first: string, second: string): string;
  baisu_hyoji(first: string, second: string): { first: string; second: string; least: string };
  baisu3_hyoji(denominators: string[]): string[];  // 3 captions -> 3 lines

  // the problem maker
  make_problems(syurui: number, options?: { count?: number; seed?: number; max_denominator?: number }):
    { lines: string[]; text: string; error: string };  // text: the file, CR LF line ends

  // numbers and scaling
  half_width(text: string): string;
  drill_factor(inner_height: number): number;       // the drill windows' bairitu
  scaled_px(factor: number, design: number): number;
  bar_box(factor: number, line: LineRow): { left: number; top: number; width: number; height: number };  // a fraction bar in pixels
  menu_placing(inner_width: number, inner_height: number): MenuPlacing;
  kiroku_factor(width: number, height: number): number;
  score_layout(inner_width: number, inner_height: number): ScoreLayout;

  // tables
  layouts(): Layouts;
  palette(): Rgb[];                        // 16
  palette_index(): Record<"black" | "green" | "grey" | "light_blue" | "light_red" | "yellow", number>;
  colours(): Record<string, Record<string, Colour>>;  // per window: see facade.md
  texts(): Record<"menu" | "drill" | "score", Record<string, string>>;  // by design name, "title" the window's
  keypad_texts(): KeyText[];               // cmdnaosi, cmdtugi, cmdtasikame
  tool_bar_texts(): ToolBarText[];         // left to right
  captions(): CoreCaptions;
  faces(): FaceNames[];                    // gothic, pgothic, mincho
  system_stand_ins(): string[];

  // the record
  record_schema(): RecordSchema;
  // つまずき's example of a mistake from an answer's row of the record (its
  // problem, written_* and correct_* columns): 「問題 → 書いた答え（正しくは …）」
  mistake_example(answer: Record<string, unknown>): string;
}

export interface CoreOptions {
  wasmBinary?: ArrayBuffer | Uint8Array;   // node: the bytes of bunsu_core.wasm
  locateFile?(path: string, prefix: string): string;
}

export default function createBunsuCore(options?: CoreOptions): Promise<BunsuCore>;
