// SPDX-License-Identifier: GPL-3.0-or-later
// An exact fraction: 64-bit numerator and denominator, always in lowest terms
// with a positive denominator, and its view as a mixed number. The checker,
// the hint pictures and the mistake patterns count with it; judging keeps
// its own single-precision comparison, which the drill's rules fix.
#pragma once

#include <compare>
#include <cstdint>
#include <numeric>
#include <optional>

namespace bunsu {

// A mixed number as a problem file or the answer slots write it: whole part,
// denominator, numerator, with 0 0 for "no fraction part".
struct Mixed {
  std::int64_t whole = 0;
  std::int64_t den = 0;
  std::int64_t num = 0;
  bool operator==(const Mixed&) const = default;
};

class Fraction {
 public:
  constexpr Fraction() = default;
  constexpr Fraction(std::int64_t whole) : num_(whole) {}  // NOLINT: a whole number is a fraction
  // Nothing for a zero denominator.
  static constexpr std::optional<Fraction> of(std::int64_t num, std::int64_t den) {
    if (den == 0) return std::nullopt;
    return Fraction(num, den, 0);
  }
  // whole + num/den, as a mixed number is read; nothing for a zero
  // denominator with a numerator, and num/den = 0/0 is no fraction part.
  static constexpr std::optional<Fraction> of_mixed(std::int64_t whole, std::int64_t den, std::int64_t num) {
    if (den == 0) return num == 0 ? std::optional<Fraction>(Fraction(whole)) : std::nullopt;
    return Fraction(whole * den + num, den, 0);
  }

  constexpr std::int64_t num() const { return num_; }
  constexpr std::int64_t den() const { return den_; }
  constexpr bool is_whole() const { return den_ == 1; }
  constexpr bool positive() const { return num_ > 0; }
  constexpr bool below_one() const { return num_ < den_; }
  constexpr Fraction reciprocal() const { return Fraction(den_, num_, 0); }  // only for a non-zero value

  // The mixed number in lowest terms of a value of 0 or more.
  constexpr Mixed mixed() const {
    const std::int64_t rest = num_ % den_;
    return rest == 0 ? Mixed{num_ / den_, 0, 0} : Mixed{num_ / den_, den_, rest};
  }

  friend constexpr Fraction operator+(Fraction a, Fraction b) { return {a.num_ * b.den_ + b.num_ * a.den_, a.den_ * b.den_, 0}; }
  friend constexpr Fraction operator-(Fraction a, Fraction b) { return {a.num_ * b.den_ - b.num_ * a.den_, a.den_ * b.den_, 0}; }
  friend constexpr Fraction operator*(Fraction a, Fraction b) { return {a.num_ * b.num_, a.den_ * b.den_, 0}; }
  // Nothing when dividing by 0.
  friend constexpr std::optional<Fraction> operator/(Fraction a, Fraction b) {
    if (b.num_ == 0) return std::nullopt;
    return Fraction(a.num_ * b.den_, a.den_ * b.num_, 0);
  }
  friend constexpr bool operator==(Fraction, Fraction) = default;
  friend constexpr std::strong_ordering operator<=>(Fraction a, Fraction b) {
    return a.num_ * b.den_ <=> b.num_ * a.den_;
  }

 private:
  constexpr Fraction(std::int64_t num, std::int64_t den, int) {
    if (den < 0) { num = -num; den = -den; }
    const std::int64_t g = std::gcd(num < 0 ? -num : num, den);
    num_ = num / g;
    den_ = den / g;
  }
  std::int64_t num_ = 0;
  std::int64_t den_ = 1;
};

// A fraction as written, not reduced: numerator over denominator, a whole
// number n being n/1.
struct ImproperForm {
  std::int64_t num = 0;
  std::int64_t den = 1;
};

// What cancels in the product form a/b x c/d (a divisor turned upside down
// first): `across` cancels b with c, `along` a with d. A factor of 1 cancels
// nothing and is 0, as a problem file writes it.
struct Cancelling {
  std::int64_t across = 0;
  std::int64_t along = 0;
  bool operator==(const Cancelling&) const = default;
};

constexpr Cancelling cancelling_factors(ImproperForm first, ImproperForm second, bool dividing) {
  if (dividing) second = {second.den, second.num};
  const auto factor = [](std::int64_t x, std::int64_t y) {
    const std::int64_t g = std::gcd(x, y);
    return g == 1 ? std::int64_t{0} : g;
  };
  return {factor(first.den, second.num), factor(first.num, second.den)};
}

}  // namespace bunsu
