// SPDX-License-Identifier: GPL-3.0-or-later
// The core as the browser's shell sees it: embind bindings over the plain
// floors, every value handed over as plain JavaScript data (bunsu_core.d.ts
// gives the shapes). Nothing here decides anything; it only translates.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "bank/catalogue.h"
#include "bank/problem_check.h"
#include "bank/problem_file.h"
#include "bank/problem_line.h"
#include "bank/problem_maker.h"
#include "base/fonts.h"
#include "base/numbers.h"
#include "base/palette.h"
#include "layout/class_layout.h"
#include "layout/drill3_layout.h"
#include "layout/drill_layout.h"
#include "layout/kiroku_layout.h"
#include "layout/menu_layout.h"
#include "layout/score_layout.h"
#include "layout/shared_layout.h"
#include "layout/tool_windows.h"
#include "layout/window_colours.h"
#include "layout/window_texts.h"
#include "rules/answer_entry.h"
#include "rules/drill_review.h"
#include "rules/drill_session.h"
#include "rules/hint_picture.h"
#include "rules/judging.h"
#include "rules/mistake_patterns.h"
#include "rules/record_sql.h"
#include "rules/spoken_problem.h"
#include "rules/three_term_hint.h"
#include "rules/tool_texts.h"
#include "web/shipped_files.h"

namespace bunsu {
namespace {

using emscripten::val;

// ---- names of the enums, as the .d.ts spells them -----------------------

template <typename E, std::size_t N>
struct Names {
  // An enumerator's value is its index here: the call operator indexes with the cast value,
  // unchecked, and parse() casts the index back. The lists below must therefore follow the order
  // of their enums. The Operation with value 2, for instance, is spelled "mul", and parsing "mul"
  // gives value 2 again.
  std::array<std::string_view, N> names;
  std::string_view operator()(E e) const { return names[static_cast<std::size_t>(e)]; }
  std::optional<E> parse(std::string_view s) const {
    for (std::size_t i = 0; i < N; ++i)
      if (names[i] == s) return static_cast<E>(i);
    // An unknown spelling gives no value rather than a default, so WebDrill can answer false or
    // ignore the call when a script passes a name that isn't in the list.
    return std::nullopt;
  }
};

constexpr Names<Operation, 6> operation_names{{"add", "sub", "mul", "div", "three_add_sub", "three_mul_div"}};
constexpr Names<OperandKind, 5> operand_names{{"none", "proper", "mixed", "mixed_or_whole", "whole_number"}};
constexpr Names<Denominators, 3> denominator_names{{"any", "same", "different"}};
constexpr Names<Reducing, 3> reducing_names{{"any", "never", "always"}};
constexpr Names<AnswerClass, 4> answer_names{{"any", "below_one", "whole_and_fraction", "has_fraction"}};
constexpr Names<HintFamily, 5> hint_names{
    {"same_strips", "different_strips", "product_form", "multiples_window", "three_product"}};
constexpr Names<StripLayout, 4> strip_names{{"none", "three_strip", "carry", "borrow"}};
// The length comes from command_count, so the array grows with the enum. A name has to be added
// with each new command, because std::array fills the places left over with empty views instead of
// failing to compile.
constexpr Names<Command, command_count> command_names{
    {"first_hint", "further_hint", "once_more", "back_to_menu", "end", "divisors", "multiples"}};
constexpr Names<Phase, 5> phase_names{{"banner", "open", "pausing", "redo", "closed"}};
constexpr Names<DrillEnd, 4> end_names{{"finished", "back_to_menu", "ended", "closed"}};
constexpr Names<Verdict, 5> verdict_names{{"right", "not_reduced", "improper", "whole_number", "wrong"}};
constexpr Names<ReadError, 11> read_error_names{{"none", "missing", "unreadable", "empty", "not_text", "utf16",
                                                 "unknown_encoding", "lone_cr", "too_large", "folder", "not_a_file"}};
constexpr Names<Face, 4> face_names{{"gothic", "pgothic", "mincho", "system"}};
constexpr Names<FontSize, 3> font_size_names{{"none", "scaled", "fixed"}};
constexpr Names<ToolPart, 3> tool_part_names{{"number_box", "label", "button"}};
constexpr Names<DrillState::OnceMore, 3> once_more_names{{"ignored", "same_problem", "previous_problem"}};

// These pin the last enumerator of four enums to the last index of their lists. Inserting or
// removing an enumerator before it breaks the build; swapping two in the middle doesn't, so the
// order of a list still has to be compared with its enum by hand.
static_assert(static_cast<int>(Operation::three_mul_div) == 5 && static_cast<int>(ReadError::not_a_file) == 10);
static_assert(static_cast<int>(Verdict::wrong) == 4 && static_cast<int>(DrillEnd::closed) == 3);

// Goes through std::string because that is the type embind turns into a JavaScript string, reading
// the bytes as UTF-8. The characters are copied, so the view needn't outlive the call.
val text(std::string_view s) { return val(std::string(s)); }

template <typename T, typename F>
val array_of(const T& items, F&& each) {
  // Indices run from 0 in the container's order, and an empty container gives an empty array, not
  // null. The callback may return anything that val::set accepts, so callers use it for plain
  // numbers as well as for nested objects.
  val out = val::array();
  int i = 0;
  for (const auto& item : items) out.set(i++, each(item));
  return out;
}

val strings(const auto& items) {
  return array_of(items, [](const auto& s) { return text(s); });
}

// The bytes of a file: a Uint8Array (or ArrayBuffer), or a string whose
// characters stand for bytes 0 to 255.
std::string bytes_of(const val& v) {
  // An absent value counts as zero bytes, the same result as an empty array or an empty string.
  if (v.isUndefined() || v.isNull()) return {};
  if (v.typeOf().as<std::string>() == "string") {
    const int n = v["length"].as<int>();
    std::string out(static_cast<std::size_t>(n), '\0');
    // Keeps the low byte of each character code. That suits a string holding one byte per
    // character; text that is already decoded loses data, as a code of 0x3042 would be stored as
    // 0x42.
    for (int i = 0; i < n; ++i)
      out[static_cast<std::size_t>(i)] = static_cast<char>(v.call<int>("charCodeAt", i) & 0xFF);
    return out;
  }
  // A Uint8Array is used as it is. Anything else goes through the Uint8Array constructor, which
  // for an ArrayBuffer makes a view of the whole buffer and copies nothing.
  const val array = v.instanceof (val::global("Uint8Array")) ? v : val::global("Uint8Array").new_(v);
  const std::size_t n = array["length"].as<std::size_t>();
  std::string out(n, '\0');
  // The memory view exposes the string's own storage to JavaScript, so set() fills it in one copy
  // instead of one call per byte. Such a view must be used at once and not kept, because growing
  // the WebAssembly memory detaches it.
  if (n > 0)
    val(emscripten::typed_memory_view(n, reinterpret_cast<unsigned char*>(out.data()))).call<void>("set", array);
  return out;
}

val uint8_array(std::string_view bytes) {
  // Constructing a Uint8Array from another typed array copies it. Without this the caller would
  // hold a window onto the module's memory, which can be detached when that memory grows.
  return val::global("Uint8Array")
      .new_(val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data()))));
}

