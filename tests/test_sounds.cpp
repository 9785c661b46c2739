// SPDX-License-Identifier: GPL-3.0-or-later
// The two answer sounds shipped in data/: read straight from the files, as
// any player would, without trusting the generator that wrote them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Little-endian: the low byte comes first, so the bytes 44 AC (hex) give 0xAC44, 44100. The cast
// to unsigned char keeps a byte of 0x80 or more from filling the upper bits with its sign. Nothing
// is bounds-checked here; the caller must know that `at + 1` lies inside `b`.
std::uint32_t u16_at(const std::string& b, std::size_t at) {
  return std::uint32_t{static_cast<unsigned char>(b[at])} | std::uint32_t{static_cast<unsigned char>(b[at + 1])} << 8;
}

std::uint32_t u32_at(const std::string& b, std::size_t at) {
  return u16_at(b, at) | u16_at(b, at + 2) << 16;
}

// The numbers are kept as the fmt chunk states them. read_wav refuses only a broken structure, so
// an unwanted format or rate gets through to be judged by the tests.
struct Wav {
  std::uint32_t format = 0, channels = 0, rate = 0, byte_rate = 0, block_align = 0, bits = 0;
  std::vector<int> samples;  // only filled for 16-bit mono
};

// Walks the RIFF chunks; any structural fault is reported through `error`.
std::optional<Wav> read_wav(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) { error = "cannot open"; return std::nullopt; }
  const std::string b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The length is tested first because compare() throws when its start lies past the end of the
  // string.
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    error = "not RIFF/WAVE"; return std::nullopt;
  }
  // The RIFF size leaves out its own eight bytes of tag and size. The length test above keeps this
  // subtraction from wrapping round.
  if (u32_at(b, 4) != b.size() - 8) { error = "RIFF size does not match the file size"; return std::nullopt; }

  Wav w;
  bool have_fmt = false;
  std::optional<std::pair<std::size_t, std::size_t>> data;  // offset, size
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const std::size_t size = u32_at(b, at + 4);
    const std::size_t body = at + 8;
    // Every later read inside the chunk relies on this check.
    if (body + size > b.size()) { error = "chunk '" + id + "' runs past the end"; return std::nullopt; }
    if (id == "fmt ") {
      // The last field read below ends at byte 15 of the chunk.
      if (size < 16) { error = "fmt chunk too short"; return std::nullopt; }
      w.format = u16_at(b, body);
      w.channels = u16_at(b, body + 2);
      w.rate = u32_at(b, body + 4);
      w.byte_rate = u32_at(b, body + 8);
      w.block_align = u16_at(b, body + 12);
      w.bits = u16_at(b, body + 14);
      have_fmt = true;
    } else if (id == "data") {
      // Only the place is noted; decoding waits until the loop is over, when the bit depth and
      // channel count are known whatever the order of the chunks.
      data = {body, size};
    }
    // Chunks start at even offsets, so a body of 5 bytes takes up 6.
    at = body + size + (size & 1);
  }
  if (!have_fmt || !data) { error = "fmt or data chunk missing"; return std::nullopt; }
  if (w.bits == 16 && w.channels == 1) {
    // Writing the test as `i + 1 <` drops an odd last byte and copes with an empty chunk.
    for (std::size_t i = 0; i + 1 < data->second; i += 2) {
      int s = static_cast<int>(u16_at(b, data->first + i));
      // Two's complement by hand: 0xFFFF is 65535 and becomes -1, 0x8000 becomes -32768.
      if (s >= 0x8000) s -= 0x10000;
      w.samples.push_back(s);
    }
  }
  return w;
}

struct Sound {
  const char* name;
  double min_pitch, max_pitch;  // rough pitch from zero crossings, Hz
};

// The chime is high and bright, the "boo-boo" low; swapping the two files
// by mistake would tell the child the opposite of the truth.
const Sound kSounds[] = {
    {"seikai.wav", 1000, 2500},
    {"matigai.wav", 100, 300},
};

