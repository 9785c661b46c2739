// SPDX-License-Identifier: GPL-3.0-or-later
// The WAV check on any bytes: what it lets through is what the player can
// take safely, and it never reads past the bytes it is given.
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "bank/wav_header.h"

using namespace bunsu;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const WavVerdict v = check_wav(fuzz::text_of(data, size));
  FUZZ_CHECK(v.usable() != !v.fault.empty());
  if (!v.usable()) return 0;
  const WavFormat& f = *v.format;
  FUZZ_CHECK(f.channels == 1 || f.channels == 2);
  FUZZ_CHECK(f.bits == 8 || f.bits == 16);
  FUZZ_CHECK(f.sample_rate >= lowest_sample_rate && f.sample_rate <= highest_sample_rate);
  FUZZ_CHECK(f.frames >= 1);
  FUZZ_CHECK(static_cast<std::uint64_t>(f.frames) * f.channels * f.bits / 8 + 44 <= size);
  return 0;
}