std::string string_or(const val& options, const char* key, std::string fallback) {
  if (options.isUndefined() || options.isNull()) return fallback;
  const val v = options[key];
  // Undefined and null both mean "not given". An empty string counts as given and is returned, so
  // a caller can pass one on purpose in place of the fallback.
  return v.isUndefined() || v.isNull() ? fallback : v.as<std::string>();
}

double number_or(const val& options, const char* key, double fallback) {
  if (options.isUndefined() || options.isNull()) return fallback;
  const val v = options[key];
  // As in string_or(), only undefined and null bring the fallback; a 0 is a value of its own. The
  // result is a double, which callers cast to the type they need.
  return v.isUndefined() || v.isNull() ? fallback : v.as<double>();
}

std::array<std::string, 3> three_strings(const val& v) {
  std::array<std::string, 3> out;
  if (v.isUndefined() || v.isNull()) return out;
  const int n = v["length"].as<int>();
  // The result has three places whatever comes in: short arrays and null items leave empty
  // strings, and further items are ignored. For example, ["1", null, "3", "4"] becomes "1", "",
  // "3".
  for (int i = 0; i < 3 && i < n; ++i) {
    const val item = v[i];
    if (!item.isUndefined() && !item.isNull()) out[static_cast<std::size_t>(i)] = item.as<std::string>();
  }
  return out;
}

// ---- the catalogue and problems -------------------------------------------

val exercise_val(int syurui) {
  const std::optional<Exercise> e = exercise(syurui);
  // A number without an exercise gives null, so the shell has to test the result before reading
  // its fields.
  if (!e) return val::null();
  val out = val::object();
  out.set("syurui", syurui);
  out.set("menu_text", text(e->menu_text));
  out.set("file", text(e->file));
  out.set("operation", text(operation_names(e->operation)));
  out.set("first", text(operand_names(e->first)));
  out.set("second", text(operand_names(e->second)));
  out.set("denominators", text(denominator_names(e->denominators)));
  out.set("reducing", text(reducing_names(e->reducing)));
  out.set("answer", text(answer_names(e->answer)));
  out.set("hint", text(hint_names(e->hint)));
  out.set("strips", text(strip_names(e->strips)));
  out.set("screen", text(drill_screen(syurui) == Screen::three_term ? "three_term" : "two_term"));
  out.set("sign", text(operation_sign(e->operation)));
  out.set("second_is_whole", second_is_whole(syurui));
  out.set("has_cancelling", has_cancelling(syurui));
  return out;
}

val catalogue_val() {
  val out = val::array();
  // The array index is the exercise's syurui, so the shell can look an exercise up by position.
  for (int i = 0; i < exercise_count; ++i) out.set(i, exercise_val(i));
  return out;
}

val constants_val() {
  val out = val::object();
  out.set("exercise_count", exercise_count);
  out.set("drill_length", drill_length);
  out.set("bank_rows", bank_rows);
  out.set("stored_lines", stored_lines);
  out.set("max_digits", static_cast<int>(AnswerEntry::max_digits));
  out.set("judge_pause_ms", drill_pause_ms);
  out.set("banner_ms", drill_banner_ms);
  out.set("blink_ms", drill_blink_ms);
  return out;
}

val answer_val(const Answer& a) {
  val out = val::object();
  out.set("seisu", a.seisu);
  out.set("bunbo", a.bunbo);
  out.set("bunsi", a.bunsi);
  return out;
}

Answer answer_from(const val& v) {
  const auto part = [&](const char* key) {
    const val p = v[key];
    return static_cast<std::int16_t>(p.isUndefined() || p.isNull() ? 0 : p.as<int>());
  };
  // The order is that of Answer's fields: seisu, bunbo, bunsi. It isn't the order in which a mixed
  // number is usually read, so a swap here would still compile and give the wrong fraction. Parts
  // that are absent have become 0.
  return {part("seisu"), part("bunbo"), part("bunsi")};
}

val problem_val(const Problem& p, std::string_view line, int syurui) {
  val out = val::object();
  // The line comes from the caller, which has the original row at hand, so the shell receives the
  // text together with what was decoded from it.
  out.set("line", text(line));
  out.set("captions", strings(p.captions));
  out.set("mon", array_of(p.mon, [](std::int16_t m) { return val(m); }));
  out.set("written", array_of(p.written, [](bool w) { return val(w); }));
  out.set("answer", answer_val(p.answer));
  out.set("hojo1", p.hojo1);
  out.set("hojo2", p.hojo2);
  val signs = val::array();
  // A three-term problem carries its own two operators, in hojo1 and hojo2, while any other has
  // the single sign of its exercise. The array thus has two entries or one, and none when syurui
  // names no exercise.
  if (const std::optional<Exercise> e = exercise(syurui)) {
    if (is_three_term(e->operation)) {
      signs.set(0, text(operator_sign(p.hojo1)));
      signs.set(1, text(operator_sign(p.hojo2)));
    } else {
      signs.set(0, text(operation_sign(e->operation)));
    }
  }
  out.set("signs", signs);
  out.set("spoken", spoken_problem(p, syurui));
  return out;
}

val decode_problem_val(const std::string& line, int syurui) {
  // The same string is decoded and echoed as the problem's line, so the shell can pass that field
  // back to the functions here that take a line.
  return problem_val(decode_problem(line, syurui), line, syurui);
}

val finding_val(const Finding& f) {
  val out = val::object();
  out.set("line", f.line);
  out.set("what", f.what);
  out.set("note", f.note);
  return out;
}

ReadResult read_bytes(const std::string& bytes) {
  const FileHead head = file_head_of(bytes);
  return read_problem_bytes(head.bytes, head.cut);
}

std::string folder_of(const val& folder) {
  return folder.isUndefined() || folder.isNull() ? std::string() : folder.as<std::string>();
}

val shipped_file_names() {
  return array_of(shipped_files, [](const ShippedFile& f) { return text(f.name); });
}

val shipped_file_val(const std::string& name) {
  const std::optional<std::string_view> bytes = shipped_file(name);
  // Null stands for a name that isn't among the shipped files, which keeps it apart from a file of
  // zero bytes.
  return bytes ? uint8_array(*bytes) : val::null();
}

