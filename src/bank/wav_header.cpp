// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/wav_header.h"

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

namespace bunsu {

namespace {

// Decides whether a WAV file can be played by walking its RIFF chunks up to the first fault or the
// first data chunk. check_wav_file reads the bytes from disk and hands them to check_wav, which
// keeps the fmt chunk's values and measures the data chunk by them. Each refusal carries its
// reason in Japanese.
constexpr std::uint16_t pcm_format = 1;

std::uint32_t u16_at(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

// Low byte first: 44 AC 00 00 gives 0xAC44, which is 44100. The caller makes sure that four bytes
// lie at `at`.
std::uint32_t u32_at(std::string_view b, std::size_t at) { return u16_at(b, at) | u16_at(b, at + 2) << 16; }

WavVerdict refused(std::string fault) { return {std::nullopt, std::move(fault)}; }

}  // namespace

WavVerdict check_wav(std::string_view bytes) {
  if (bytes.size() > largest_sound_file) return refused("ファイルが大きすぎます（8 MB までにします）");
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    return refused("WAV ファイルではありません");

  struct Fmt {
    std::uint32_t format, channels, rate, byte_rate, block_align, bits;
  };
  std::optional<Fmt> fmt;
  // Chunks are walked in 64 bits: a size near 4 GB must not wrap round.
  for (std::uint64_t at = 12; at + 8 <= bytes.size();) {
    const std::string_view id = bytes.substr(static_cast<std::size_t>(at), 4);
    const std::uint64_t size = u32_at(bytes, static_cast<std::size_t>(at + 4));
    const std::uint64_t body = at + 8;
    // Each branch below refuses a chunk that does not fit, so the step to the next one starts from
    // a body that lies wholly within the bytes.
    const bool fits = body + size <= bytes.size();
    if (id == "fmt ") {
      if (size < 16 || !fits) return refused("fmt チャンクが短すぎます");
      const auto b = static_cast<std::size_t>(body);
      fmt = Fmt{u16_at(bytes, b),     u16_at(bytes, b + 2),  u32_at(bytes, b + 4),
                u32_at(bytes, b + 8), u16_at(bytes, b + 12), u16_at(bytes, b + 14)};
      if (fmt->format != pcm_format) return refused("PCM ではありません（形式 " + std::to_string(fmt->format) + "）");
      if (fmt->bits != 8 && fmt->bits != 16)
        return refused("1サンプルが " + std::to_string(fmt->bits) + " ビットです（8 か 16 にします）");
      if (fmt->channels != 1 && fmt->channels != 2)
        return refused("チャンネルが " + std::to_string(fmt->channels) + " 個です（1 か 2 にします）");
      if (fmt->rate < lowest_sample_rate || fmt->rate > highest_sample_rate)
        return refused("サンプリング周波数が " + std::to_string(fmt->rate) + " Hz です（" +
                       std::to_string(lowest_sample_rate) + "〜" + std::to_string(highest_sample_rate) +
                       " Hz にします）");
      // For 16-bit stereo this is 2 * 16 / 8 = 4, so a rate of 44100 needs a byte rate of 176400.
      // The checks above keep it from 1 to 4, so block_align, once equal to it, can be divided by.
      const std::uint32_t frame_bytes = fmt->channels * fmt->bits / 8;
      if (fmt->block_align != frame_bytes || fmt->byte_rate != fmt->rate * frame_bytes)
        return refused("ヘッダーの数が合っていません（ブロックの大きさかバイトレート）");
    } else if (id == "data") {
      // The player streams from the first data chunk on, so the format has
      // to come first.
      if (!fmt) return refused("fmt チャンクより前に data チャンクがあります");
      if (!fits) return refused("data チャンクがファイルの終わりをこえています");
      if (size == 0) return refused("音が入っていません");
      if (size % fmt->block_align != 0) return refused("data チャンクの長さがサンプルの区切りに合っていません");
      return {WavFormat{static_cast<std::uint16_t>(fmt->channels), fmt->rate, static_cast<std::uint16_t>(fmt->bits),
                        static_cast<std::uint32_t>(size / fmt->block_align)},
              {}};
    } else if (!fits) {
      return refused("チャンクがファイルの終わりをこえています");
    }
    // Without the pad byte, the id after a 5-byte chunk would be read one byte early.
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  // Reached when the walk ends before a data chunk; fewer than 8 bytes left over cannot hold a
  // chunk header and end it too.
  return refused(fmt ? "data チャンクがありません" : "fmt チャンクがありません");
}

std::optional<WavVerdict> check_wav_file(const std::string& path) {
  struct stat info {};
  // Turned away before opening, since opening a pipe could wait for a writer.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // One byte past the limit is enough to tell a file that is too large.
  const auto wanted = std::min(static_cast<std::uint64_t>(info.st_size), std::uint64_t{largest_sound_file} + 1);
  std::string bytes(static_cast<std::size_t>(wanted), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The read may bring fewer bytes than stat promised; the zeros left unfilled must not be judged
  // as content.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return check_wav(bytes);
}

}  // namespace bunsu