// GoogleTest finds this by argument-dependent lookup and prints the file name for a failing
// parameter.
void PrintTo(const Sound& s, std::ostream* os) { *os << s.name; }

class ShippedSound : public testing::TestWithParam<Sound> {
 protected:
  void SetUp() override {
    std::string error;
    const std::string path = std::string(BUNSU_SOURCE_DIR "/data/") + GetParam().name;
    wav_ = read_wav(path, error);
    // A fatal failure in SetUp keeps the test body from running, so the tests may use wav_ without
    // checking it.
    ASSERT_TRUE(wav_.has_value()) << path << ": " << error;
  }

  // Largest magnitude in [from, to), with `to` cut back to the end of the samples; an empty range
  // gives 0.
  int peak(std::size_t from, std::size_t to) const {
    int p = 0;
    for (std::size_t i = from; i < std::min(to, wav_->samples.size()); ++i) p = std::max(p, std::abs(wav_->samples[i]));
    return p;
  }
  std::size_t at_ms(double ms) const { return static_cast<std::size_t>(ms * wav_->rate / 1000.0); }

  std::optional<Wav> wav_;
};

TEST_P(ShippedSound, IsMonoPcm16AtAStandardRate) {
  EXPECT_EQ(wav_->format, 1u);
  EXPECT_EQ(wav_->channels, 1u);
  EXPECT_EQ(wav_->bits, 16u);
  EXPECT_TRUE(wav_->rate == 44100 || wav_->rate == 22050) << wav_->rate;
  EXPECT_EQ(wav_->block_align, 2u);
  EXPECT_EQ(wav_->byte_rate, wav_->rate * 2);
}

TEST_P(ShippedSound, IsShortButNotAMereBlip) {
  ASSERT_GT(wav_->rate, 0u);
  const double seconds = static_cast<double>(wav_->samples.size()) / wav_->rate;
  EXPECT_GT(seconds, 0.2);
  EXPECT_LT(seconds, 1.0);
}

TEST_P(ShippedSound, IsClearlyAudibleAndNeverClips) {
  const int p = peak(0, wav_->samples.size());
  EXPECT_GE(p, 16384) << "quieter than -6 dBFS";  // silent or nearly so
  // A sample of -32768 fails as well, since its magnitude is 32768.
  EXPECT_LT(p, 32767) << "reaches full scale";
}

TEST_P(ShippedSound, StartsAtOnceAndEndsWithoutAClick) {
  // Also keeps the subtraction for the last 2 ms from wrapping below zero.
  ASSERT_GT(wav_->samples.size(), at_ms(30));
  // The limits are fractions of 32768: 3277 is a tenth, 328 a hundredth (-40 dBFS) and 33 a
  // thousandth (-60 dBFS).
  EXPECT_GE(peak(0, at_ms(30)), 3277) << "first 30 ms quieter than -20 dBFS";
  EXPECT_GE(peak(0, at_ms(5)), 33) << "nothing in the first 5 ms";
  EXPECT_LT(peak(wav_->samples.size() - at_ms(2), wav_->samples.size()), 328) << "last 2 ms not faded out";
}

TEST_P(ShippedSound, PitchSuitsItsMeaning) {
  std::size_t crossings = 0;
  for (std::size_t i = 1; i < wav_->samples.size(); ++i)
    if ((wav_->samples[i - 1] < 0) != (wav_->samples[i] < 0)) ++crossings;
  // A tone crosses zero twice in each period: 800 crossings in 0.4 s make 400 periods, 1000 Hz.
  const double pitch = static_cast<double>(crossings) / 2.0 / (static_cast<double>(wav_->samples.size()) / wav_->rate);
  EXPECT_GE(pitch, GetParam().min_pitch);
  EXPECT_LE(pitch, GetParam().max_pitch);
}

INSTANTIATE_TEST_SUITE_P(Data, ShippedSound, testing::ValuesIn(kSounds),
                         [](const testing::TestParamInfo<Sound>& param) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the part from the dot on is cut off.
                           std::string n = param.param.name;
                           return n.substr(0, n.find('.'));
                         });

}  // namespace