val read_problem_bytes_val(const val& bytes, const std::string& file_name, const val& folder) {
  const ReadResult read = read_bytes(bytes_of(bytes));
  val out = val::object();
  out.set("error", text(read_error_names(read.error)));
  out.set("message",
          read.error == ReadError::none ? std::string() : read_error_message(read.error, file_name, folder_of(folder)));
  val lines = val::array();
  // The second bound keeps the index inside the array of rows, which holds stored_lines strings,
  // even if the count were larger. Only the counted rows go out, not the unused ones behind them.
  for (int i = 0; i < read.problems.count && i < stored_lines; ++i)
    lines.set(i, read.problems.lines[static_cast<std::size_t>(i)]);
  out.set("lines", lines);
  out.set("byte_order_mark", read.byte_order_mark);
  return out;
}

// What the drill would say of the file, or nothing when it can be played.
std::optional<std::string> refusal_of(int syurui, const ReadResult& read, const std::string& file_name,
                                      const std::string& folder) {
  // The order of the tests decides the message. An unknown exercise is reported as a missing file,
  // then comes a failed read, and only a file that was read has its lines checked, since the rows
  // mean nothing after a read error. The first failure found is the one returned.
  if (!exercise(syurui)) return read_error_message(ReadError::missing, file_name, folder);
  if (read.error != ReadError::none) return read_error_message(read.error, file_name, folder);
  if (const std::optional<Finding> unusable = first_unusable_line(syurui, read.problems))
    return unusable_line_message(file_name, *unusable, folder);
  return std::nullopt;
}

val check_problem_bytes_val(int syurui, const val& bytes, const std::string& file_name, const val& folder) {
  const std::string raw = bytes_of(bytes);
  const std::optional<std::string> refusal = refusal_of(syurui, read_bytes(raw), file_name, folder_of(folder));
  val out = val::object();
  out.set("usable", !refusal.has_value());
  out.set("refusal", refusal.value_or(std::string()));
  // The findings are worked out from the raw bytes on their own, not from the refusal. They are
  // therefore reported for a refused file as well as for a usable one, while the refusal names a
  // single reason.
  out.set("findings", array_of(check_problem_bytes(syurui, raw), finding_val));
  return out;
}

// ---- judging and mistakes -----------------------------------------------

val judgement_val(const Judgement& j) {
  val out = val::object();
  out.set("correct", j.correct);
  out.set("verdict", text(verdict_names(j.verdict)));
  // The key is set either way, with null for no advice, so the shell can test one field instead of
  // asking whether it exists.
  if (j.advice) {
    val advice = val::object();
    advice.set("text", j.advice->text);
    advice.set("title", j.advice->title);
    out.set("advice", advice);
  } else {
    out.set("advice", val::null());
  }
  return out;
}

val saiten_val(const val& written, const val& correct) {
  // Judges without a drill: the written parts arrive as text and the right answer as an object,
  // and no session state is touched. Missing written parts are judged as empty strings.
  return judgement_val(saiten(three_strings(written), answer_from(correct)));
}

val pattern_val(const MistakePattern& p) {
  val out = val::object();
  out.set("key", text(p.key));
  out.set("parent_name", text(p.parent_name));
  out.set("child_line", text(p.child_line));
  return out;
}

val mistake_patterns_val() {
  val out = val::array();
  // The two outcomes that pattern_of() supplies here take places 0 and 1, and the table follows
  // from place 2. The shell should find an entry by its key, not by its index in mistake_patterns.
  out.set(0, pattern_val(pattern_of(Mistake::none)));
  out.set(1, pattern_val(pattern_of(Mistake::blank)));
  int i = 2;
  for (const MistakePattern& p : mistake_patterns) out.set(i++, pattern_val(p));
  return out;
}

std::string_view mistake_key(int syurui, const Problem& problem, bool right, const std::array<std::string, 3>& w) {
  // The three written parts go in by position, in the order three_strings() kept them. Both the
  // stateless call and the drill come through here, so one answer gets the same key by either way.
  return pattern_of(classify_mistake(syurui, problem, right, w[0], w[1], w[2])).key;
}

std::string classify_mistake_val(int syurui, const std::string& line, bool judged_right, const val& written) {
  // The key is copied into a std::string, the type embind can return as a JavaScript string.
  return std::string(mistake_key(syurui, decode_problem(line, syurui), judged_right, three_strings(written)));
}

// ---- hints ----------------------------------------------------------------

val hint_val(const HintPicture& h) {
  val out = val::object();
  // Each optional part of a picture becomes null when it has no value: what it shows, a strip's
  // box, a strip's visibility and the captions. The shell has to keep null apart from an empty
  // array or false.
  if (h.shows)
    out.set("shows", text(*h.shows == PanelContent::strips ? "strips" : "product_form"));
  else
    out.set("shows", val::null());
  out.set("strips", array_of(h.strips, [](const StripPicture& s) {
            val strip = val::object();
            if (s.box) {
              val box = val::object();
              box.set("left", s.box->left);
              box.set("top", s.box->top);
              box.set("width", s.box->width);
              box.set("height", s.box->height);
              strip.set("box", box);
            } else {
              strip.set("box", val::null());
            }
            // Three states leave here: true, false, and null when the picture says nothing about
            // visibility. Testing it for truth alone in JavaScript would merge the last two.
            strip.set("visible", s.visible ? val(*s.visible) : val::null());
            strip.set("ops", array_of(s.ops, [](const StripOp& op) {
                        val o = val::object();
                        // Indexed by the cast kind, so these spellings must stay in the order of
                        // the operation's enumerators, as with the lists at the top.
                        constexpr std::array<std::string_view, 3> kinds{"clear", "box", "line"};
                        o.set("kind", text(kinds[static_cast<std::size_t>(op.kind)]));
                        o.set("x1", op.x1);
                        o.set("y1", op.y1);
                        o.set("x2", op.x2);
                        o.set("y2", op.y2);
                        o.set("colour", static_cast<int>(op.colour));
                        return o;
                      }));
            return strip;
          }));
  out.set("captions", h.captions ? strings(*h.captions) : val::null());
  return out;
}

val first_hint_val(int syurui, const std::string& line, float bairitu) {
  const std::optional<Exercise> e = exercise(syurui);
  // The exercise is needed for the drawing as well as the decoding, so an unknown one gives null
  // before the line is looked at. WebDrill needs no such test, because its session supplies the
  // exercise.
  if (!e) return val::null();
  return hint_val(first_hint(decode_problem(line, syurui), bairitu, *e));
}

val further_hint_val(int syurui, const std::string& line, float bairitu) {
  const std::optional<Exercise> e = exercise(syurui);
  if (!e) return val::null();
  return hint_val(further_hint(decode_problem(line, syurui), bairitu, *e));
}

// Decodes the line as three terms without asking for an exercise, so the caller has to make sure
// that it comes from a three-term drill.
val kakeru_hinto_val(const std::string& line) { return strings(kakeru_hinto(decode_three_term(line))); }

// ---- number tools ---------------------------------------------------------

val yakusu_val(const std::string& a, const std::string& b) {
  // The numbers stay text, as in the desktop's divisor window, which hands its boxes' contents to
  // this same function. Both shells therefore show the same words for the same input.
  const DivisorLines lines = yakusu_hyoji(a, b);
  val out = val::object();
  out.set("first", lines.first);
  out.set("second", lines.second);
  return out;
}

