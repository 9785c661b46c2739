// SPDX-License-Identifier: GPL-3.0-or-later
// The WAV check that stands between a sound file and the audio output.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "bank/wav_header.h"
#include "wav_bytes.h"

namespace bunsu {
namespace {

using testing::chunk;
using testing::wav_bytes;
using testing::WavSpec;
using namespace std::string_literals;

TEST(WavHeader, TakesPlainPcmAtTheRatesAndSizesASoundCardRuns) {
  // Each row pairs a spec with the format read back, in the order channels, rate, bits, frames. An
  // empty spec gives one channel at 22050 Hz, 16 bits and 2205 frames, so a row names just what
  // differs from that. The rates 8000 and 192000 are the two ends of the range taken.
  const struct { WavSpec spec; WavFormat format; } good[] = {
      {{}, {1, 22050, 16, 2205}},
      {WavSpec().channels(2).rate(44100).bits(8).frames(10), {2, 44100, 8, 10}},
      {WavSpec().rate(8000).frames(1), {1, 8000, 16, 1}},
      {WavSpec().channels(2).rate(192000), {2, 192000, 16, 2205}},
      // Chunks the player skips, one of odd length with its pad byte.
      {WavSpec().before_fmt(chunk("JUNK", "abc")).before_data(chunk("LIST", std::string(40, 'x'))), {1, 22050, 16, 2205}},
  };
  for (const auto& g : good) {
    const WavVerdict v = check_wav(wav_bytes(g.spec));
    // ASSERT, since the next line dereferences the format, which a refused file need not have.
    ASSERT_TRUE(v.usable()) << v.fault;
    EXPECT_EQ(*v.format, g.format);
  }
}

TEST(WavHeader, RefusesEveryHeaderThePlayerCannotTakeSafely) {
  std::string riff_only = wav_bytes();
  riff_only.resize(12);
  std::string cut = wav_bytes();
  cut.resize(cut.size() - 3);
  std::string no_data = wav_bytes();
  // The cuts follow the layout of the bytes: 12 for the RIFF header, 8 for the fmt chunk's own
  // header, 16 for its body. Stopping at 36 leaves a whole fmt chunk and nothing after it.
  no_data.resize(12 + 8 + 16);
  // The s suffix keeps the zero bytes, at which a plain literal would end. The 24 bytes taken from
  // offset 12 are the whole fmt chunk, put here behind the data.
  const std::string data_first = "RIFF\x20\0\0\0WAVE"s + chunk("data", "abcd") + wav_bytes().substr(12, 24);
  // In the row with 3 frames the data is 6 bytes long but says 5, which is no multiple of the
  // 2-byte frame. The LIST size is 0xFFFFFFF8: adding the 8 bytes of chunk header in 32 bits gives
  // 0, a step that goes nowhere.
  const struct { std::string bytes; const char* fault; } bad[] = {
      {"", "WAV ファイルではありません"},
      {"RIFF\x04\0\0\0AVI "s, "WAV ファイルではありません"},
      {riff_only, "fmt チャンクがありません"},
      {no_data, "data チャンクがありません"},
      {data_first, "fmt チャンクより前に data チャンクがあります"},
      // The rates that crash the audio output, and their neighbours.
      {wav_bytes(WavSpec().rate(1)), "サンプリング周波数が 1 Hz です（8000〜192000 Hz にします）"},
      {wav_bytes(WavSpec().rate(2)), "サンプリング周波数が 2 Hz です"},
      {wav_bytes(WavSpec().rate(10)), "サンプリング周波数が 10 Hz です"},
      {wav_bytes(WavSpec().rate(7999)), "サンプリング周波数が 7999 Hz です"},
      {wav_bytes(WavSpec().rate(192001)), "サンプリング周波数が 192001 Hz です"},
      {wav_bytes(WavSpec().rate(0)), "サンプリング周波数が 0 Hz です"},
      {wav_bytes(WavSpec().format(3).bits(32)), "PCM ではありません（形式 3）"},
      {wav_bytes(WavSpec().format(0xFFFE)), "PCM ではありません（形式 65534）"},
      {wav_bytes(WavSpec().bits(24)), "1サンプルが 24 ビットです（8 か 16 にします）"},
      {wav_bytes(WavSpec().bits(0)), "1サンプルが 0 ビットです"},
      {wav_bytes(WavSpec().channels(0)), "チャンネルが 0 個です（1 か 2 にします）"},
      {wav_bytes(WavSpec().channels(6)), "チャンネルが 6 個です"},
      {wav_bytes(WavSpec().block_align(0)), "ヘッダーの数が合っていません"},
      {wav_bytes(WavSpec().byte_rate(1)), "ヘッダーの数が合っていません"},
      {wav_bytes(WavSpec().frames(0)), "音が入っていません"},
      {cut, "data チャンクがファイルの終わりをこえています"},
      {wav_bytes(WavSpec().data_size(0xFFFFFFFF)), "data チャンクがファイルの終わりをこえています"},
      {wav_bytes(WavSpec().frames(3).data_size(5)), "data チャンクの長さがサンプルの区切りに合っていません"},
      // A size near 4 GB in a chunk before the data must not wrap round.
      {wav_bytes(WavSpec().before_data("LIST\xF8\xFF\xFF\xFF"s)), "チャンクがファイルの終わりをこえています"},
      {"RIFF\x10\0\0\0WAVEfmt \x08\0\0\0abcdefgh"s, "fmt チャンクが短すぎます"},
      {std::string(largest_sound_file + 1, 'R'), "ファイルが大きすぎます"},
  };
  for (const auto& b : bad) {
    const WavVerdict v = check_wav(b.bytes);
    EXPECT_FALSE(v.usable()) << b.fault;
    // Searching back from position 0 can match only at the start, so a row may give just the
    // beginning of the message and leave out the range in brackets.
    EXPECT_EQ(v.fault.rfind(b.fault, 0), 0u) << "wanted: " << b.fault << "\ngot:    " << v.fault;
  }
}

TEST(WavHeader, TheShippedSoundsPass) {
  for (const char* name : {"seikai.wav", "matigai.wav"}) {
    std::ifstream in(std::string(BUNSU_SOURCE_DIR "/data/") + name, std::ios::binary);
    // A sound that cannot be opened reads as an empty string, which the check refuses, so a
    // missing file fails here too.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(check_wav(bytes).usable()) << name << ": " << check_wav(bytes).fault;
  }
}

}  // namespace
}  // namespace bunsu
