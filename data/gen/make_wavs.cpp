// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the two answer sounds of the drill: seikai.wav (a rising chime for
// a right answer) and matigai.wav (a soft, low "boo-boo" for a wrong one).
//
//   make_wavs <folder>
//
// Standard library only. The output is the same on every run and every
// machine: no random numbers, and the file bytes are laid out by hand in
// little-endian order rather than by dumping structs.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Loudest sample after scaling: -3 dBFS leaves headroom and never clips.
const double kPeak = std::pow(10.0, -3.0 / 20.0);

using Buffer = std::vector<double>;

int samples_for(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
double& sample(Buffer& out, int i) { return out[static_cast<std::size_t>(i)]; }

// Raised-cosine ramp from 0 to 1 over `length` seconds; 1 afterwards.
double ramp_up(double t, double length) {
  if (t >= length) return 1.0;
  if (t <= 0.0) return 0.0;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * t / length);
}

struct Partial {
  double ratio;  // frequency relative to the note's fundamental
  double gain;
  double decay;  // time constant of the exponential decay, seconds
};

// A bell-like note: a few partials, each dying away at its own rate, with a
// short smooth attack so the start does not click.
void add_bell(Buffer& out, double start, double freq, double length, const std::vector<Partial>& partials) {
  const int first = samples_for(start);
  const int count = samples_for(length);
  for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0.0;
    for (const Partial& p : partials) v += p.gain * std::exp(-t / p.decay) * std::sin(kTwoPi * freq * p.ratio * t);
    sample(out, first + i) += v * ramp_up(t, 0.004);
  }
}

// A warm, soft note: a band-limited triangle (odd harmonics falling off as
// 1/n^2) plus a little second harmonic so small speakers still carry it.
// The pitch may glide from `f0` to `f1`; the phase is accumulated so the
// glide stays smooth.
void add_boo(Buffer& out, double start, double f0, double f1, double length) {
  const int first = samples_for(start);
  const int count = samples_for(length);
  const double attack = 0.020;
  const double release = 0.09;
  double phase = 0.0;
  for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double freq = f0 + (f1 - f0) * (t / length);
    phase += kTwoPi * freq / kRate;
    const double tone = std::sin(phase) - std::sin(3 * phase) / 9.0 + std::sin(5 * phase) / 25.0 + 0.25 * std::sin(2 * phase);
    const double env = ramp_up(t, attack) * ramp_up(length - t, release) * (0.75 + 0.25 * std::exp(-t / 0.08));
    sample(out, first + i) += tone * env;
  }
}

// Fades the last `length` seconds to silence so the file ends on zero.
void fade_out(Buffer& out, double length) {
  const int n = std::min(samples_for(length), static_cast<int>(out.size()));
  const int base = static_cast<int>(out.size()) - n;
  for (int i = 0; i < n; ++i) sample(out, base + i) *= ramp_up(static_cast<double>(n - 1 - i) / kRate, length);
}

std::vector<std::int16_t> to_pcm(const Buffer& in) {
  double loudest = 0.0;
  for (double v : in) loudest = std::max(loudest, std::abs(v));
  const double scale = loudest > 0.0 ? kPeak * 32767.0 / loudest : 0.0;
  std::vector<std::int16_t> pcm;
  pcm.reserve(in.size());
  for (double v : in) pcm.push_back(static_cast<std::int16_t>(std::lround(v * scale)));
  return pcm;
}

void put_u16(std::string& bytes, std::uint16_t v) {
  bytes.push_back(static_cast<char>(v & 0xFF));
  bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put_u32(std::string& bytes, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
}

bool write_wav(const std::filesystem::path& path, const std::vector<std::int16_t>& pcm) {
  const std::uint32_t data_size = static_cast<std::uint32_t>(pcm.size() * 2);
  std::string bytes;
  bytes.reserve(44 + data_size);
  bytes += "RIFF";
  put_u32(bytes, 36 + data_size);
  bytes += "WAVE";
  bytes += "fmt ";
  put_u32(bytes, 16);          // size of the format chunk
  put_u16(bytes, 1);           // PCM
  put_u16(bytes, 1);           // mono
  put_u32(bytes, kRate);       // samples per second
  put_u32(bytes, kRate * 2);   // bytes per second
  put_u16(bytes, 2);           // bytes per sample frame
  put_u16(bytes, 16);          // bits per sample
  bytes += "data";
  put_u32(bytes, data_size);
  for (std::int16_t s : pcm) put_u16(bytes, static_cast<std::uint16_t>(s));

  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

// Right answer: E6 then A6, a rising fourth, the second note ringing over
// the tail of the first.
Buffer seikai() {
  Buffer out(static_cast<std::size_t>(samples_for(0.62)), 0.0);
  const std::vector<Partial> bell = {
      {1.0, 1.00, 0.170},
      {2.0, 0.30, 0.090},
      {3.0, 0.12, 0.060},
      {4.16, 0.05, 0.035},
  };
  add_bell(out, 0.000, 1318.51, 0.62, bell);
  add_bell(out, 0.110, 1760.00, 0.51, bell);
  fade_out(out, 0.05);
  return out;
}

// Wrong answer: two gentle low notes, the second lower and sagging a little.
Buffer matigai() {
  Buffer out(static_cast<std::size_t>(samples_for(0.64)), 0.0);
  add_boo(out, 0.000, 200.0, 196.0, 0.26);
  add_boo(out, 0.290, 150.0, 142.0, 0.35);
  fade_out(out, 0.02);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argc > 0 ? argv[0] : "make_wavs");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const struct {
    const char* name;
    Buffer samples;
  } sounds[] = {{"seikai.wav", seikai()}, {"matigai.wav", matigai()}};
  for (const auto& s : sounds) {
    if (!write_wav(folder / s.name, to_pcm(s.samples))) {
      std::fprintf(stderr, "cannot write %s\n", (folder / s.name).string().c_str());
      return 1;
    }
  }
  return 0;
}