std::string koyakusu_val(const std::string& a, const std::string& b) { return koyakusu_hyoji(a, b); }

val baisu_val(const std::string& a, const std::string& b) {
  const MultipleLines lines = baisu_hyoji(a, b);
  val out = val::object();
  out.set("first", lines.first);
  out.set("second", lines.second);
  out.set("least", lines.least);
  return out;
}

val baisu3_val(const val& denominators) {
  const std::array<std::string, 3> d = three_strings(denominators);
  // Fewer than three denominators leave the rest as empty strings, so the core still gets three
  // arguments.
  return strings(baisu3_hyoji({d[0], d[1], d[2]}));
}

// ---- the problem maker ----------------------------------------------------

val make_problems_val(int syurui, const val& options) {
  MakeOptions o;
  // The defaults of MakeOptions serve as the fallbacks, so they are written down in one place and
  // the shell needn't know them. Numbers arrive as doubles, and the cast drops any fraction: a
  // count of 12.9 becomes 12.
  o.count = static_cast<int>(number_or(options, "count", o.count));
  // The seed travels as a double, which holds each whole number exactly only up to 2 to the power
  // 53. Larger seeds may be rounded on the way, and two neighbouring ones can then give the same
  // problems.
  o.seed = static_cast<std::uint64_t>(number_or(options, "seed", static_cast<double>(o.seed)));
  o.max_denominator = static_cast<int>(number_or(options, "max_denominator", o.max_denominator));
  const MadeProblems made = make_problems(syurui, o);
  val out = val::object();
  out.set("lines", strings(made.lines));
  // The file's text is put together only when the maker reports no error, and is empty otherwise.
  // The shell should look at the error first, since the lines are passed on in both cases.
  out.set("text", made.error.empty() ? problem_file_text(made.lines) : std::string());
  out.set("error", made.error);
  return out;
}

// ---- layout tables ---------------------------------------------------------

val row_val(const LayoutRow& r) {
  val out = val::object();
  // The numbers go out unscaled, as the table holds them. Converting them to pixels is a separate
  // step, for which scaled_px and drill_factor are bound below.
  out.set("name", text(r.name));
  out.set("width", r.width);
  out.set("height", r.height);
  out.set("left", r.left);
  out.set("top", r.top);
  out.set("points", r.points);
  out.set("size", text(font_size_names(r.size)));
  out.set("face", text(face_names(r.face)));
  out.set("bold", r.bold);
  return out;
}

val rows_val(const auto& rows) { return array_of(rows, row_val); }

val lines_val(const auto& lines) {
  return array_of(lines, [](const LineRow& l) {
    val out = val::object();
    out.set("name", text(l.name));
    out.set("x1", l.x1);
    out.set("y1", l.y1);
    out.set("x2", l.x2);
    out.set("y2", l.y2);
    return out;
  });
}

val colour_val(std::uint32_t bgr) {
  const Rgb rgb = rgb_of(bgr);
  constexpr char hex[] = "0123456789abcdef";
  std::string css = "#";
  for (std::uint8_t c : {rgb.r, rgb.g, rgb.b}) {
    // Two hex digits for each part, high half first, so that small values keep their leading zero.
    // Red 255, green 128 and blue 5 give "#ff8005".
    css += hex[c >> 4];
    css += hex[c & 0x0F];
  }
  val out = val::object();
  out.set("bgr", bgr);
  out.set("css", css);
  return out;
}

val design_font_val(const std::optional<DesignFont>& f) {
  if (!f) return val::null();
  val out = val::object();
  out.set("face", text(face_names(f->face)));
  out.set("bold", f->bold);
  out.set("points", f->points);
  return out;
}

val tool_window_val(const ToolWindow& w) {
  val out = val::object();
  out.set("name", text(w.name));
  out.set("caption", text(w.caption));
  out.set("inner_width", w.inner_width);
  out.set("inner_height", w.inner_height);
  out.set("background", colour_val(w.background));
  out.set("text_colour", colour_val(w.text_colour));
  out.set("font", design_font_val(w.font));
  out.set("controls", array_of(w.controls, [](const ToolControl& c) {
            val control = val::object();
            control.set("name", text(c.name));
            control.set("part", text(tool_part_names(c.part)));
            control.set("accessible", text(c.accessible));
            val box = val::object();
            box.set("left", c.box.left);
            box.set("top", c.box.top);
            box.set("width", c.box.width);
            box.set("height", c.box.height);
            control.set("box", box);
            // Null means that the design gives the control no font of its own. The desktop leaves
            // such a control with the font of its window, and the browser has to do the same to
            // look alike.
            control.set("font", design_font_val(c.font));
            control.set("text_colour", colour_val(c.text_colour));
            // Null is not the same as transparent. The desktop's ToolDialog::make() falls back to
            // the window's background here, and turns the filling off only for a see-through
            // label.
            control.set("fill", c.fill ? colour_val(*c.fill) : val::null());
            control.set("text", text(c.text));
            control.set("max_length", c.max_length);
            control.set("framed", c.framed);
            control.set("see_through", c.see_through);
            control.set("centred", c.centred);
            control.set("hidden", c.hidden);
            control.set("is_default", c.is_default);
            return control;
          }));
  return out;
}

val layouts_val() {
  val out = val::object();
  val two = val::object();
  two.set("rows", rows_val(two_term::layout));
  two.set("lines", lines_val(two_term::lines));
  two.set("mark_count", two_term::mark_count);
  two.set("mark_width", two_term::mark_width);
  two.set("mark_height", two_term::mark_height);
  val tops = val::array();
  // The tops are worked out here, one for each mark, so the browser doesn't need a copy of the
  // formula that spaces them.
  for (int i = 0; i < two_term::mark_count; ++i) tops.set(i, two_term::mark_top(i));
  two.set("mark_tops", tops);
  out.set("two_term", two);
  val three = val::object();
  three.set("rows", rows_val(three_term::layout));
  three.set("lines", lines_val(three_term::lines));
  out.set("three_term", three);
  out.set("drill_shared", rows_val(drill_shared_layout));
  out.set("bar_thickness", bar_thickness);
  out.set("drill_framed", array_of(drill_framed, [](std::string_view n) { return text(n); }));
  val menu = val::object();
  menu.set("rows", rows_val(menu_layout));
  menu.set("record_button", row_val(record_button_row));
  menu.set("teacher_button", row_val(teacher_button_row));
  menu.set("goodbye", rows_val(goodbye_layout));
  out.set("menu", menu);
  out.set("kiroku", rows_val(kiroku_layout));
  val plot = val::object();
  plot.set("point_units", plot_point_units);
  plot.set("small_point_units", plot_small_point_units);
  plot.set("labelled_days", plot_labelled_days);
  plot.set("line_px", plot_line_px);
  out.set("kiroku_plot", plot);
  out.set("class", rows_val(class_layout));
  val tools = val::object();
  tools.set("frmyakusu", tool_window_val(tool_design::frmyakusu));
  tools.set("frmkobaisu", tool_window_val(tool_design::frmkobaisu));
  tools.set("frmkobaisu2", tool_window_val(tool_design::frmkobaisu2));
  // Needed with the controls above: a box of width 0 ends at the window's inner width less this
  // margin, as DesignLayout::right_of() works it out on the desktop.
  tools.set("list_right_margin", tool_design::list_right_margin);
  tools.set("twips_per_inch", tool_design::twips_per_inch);
  out.set("tools", tools);
  return out;
}

