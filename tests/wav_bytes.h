// SPDX-License-Identifier: GPL-3.0-or-later
// WAV files built byte by byte for the tests, good or broken on purpose.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace bunsu::testing {

// A valid mono 16-bit file a tenth of a second long unless told otherwise;
// each setter changes one thing, consistent or not.
struct WavSpec {
  std::uint16_t format_ = 1;  // PCM
  std::uint16_t channels_ = 1;
  std::uint32_t rate_ = 22050;
  std::uint16_t bits_ = 16;
  std::uint32_t frames_ = 2205;
  std::optional<std::uint32_t> byte_rate_;    // default: the consistent one
  std::optional<std::uint16_t> block_align_;  // default: the consistent one
  std::optional<std::uint32_t> data_size_;    // default: what the frames take
  std::string before_fmt_;                    // whole chunks put before "fmt "
  std::string before_data_;                   // whole chunks between "fmt " and "data"

  WavSpec& format(std::uint16_t v) { format_ = v; return *this; }
  WavSpec& channels(std::uint16_t v) { channels_ = v; return *this; }
  WavSpec& rate(std::uint32_t v) { rate_ = v; return *this; }
  WavSpec& bits(std::uint16_t v) { bits_ = v; return *this; }
  WavSpec& frames(std::uint32_t v) { frames_ = v; return *this; }
  WavSpec& byte_rate(std::uint32_t v) { byte_rate_ = v; return *this; }
  WavSpec& block_align(std::uint16_t v) { block_align_ = v; return *this; }
  WavSpec& data_size(std::uint32_t v) { data_size_ = v; return *this; }
  WavSpec& before_fmt(std::string v) { before_fmt_ = std::move(v); return *this; }
  WavSpec& before_data(std::string v) { before_data_ = std::move(v); return *this; }
};

inline void put16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8 & 0xFF);
}
inline void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// One chunk with its id, size and body (padded to an even length).
inline std::string chunk(const std::string& id, const std::string& body) {
  std::string s = id;
  put32(s, static_cast<std::uint32_t>(body.size()));
  s += body;
  if (body.size() % 2) s += '\0';
  return s;
}

inline std::string wav_bytes(const WavSpec& w = {}) {
  const std::uint16_t align = w.block_align_.value_or(static_cast<std::uint16_t>(w.channels_ * w.bits_ / 8));
  std::string fmt;
  put16(fmt, w.format_);
  put16(fmt, w.channels_);
  put32(fmt, w.rate_);
  put32(fmt, w.byte_rate_.value_or(w.rate_ * align));
  put16(fmt, align);
  put16(fmt, w.bits_);
  const std::string samples(static_cast<std::size_t>(w.frames_) * align, '\x10');
  std::string data = "data";
  put32(data, w.data_size_.value_or(static_cast<std::uint32_t>(samples.size())));
  data += samples;
  const std::string body = "WAVE" + w.before_fmt_ + chunk("fmt ", fmt) + w.before_data_ + data;
  std::string out = "RIFF";
  put32(out, static_cast<std::uint32_t>(body.size()));
  return out + body;
}

}  // namespace bunsu::testing
