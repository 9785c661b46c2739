// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a WAV file is one the sound player can take safely: plain PCM,
// 8 or 16 bit, one or two channels, a sample rate a sound card runs at, and
// chunk sizes that agree with the bytes that are there. The audio output
// divides by values from this header, so an absurd one must never reach it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bunsu {

inline constexpr std::uint32_t lowest_sample_rate = 8000;
inline constexpr std::uint32_t highest_sample_rate = 192000;
// A sound of the drill lasts a second or so; a file far larger than any
// such sound is not read at all.
inline constexpr std::size_t largest_sound_file = 8 * 1024 * 1024;

struct WavFormat {
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint16_t bits = 0;
  std::uint32_t frames = 0;  // sample frames in the data chunk
  friend bool operator==(const WavFormat&, const WavFormat&) = default;
};

struct WavVerdict {
  std::optional<WavFormat> format;  // present when the file can be played
  std::string fault;                // otherwise what is wrong, in Japanese
  bool usable() const { return format.has_value(); }
};

// Reads the RIFF chunks of a whole file's bytes.
WavVerdict check_wav(std::string_view bytes);

// The same for a file on disk, reading no more than the largest sound file
// and one byte; nothing when it cannot be opened (a missing sound is silence).
std::optional<WavVerdict> check_wav_file(const std::string& path);

}  // namespace bunsu