val menu_placing_val(int width, int height) {
  const MenuPlacing p = menu_placing(width, height);
  val out = val::object();
  out.set("bairitu", p.bairitu);
  out.set("left", p.left);
  return out;
}

// A box of the core's, as the shell places it.
template <class Box>
val box_val(const Box& b) {
  // Takes any type with these four members, so the score window's boxes and the one from bar_box()
  // share it, whatever number type they hold.
  val out = val::object();
  out.set("left", b.left);
  out.set("top", b.top);
  out.set("width", b.width);
  out.set("height", b.height);
  return out;
}

val score_layout_val(float width, float height) {
  const ScoreLayout s = score_layout(width, height);
  val out = val::object();
  out.set("u", s.u);
  out.set("a", s.a);
  out.set("label1", box_val(s.label1));
  out.set("label2", box_val(s.label2));
  out.set("label3", box_val(s.label3));
  out.set("command1", box_val(s.command1));
  out.set("command2", box_val(s.command2));
  out.set("command3", box_val(s.command3));
  out.set("picture", box_val(s.picture));
  out.set("button_points", s.button_points);
  out.set("label1_points", s.label1_points);
  out.set("label2_points", s.label2_points);
  out.set("label3_points", s.label3_points);
  return out;
}

// ---- looks ----------------------------------------------------------------

val palette_val() {
  return array_of(palette, [](const Rgb& c) {
    val out = val::object();
    out.set("r", c.r);
    out.set("g", c.g);
    out.set("b", c.b);
    return out;
  });
}

val palette_index_val() {
  val out = val::object();
  out.set("black", palette_index::black);
  out.set("green", palette_index::green);
  out.set("grey", palette_index::grey);
  out.set("light_blue", palette_index::light_blue);
  out.set("light_red", palette_index::light_red);
  out.set("yellow", palette_index::yellow);
  return out;
}

val colours_val() {
  val out = val::object();
  for (const window_colours::WindowColours& w : window_colours::all) {
    val named = val::object();
    // Keys are copied to std::string before they are set. Within a window each name must be
    // unique, as setting a key again replaces the earlier colour without a word.
    for (const NamedColour& c : w.colours) named.set(std::string(c.name), colour_val(c.bgr));
    out.set(std::string(w.window), named);
  }
  return out;
}

val texts_val() {
  val out = val::object();
  for (const window_texts::WindowTexts& w : window_texts::all) {
    val named = val::object();
    // The same two levels as in colours_val(): first the window, then the name. The shell can thus
    // use one window and control name for both its text and its colour, where the tables hold
    // both.
    for (const NamedText& t : w.texts) named.set(std::string(t.name), text(t.text));
    out.set(std::string(w.window), named);
  }
  return out;
}

val keypad_val() {
  return array_of(window_texts::keypad, [](const window_texts::KeyText& k) {
    val out = val::object();
    out.set("name", text(k.name));
    out.set("caption", text(k.caption));
    out.set("tip", text(k.tip));
    out.set("accessible", text(k.accessible));
    return out;
  });
}

val tool_bar_val() {
  return array_of(window_texts::tool_bar, [](const window_texts::ToolBarText& t) {
    val out = val::object();
    // Spelled as allows() and open_help() parse it, so the shell can hand the string straight back
    // when a picture is clicked. A change to the spelling in command_names reaches both directions
    // at once.
    out.set("command", text(command_names(t.command)));
    out.set("picture", text(t.picture));
    out.set("picture_tip", text(t.picture_tip));
    out.set("caption_name", text(t.caption_name));
    out.set("caption", text(t.caption));
    out.set("caption_tip", text(t.caption_tip));
    out.set("accessible", text(t.accessible));
    out.set("function_key", t.function_key);
    return out;
  });
}

// The same words in the shape the browser's shell reads them in
// (web/src/core/captions.ts).
val captions_val() {
  // Flattens one window's rows into an object from name to text. Each call makes a new object, so
  // the entries added to the drill and record tables below don't show up anywhere else.
  const auto table = [](const auto& rows) {
    val out = val::object();
    for (const NamedText& t : rows) out.set(std::string(t.name), text(t.text));
    return out;
  };
  val out = val::object();
  out.set("menu", table(window_texts::menu));
  val drill = table(window_texts::drill);
  // Both signs take their words from the one entry lblkakeru, so the table keeps a single text for
  // the pair. The plain key stays in the object too.
  drill.set("lblkakeru1", text(text_named(window_texts::drill, "lblkakeru")));
  drill.set("lblkakeru2", text(text_named(window_texts::drill, "lblkakeru")));
  out.set("drill", drill);
  val keypad = val::object();
  for (const window_texts::KeyText& k : window_texts::keypad) keypad.set(std::string(k.name), text(k.caption));
  out.set("keypad", keypad);
  out.set("tool_bar", array_of(window_texts::tool_bar, [](const window_texts::ToolBarText& t) {
            val row = val::object();
            row.set("picture", text(t.picture));
            row.set("caption", text(t.caption));
            row.set("label", text(t.caption_name));
            // A function key number of 3 becomes "F3". tool_bar_val() gives the bare number
            // instead, so the two shapes can't be swapped for one another.
            row.set("key", "F" + std::to_string(t.function_key));
            row.set("tip", text(t.picture_tip));
            return row;
          }));
  out.set("score", table(window_texts::score));
  out.set("mark_unit", text(text_named(window_texts::drill, "mark_unit")));
  out.set("message_ok", text(text_named(window_texts::message, "ok")));
  out.set("refusal_title", text(text_named(window_texts::message, "title")));
  out.set("pictures", table(window_texts::pictures));
  // The desktop's record window words, the browser's own over them.
  val kiroku = table(window_texts::kiroku);
  // Runs after the desktop's words are in, since setting an existing key replaces it. Done the
  // other way round, the desktop's wording would win wherever both tables use the same name.
  for (const NamedText& t : window_texts::kiroku_web) kiroku.set(std::string(t.name), text(t.text));
  // The column heads get short keys in place of the dotted ones. They are read from the desktop's
  // table and not from the merged object, so a browser text under a dotted name wouldn't change
  // them.
  kiroku.set("col_type", text(text_named(window_texts::kiroku, "tblsyurui.type")));
  kiroku.set("col_count", text(text_named(window_texts::kiroku, "tblsyurui.count")));
  kiroku.set("col_best", text(text_named(window_texts::kiroku, "tblsyurui.best")));
  kiroku.set("col_last", text(text_named(window_texts::kiroku, "tblsyurui.last")));
  out.set("kiroku", kiroku);
  out.set("teacher", table(window_texts::teacher_web));
  out.set("browser", table(window_texts::goodbye_web));
  return out;
}

