#pragma once
// The number forms worked out a second way, as the reference that the tests
// and the benchmark hold the program's forms against. The program rounds in
// machine integers near the listing's magnitudes and through the library's
// conversions elsewhere; this reference does neither. Every finite binary
// value m 2^q is an exact decimal fraction: m 2^q itself for q >= 0, and
// m 5^-q / 10^-q for q < 0. The reference forms that integer in big-integer
// arithmetic, digit by digit, and rounds a field half away from zero the way
// the rule reads: add one half of the last kept place to the magnitude and
// cut the digits behind that place.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace fea::test {

inline std::string ReferenceFit(const std::string& text, int w) {
  // Text that is too long is replaced, not cut: "1234" in width 3 gives "***". Shorter text is
  // right-justified.
  if (w <= 0) return std::string();
  if (static_cast<int>(text.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

inline std::string ReferenceFormatInteger(long long value, int w, int m) {
  const bool negative = value < 0;
  // The negation is done in unsigned arithmetic because the lowest long long has no positive
  // counterpart and negating it directly would overflow.
  unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(magnitude);
  // `m` is the least number of digits, sign not counted: -7 with w = 5 and m = 3 gives " -007".
  if (static_cast<int>(digits.size()) < m) digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
  return ReferenceFit((negative ? "-" : "") + digits, w);
}

// A non-negative exact decimal: the integer `digits` (most significant
// first, no leading zero, empty for zero) times 10^-scale.
struct ReferenceDecimal {
  std::string digits;
  int scale = 0;
  bool zero() const { return digits.empty(); }
  // k with 10^(k-1) <= value < 10^k: the value is 0.D1D2... times 10^k.
  int decade() const { return static_cast<int>(digits.size()) - scale; }
};

// An unsigned integer in limbs of 10^9, least significant first.
class ReferenceBigInteger {
 public:
  explicit ReferenceBigInteger(std::uint64_t n) {
    for (; n != 0; n /= kBase) limbs_.push_back(static_cast<std::uint32_t>(n % kBase));
  }
  // Multiplies by `factor`^count, factor below 2^32.
  void MultiplyByPower(std::uint32_t factor, int count) {
    for (int k = 0; k < count; ++k) {
      std::uint64_t carry = 0;
      for (std::uint32_t& limb : limbs_) {
        const std::uint64_t t = std::uint64_t{limb} * factor + carry;  // below 2^32 * 10^9 + 2^32
        limb = static_cast<std::uint32_t>(t % kBase);
        carry = t / kBase;
      }
      for (; carry != 0; carry /= kBase) limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
    }
  }
  std::string Digits() const {
    std::string text;
    for (std::size_t k = limbs_.size(); k-- > 0;) {
      const std::string limb = std::to_string(limbs_[k]);
      if (k + 1 != limbs_.size()) text.append(9 - limb.size(), '0');
      text += limb;
    }
    return text;
  }

 private:
  static constexpr std::uint64_t kBase = 1000000000;
  std::vector<std::uint32_t> limbs_;
};

// The exact decimal value of a finite non-negative binary value.
template <typename Real>
ReferenceDecimal ReferenceExactDecimal(Real magnitude) {
  ReferenceDecimal x;
  if (magnitude == Real(0)) return x;
  // magnitude = f 2^e with 1/2 <= f < 1, and f 2^digits is an integer.
  int e = 0;
  const Real f = std::frexp(magnitude, &e);
  const int digits = std::numeric_limits<Real>::digits;
  auto m = static_cast<std::uint64_t>(std::ldexp(f, digits));
  int q = e - digits;
  for (; m % 2 == 0; m /= 2) ++q;  // m odd, so that a fraction ends in a 5, not in zeros
  ReferenceBigInteger n(m);
  // 5^13 and 2^31 are the largest powers below 2^32.
  if (q >= 0) {
    n.MultiplyByPower(std::uint32_t{1} << 31, q / 31);
    n.MultiplyByPower(2, q % 31);
  } else {
    n.MultiplyByPower(1220703125, -q / 13);
    n.MultiplyByPower(5, -q % 13);
    x.scale = -q;
  }
  x.digits = n.Digits();
  return x;
}

// x rounded half away from zero to a multiple of 10^-decimals (decimals
// may be negative): the result has the scale `decimals`.
inline ReferenceDecimal ReferenceRound(const ReferenceDecimal& x, int decimals) {
  ReferenceDecimal r;
  r.scale = decimals;
  if (x.zero()) return r;
  std::string n = x.digits;
  if (x.scale <= decimals) {  // exact at that place already
    r.digits = n + std::string(static_cast<std::size_t>(decimals - x.scale), '0');
    return r;
  }
  const auto dropped = static_cast<std::size_t>(x.scale - decimals);
  // One leading zero for the carry, and zeros up to the half's place.
  n.insert(0, std::max<std::size_t>(dropped + 1, n.size() + 1) - n.size(), '0');
  // Add 5 at the first dropped place, carrying to the left.
  std::size_t at = n.size() - dropped;
  int add = 5;
  while (add != 0) {
    const int sum = (n[at] - '0') + add;
    n[at] = static_cast<char>('0' + sum % 10);
    add = sum / 10;
    if (at == 0) break;
    --at;
  }
  n.resize(n.size() - dropped);
  const std::size_t first = n.find_first_not_of('0');
  r.digits = first == std::string::npos ? std::string() : n.substr(first);
  return r;
}

// A real as the forms see it: sign, kind and exact magnitude.
struct ReferenceValue {
  bool negative = false, nan = false, infinite = false;
  ReferenceDecimal magnitude;
};

template <typename Real>
ReferenceValue ReferenceValueOf(Real v) {
  ReferenceValue value;
  value.nan = std::isnan(v);
  value.infinite = std::isinf(v);
  value.negative = v < Real(0);
  if (std::isfinite(v)) value.magnitude = ReferenceExactDecimal(std::fabs(v));
  return value;
}

inline std::string ReferenceNonFinite(const ReferenceValue& v, int w) {
  if (v.nan) return ReferenceFit("NaN", w);
  const char* name = w >= 9 ? "Infinity" : "Inf";
  return ReferenceFit(std::string(v.negative ? "-" : "+") + name, w);
}

// Fixed form w.d: the magnitude rounded to d decimals; no zero before the
// point when the whole part is zero, unless there are no decimals.
inline std::string ReferenceFixed(const ReferenceValue& v, int w, int d) {
  if (v.nan || v.infinite) return ReferenceNonFinite(v, w);
  const ReferenceDecimal r = ReferenceRound(v.magnitude, d);
  std::string whole, fraction;
  if (d >= 0) {
    std::string n = r.digits;
    if (static_cast<int>(n.size()) <= d) n.insert(0, static_cast<std::size_t>(d) + 1 - n.size(), '0');
    whole = n.substr(0, n.size() - static_cast<std::size_t>(d));
    fraction = n.substr(n.size() - static_cast<std::size_t>(d));
    if (whole == "0" && d > 0) whole.clear();
  } else if (!r.zero()) {
    whole = r.digits + std::string(static_cast<std::size_t>(-d), '0');
  }
  return ReferenceFit((v.negative ? "-" : "") + whole + "." + fraction, w);
}

// The magnitude rounded to d significant digits: 0.D1..Dd times 10^k (k of
// the rounded value, one more than the value's when it carried into the
// next decade). Zero stays zero, with k = 0.
struct ReferenceSignificant {
  std::string digits;  // exactly max(d, 0) digits
  int k = 0;
  bool zero = true;
};

inline ReferenceSignificant ReferenceRoundSignificant(const ReferenceDecimal& x, int d) {
  ReferenceSignificant s;
  const auto count = static_cast<std::size_t>(std::max(d, 0));
  s.digits.assign(count, '0');
  if (x.zero()) return s;
  const ReferenceDecimal r = ReferenceRound(x, d - x.decade());
  if (r.zero()) return s;
  s.zero = false;
  s.k = r.decade();
  s.digits = r.digits.substr(0, count);  // d digits, or d + 1 when it carried (a one and zeros)
  return s;
}

// Exponent form w.d: minus, point, d digits, E, the exponent's sign and two
// digits; beyond +-99 the sign and three digits.
inline std::string ReferenceExponent(const ReferenceValue& v, int w, int d) {
  if (v.nan || v.infinite) return ReferenceNonFinite(v, w);
  const ReferenceSignificant s = ReferenceRoundSignificant(v.magnitude, d);
  const int magnitude = std::abs(s.k);
  std::string exponent = std::to_string(magnitude);
  exponent.insert(0, (magnitude <= 99 ? 2 : 3) - exponent.size(), '0');
  return ReferenceFit(std::string(v.negative ? "-." : ".") + s.digits + (magnitude <= 99 ? "E" : "") +
                          (s.k < 0 ? "-" : "+") + exponent,
                      w);
}

// General form w.d: when the value rounded to d significant digits is 0.x
// times 10^k with 0 <= k <= d, the fixed form with d - k decimals in w - 4
// positions and four blanks; otherwise the exponent form.
inline std::string ReferenceGeneral(const ReferenceValue& v, int w, int d) {
  if (v.nan || v.infinite) return ReferenceNonFinite(v, w);
  const ReferenceSignificant s = ReferenceRoundSignificant(v.magnitude, d);
  if (s.zero || s.k < 0 || s.k > d) return ReferenceExponent(v, w, d);
  const std::string fixed = ReferenceFixed(v, w - 4, d - s.k);
  if (fixed.find('*') != std::string::npos) return std::string(static_cast<std::size_t>(w), '*');
  return fixed + "    ";
}

template <typename Real>
std::string ReferenceFormatFixed(Real value, int w, int d) {
  return ReferenceFixed(ReferenceValueOf(value), w, d);
}
template <typename Real>
std::string ReferenceFormatExponent(Real value, int w, int d) {
  return ReferenceExponent(ReferenceValueOf(value), w, d);
}
template <typename Real>
std::string ReferenceFormatGeneral(Real value, int w, int d) {
  return ReferenceGeneral(ReferenceValueOf(value), w, d);
}

}  // namespace fea::test