val faces_val() {
  return array_of(design_faces, [](const FaceNames& f) {
    val out = val::object();
    out.set("face", text(face_names(f.face)));
    out.set("design", text(f.design));
    out.set("stand_ins", strings(f.stand_ins));
    return out;
  });
}

val system_stand_ins_val() { return strings(system_stand_ins); }

// ---- the record's schema ---------------------------------------------------

val record_schema_val() {
  val out = val::object();
  out.set("latest_version", record_sql::latest_version);
  out.set("mistake_weeks", record_sql::mistake_weeks);
  out.set("migrations", array_of(record_sql::steps, [](const record_sql::Step& s) {
            val step = val::object();
            step.set("version", s.version);
            // The browser's record is a child's own file: it takes what only such a file takes.
            std::vector<std::string_view> all(s.statements.begin(), s.statements.end());
            // The shared statements come first and the file-only ones after them, in a single
            // list. The shell runs a step from top to bottom and needn't know that there are two
            // kinds.
            all.insert(all.end(), s.file_only.begin(), s.file_only.end());
            step.set("statements", strings(all));
            return step;
          }));
  val sqlite = val::object();
  // Entries made with strings() are arrays of statements to run in order; those made with text()
  // are one string each. The shell must treat the two differently, so moving an entry from one
  // kind to the other changes what it receives.
  sqlite.set("on_connect", strings(record_sql::sqlite::on_connect));
  sqlite.set("quick_check", text(record_sql::sqlite::quick_check));
  sqlite.set("before_writing", strings(record_sql::sqlite::before_writing));
  sqlite.set("checkpoint", text(record_sql::sqlite::checkpoint));
  sqlite.set("read_version", text(record_sql::sqlite::read_version));
  sqlite.set("write_version", strings(record_sql::sqlite::write_version));
  sqlite.set("insert_drill", text(record_sql::sqlite::insert_drill));
  sqlite.set("insert_answer", text(record_sql::sqlite::insert_answer));
  sqlite.set("end_drill", text(record_sql::sqlite::end_drill));
  sqlite.set("read_drills", text(record_sql::sqlite::read_drills));
  sqlite.set("read_answers", text(record_sql::sqlite::read_answers));
  sqlite.set("read_mistakes", text(record_sql::sqlite::read_mistakes));
  sqlite.set("read_mistake_example", text(record_sql::read_mistake_example));
  out.set("sqlite", sqlite);
  return out;
}

// ---- the drill ---------------------------------------------------------------

// Tells a JavaScript object what the drill does, by whichever of the
// observer's methods it has.
class ScriptObserver : public DrillObserver {
 public:
  // Holding the val keeps the JavaScript object alive for as long as the observer exists, even if
  // the script drops its own reference.
  explicit ScriptObserver(val target) : target_(std::move(target)) {}

  void drill_started(int syurui) override {
    // The method is looked up at each event, so a script may supply only the callbacks it wants,
    // and may add or remove one during a drill.
    if (has("drill_started")) target_.call<void>("drill_started", syurui);
  }
  void problem_shown(int position, bool redo) override {
    if (has("problem_shown")) target_.call<void>("problem_shown", position, redo);
  }
  void help_opened(Command command) override {
    if (has("help_opened")) target_.call<void>("help_opened", text(command_names(command)));
  }
  void answer_judged(const JudgedAnswer& a) override {
    // Tested before anything is built, because the problem and the mistake take decoding and
    // classifying that would be wasted without a listener.
    if (!has("answer_judged")) return;
    val out = val::object();
    out.set("syurui", a.syurui);
    out.set("position", a.position);
    out.set("redo", a.redo);
    out.set("line", a.line);
    out.set("problem", problem_val(a.problem, a.line, a.syurui));
    out.set("written", strings(a.written));
    out.set("verdict", text(verdict_names(a.verdict)));
    // Only the verdict "right" counts as right. An answer judged not_reduced or improper goes to
    // the classifier as a mistake, together with the problem it was written for.
    out.set("mistake", text(mistake_key(a.syurui, a.problem, a.verdict == Verdict::right, a.written)));
    out.set("tokuten", a.tokuten);
    target_.call<void>("answer_judged", out);
  }
  void drill_ended(DrillEnd how, int score) override {
    if (has("drill_ended")) target_.call<void>("drill_ended", text(end_names(how)), score);
  }

 private:
  bool has(const char* name) const {
    // The first two tests must come first: reading a property of undefined or null throws in
    // JavaScript. make_drill() passes undefined when it gets no options, so this is an ordinary
    // case.
    return !target_.isUndefined() && !target_.isNull() && target_[name].typeOf().as<std::string>() == "function";
  }
  val target_;
};

class WebDrill {
 public:
  WebDrill(int syurui, DrillSession session, std::unique_ptr<ScriptObserver> observer,
           const std::array<std::string, stored_lines>& lines)
      : syurui_(syurui), observer_(std::move(observer)), session_(std::move(session)), lines_(lines) {}

  val exercise() const { return exercise_val(syurui_); }
  val state() const {
    const DrillState& s = session_.state();
    val out = val::object();
    out.set("mondaino", s.mondaino());
    out.set("tokuten", s.tokuten());
    out.set("phase", text(phase_names(s.phase())));
    out.set("caption", s.caption());
    out.set("started", s.started());
    out.set("judging", s.judging());
    out.set("redo", s.redo());
    out.set("closed", s.closed());
    return out;
  }
  val junban() const {
    return array_of(session_.junban(), [](std::int16_t j) { return val(j); });
  }
  val problem() const { return shown(session_.problem()); }
  // The session moves first, as the argument is worked out before shown() runs. shown() then reads
  // the new position and pairs the problem with its own row.
  val begin() { return shown(session_.begin()); }
  bool allows(const std::string& command) const {
    const std::optional<Command> c = command_names.parse(command);
    // A name that isn't a command is simply not allowed; the phase of the drill is asked only for
    // a known one.
    return c && session_.state().allows(*c);
  }
  val check(const val& written) {
    const std::array<std::string, 3> w = three_strings(written);
    // The problem judged is the one on screen before the check.
    const Problem judged = session_.problem();
    const DrillSession::Checked c = session_.check(w);
    val out = val::object();
    out.set("locked", c.locked);
    out.set("judgement", judgement_val(c.judgement));
    out.set("mark", c.mark ? val(*c.mark) : val::null());
    // A locked check has judged nothing, so the mistake is an empty string. Otherwise the key
    // comes from the same helper as the observer's, with the judgement's own flag for right or
    // wrong.
    out.set("mistake", c.locked ? text("") : text(mistake_key(syurui_, judged, c.judgement.correct, w)));
    return out;
  }
  val advance() {
    const DrillSession::Advanced a = session_.advance();
    // Null tells the shell that there is no next problem to show. Any other result has the same
    // shape as that of begin().
    return a.next ? shown(*a.next) : val::null();
  }
  val once_more() {
    const std::optional<DrillState::OnceMore> o = session_.once_more();
    return o ? text(once_more_names(*o)) : val::null();
  }
  bool open_help(const std::string& command) {
    const std::optional<Command> c = command_names.parse(command);
    return c && session_.open_help(*c);
  }
  void end(const std::string& how) {
    // An ending that isn't in end_names does nothing, so a misspelt one leaves the drill running.
    // The shell can ask ended() afterwards to see whether it took effect.
    if (const std::optional<DrillEnd> e = end_names.parse(how)) session_.end(*e);
  }
  bool ended() const { return session_.ended(); }
  void close() { session_.close(); }
  int tokuten() const { return session_.tokuten(); }
  int score() const { return session_.score(); }
  val first_hint_now(float bairitu) const {
    // Drawn from the problem on screen and the session's own exercise, so the shell passes only
    // the scale and can't ask for a hint to another problem.
    return hint_val(first_hint(session_.problem(), bairitu, session_.exercise()));
  }
  val further_hint_now(float bairitu) const {
    return hint_val(further_hint(session_.problem(), bairitu, session_.exercise()));
  }

 private:
  val shown(const Problem& p) const {
    const std::size_t at = static_cast<std::size_t>(session_.state().mondaino());
    // Two steps lead to the text: the position in the drill picks an entry of junban, and that
    // entry is the row in the file. At position 0 with junban starting 7, 2, the line is row 7.
    // Using the position as the row would pair the problem with another line's text.
    const std::int16_t row = session_.junban()[at];
    return problem_val(p, lines_[static_cast<std::size_t>(row)], syurui_);
  }

  int syurui_;
  std::unique_ptr<ScriptObserver> observer_;  // where the session's pointer points: never moved
  // Declared after observer_ and so destroyed before it, since members go in reverse order. Its
  // plain pointer to the observer therefore never outlives the object it points to.
  DrillSession session_;
  std::array<std::string, stored_lines> lines_;  // the file's rows, for the line of the problem on screen
};

val make_drill(int syurui, const val& options) {
  const std::optional<Exercise> e = exercise(syurui);
  // The name handed on for messages. It doesn't choose the contents: those come from the caller's
  // bytes, or else from the exercise's own shipped file, whatever name is given here.
  const std::string file_name = string_or(options, "file_name", e ? std::string(e->file) : std::string("mon"));
  const std::string folder = string_or(options, "folder", "");
  ReadResult read;
  const val bytes = options.isUndefined() || options.isNull() ? val::undefined() : options["bytes"];
  if (!bytes.isUndefined() && !bytes.isNull()) {
    // Bytes from the caller win over the shipped file, even for an exercise that has one. Without
    // them the shipped file is read, and one that can't be found is turned into a "missing"
    // result, so both cases go through the session's own refusal.
    read = read_bytes(bytes_of(bytes));
  } else if (e) {
    const std::optional<std::string_view> shipped = shipped_file(e->file);
    read = shipped ? read_bytes(std::string(*shipped)) : ReadResult{{}, ReadError::missing, false};
  }
  const double seed = number_or(options, "seed", 0);
  // A positive seed gives a repeatable order, which suits tests. Zero, a negative number or no
  // seed takes the clock instead, so 0 can't be used as a fixed seed.
  const UnitRandom random = seed > 0 ? seeded_unit_random(static_cast<std::uint64_t>(seed)) : clock_seeded_random();
  const val target = options.isUndefined() || options.isNull() ? val::undefined() : options["observer"];
  auto observer = std::make_unique<ScriptObserver>(target);
  // The session keeps a plain pointer, so the observer has to live on the heap and be owned by the
  // drill afterwards. Moving the unique_ptr into WebDrill passes on ownership without changing the
  // address.
  auto made = DrillSession::make(syurui, read, file_name, folder, random, observer.get());
  val out = val::object();
  // Exactly one of the two fields is filled. A refusal comes with a null session, and a session
  // comes with an empty refusal.
  if (auto* refusal = std::get_if<DrillSession::Refusal>(&made)) {
    out.set("session", val::null());
    out.set("refusal", refusal->message);
    return out;
  }
  // Held by shared_ptr to match the smart pointer type bound below. As with other embind objects,
  // the script has to call delete() on its handle to release the drill.
  auto drill = std::make_shared<WebDrill>(syurui, std::move(std::get<DrillSession>(made)), std::move(observer),
                                          read.problems.lines);
  out.set("session", val(drill));
  out.set("refusal", std::string());
  return out;
}

// ---- the answer slots --------------------------------------------------------

val entry_texts(const AnswerEntry& e) { return strings(e.texts()); }
std::string entry_colour(const AnswerEntry& e, int slot) {
  // The range test stands first so that colour() is never asked about a slot outside 0 to 2; such
  // a slot counts as resting.
  return slot >= 0 && slot < 3 && e.colour(slot) == SlotColour::highlight ? "highlight" : "resting";
}
int entry_kotaeno(const AnswerEntry& e) { return e.kotaeno(); }
int entry_tenmetu(const AnswerEntry& e) { return e.tenmetu(); }
void entry_choose(AnswerEntry& e, int slot) {
  // Numbers from a script are filtered here, before they reach the core: a slot outside 0 to 2 is
  // ignored, and so is a digit outside 0 to 9 in entry_digit().
  if (slot >= 0 && slot < 3) e.choose(slot);
}
void entry_digit(AnswerEntry& e, int d) {
  if (d >= 0 && d <= 9) e.digit(d);
}

// The same with the optional last argument left out, as JavaScript calls them.
val read_problem_bytes_2(const val& bytes, const std::string& file_name) {
  return read_problem_bytes_val(bytes, file_name, val::undefined());
}
val check_problem_bytes_3(int syurui, const val& bytes, const std::string& file_name) {
  return check_problem_bytes_val(syurui, bytes, file_name, val::undefined());
}
val make_drill_1(int syurui) { return make_drill(syurui, val::undefined()); }
val make_problems_1(int syurui) { return make_problems_val(syurui, val::undefined()); }

// ---- numbers ----------------------------------------------------------------

std::string half_width_val(const std::string& s) { return half_width(s); }
int scaled_px_val(float factor, double design) { return scaled_px(factor, design); }

val bar_box_val(float factor, const val& line) {
  // A missing coordinate counts as 0 and a fraction is cut off, as the row holds whole design
  // units. The name is left blank, because only the position and size of the bar are returned.
  const LineRow row{"", static_cast<int>(number_or(line, "x1", 0)), static_cast<int>(number_or(line, "y1", 0)),
                    static_cast<int>(number_or(line, "x2", 0)), static_cast<int>(number_or(line, "y2", 0))};
  return box_val(bar_box(row, factor));
}

// A record's cell as text: absent or null as empty, a number as an integer.
std::string cell_text(const val& row, const char* key) {
  if (row.isUndefined() || row.isNull()) return {};
  const val v = row[key];
  if (v.isUndefined() || v.isNull()) return {};
  // The cast to a whole number comes first because std::to_string of a double writes decimals: 3
  // would read "3.000000" and not "3". Values that are neither numbers nor strings give empty
  // text.
  if (v.typeOf().as<std::string>() == "number") return std::to_string(static_cast<long long>(v.as<double>()));
  return v.typeOf().as<std::string>() == "string" ? v.as<std::string>() : std::string();
}

int cell_int(const val& row, const char* key) {
  const std::string s = cell_text(row, key);
  int out = 0;
  // The result stays 0 when the text is empty, doesn't start with a number or doesn't fit an int,
  // since from_chars then leaves it untouched. Reading stops at the first other character, so
  // "12a" gives 12.
  std::from_chars(s.data(), s.data() + s.size(), out);
  return out;
}

std::string mistake_example_val(const val& answer) {
  // The written parts stay text, so an empty box stays empty, while the right ones become numbers,
  // with 0 for an absent part. Both go in the order whole, denominator, numerator.
  return mistake_example_text(
      cell_text(answer, "problem"),
      written_answer_text(cell_text(answer, "written_whole"), cell_text(answer, "written_den"), cell_text(answer, "written_num")),
      answer_words({cell_int(answer, "correct_whole"), cell_int(answer, "correct_den"), cell_int(answer, "correct_num")}));
}
float kiroku_factor_val(int width, int height) { return kiroku_factor(width, height); }

}  // namespace
}  // namespace bunsu

// Runs while the module starts, before a script can call anything. The quoted names are what
// JavaScript sees, so renaming a C++ function is harmless, but changing a string breaks the shell
// and has to be matched in bunsu_core.d.ts.
EMSCRIPTEN_BINDINGS(bunsu_core) {
  using namespace emscripten;
  using namespace bunsu;
  function("constants", &constants_val);
  function("catalogue", &catalogue_val);
  function("exercise", &exercise_val);

  function("shipped_file_names", &shipped_file_names);
  function("shipped_file", &shipped_file_val);
  function("read_problem_bytes", &read_problem_bytes_val);
  // embind chooses between functions of one name by the number of arguments alone, so each
  // optional argument needs its own entry: this one takes two and the one above three. Two
  // versions with equal counts couldn't both be registered.
  function("read_problem_bytes", &read_problem_bytes_2);
  function("check_problem_bytes", &check_problem_bytes_val);
  function("check_problem_bytes", &check_problem_bytes_3);
  function("decode_problem", &decode_problem_val);

  // No constructor is bound, so a script gets a drill only through make_drill, which can refuse.
  // The exported name is DrillSession, though the class behind it is the wrapper that adds the
  // rows and the observer.
  class_<WebDrill>("DrillSession")
      .smart_ptr<std::shared_ptr<WebDrill>>("DrillSessionPtr")
      .function("exercise", &WebDrill::exercise)
      .function("state", &WebDrill::state)
      .function("junban", &WebDrill::junban)
      .function("problem", &WebDrill::problem)
      .function("begin", &WebDrill::begin)
      .function("allows", &WebDrill::allows)
      .function("check", &WebDrill::check)
      .function("advance", &WebDrill::advance)
      .function("once_more", &WebDrill::once_more)
      .function("open_help", &WebDrill::open_help)
      .function("end", &WebDrill::end)
      .function("ended", &WebDrill::ended)
      .function("close", &WebDrill::close)
      .function("tokuten", &WebDrill::tokuten)
      .function("score", &WebDrill::score)
      .function("first_hint", &WebDrill::first_hint_now)
      .function("further_hint", &WebDrill::further_hint_now);
  function("make_drill", &make_drill);
  function("make_drill", &make_drill_1);

  // Unlike a drill, this one is created by the script itself and belongs to it. The free entry_
  // functions take the object as their first argument, which lets embind bind them as methods with
  // their conversions and range tests in front.
  class_<AnswerEntry>("AnswerEntry")
      .constructor<>()
      .function("texts", &entry_texts)
      .function("colour", &entry_colour)
      .function("kotaeno", &entry_kotaeno)
      .function("tenmetu", &entry_tenmetu)
      .function("digit", &entry_digit)
      .function("clear_active", &AnswerEntry::clear_active)
      .function("next_slot", &AnswerEntry::next_slot)
      .function("choose", &entry_choose)
      .function("blink", &AnswerEntry::blink)
      .function("reset", &AnswerEntry::reset);

  function("saiten", &saiten_val);
  function("mistake_patterns", &mistake_patterns_val);
  function("classify_mistake", &classify_mistake_val);

  // These take a line and an exercise and need no drill. The methods of the same names on
  // DrillSession draw for the problem on screen.
  function("first_hint", &first_hint_val);
  function("further_hint", &further_hint_val);
  function("kakeru_hinto", &kakeru_hinto_val);

  function("yakusu_hyoji", &yakusu_val);
  function("koyakusu_hyoji", &koyakusu_val);
  function("baisu_hyoji", &baisu_val);
  function("baisu3_hyoji", &baisu3_val);

  function("make_problems", &make_problems_val);
  function("make_problems", &make_problems_1);

  function("half_width", &half_width_val);
  // Bound directly, without a wrapper, as it takes and returns plain numbers. The desktop's tools
  // take their factor from the same function, so equal heights give equal scales in both shells.
  function("drill_factor", &drill_factor);
  function("scaled_px", &scaled_px_val);
  function("bar_box", &bar_box_val);
  function("mistake_example", &mistake_example_val);
  function("menu_placing", &menu_placing_val);
  function("kiroku_factor", &kiroku_factor_val);
  function("score_layout", &score_layout_val);

  // Each call from here down builds its objects afresh from the core's tables. The shell may keep
  // or change a result without affecting later calls, and does best to fetch it once.
  function("layouts", &layouts_val);
  function("palette", &palette_val);
  function("palette_index", &palette_index_val);
  function("colours", &colours_val);
  function("texts", &texts_val);
  function("keypad_texts", &keypad_val);
  function("tool_bar_texts", &tool_bar_val);
  function("captions", &captions_val);
  function("faces", &faces_val);
  function("system_stand_ins", &system_stand_ins_val);

  function("record_schema", &record_schema_val);
}
