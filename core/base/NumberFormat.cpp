#include "core/base/NumberFormat.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace fea {
namespace {

// The text in a field of w positions, appended to `out`: right-justified,
// asterisks when it does not fit, nothing when w is not positive.
void AppendField(std::string& out, std::string_view text, int w) {
  if (w <= 0) return;
  const auto width = static_cast<std::size_t>(w);
  if (text.size() > width) {
    out.append(width, '*');
    return;
  }
  // Blanks over the whole field, then the text over its end: one fill and a
  // short copy, the field's length known at once.
  const std::size_t start = out.size();
  out.append(width, ' ');
  char* const end = out.data() + start + width;
  std::copy(text.begin(), text.end(), end - text.size());
}

void AppendAsterisks(std::string& out, int w) {
  if (w > 0) out.append(static_cast<std::size_t>(w), '*');
}

void AppendNonFinite(std::string& out, double value, int w) {
  if (std::isnan(value)) return AppendField(out, "NaN", w);
  AppendField(out, value < 0 ? (w >= 9 ? "-Infinity" : "-Inf") : (w >= 9 ? "+Infinity" : "+Inf"), w);
}

// ---------------------------------------------------------------------------
// Rounding half away from zero from the exact binary value. Where a
// listing's magnitudes lie, the value is divided by the power of ten of its
// last kept place in integers, exactly, ties included. Beyond that range a
// field is converted once at its own precision by the standard conversion,
// which rounds the exact value correctly too but sends an exact tie to the
// even digit; only when the dropped part is exactly one half of the last
// kept place is the value then taken the long way, through all its exact
// digits.

// A positive finite value as m * 2^q with m odd.
struct Binary {
  std::uint64_t m;
  int q;
};

Binary Decompose(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  Binary b = biased == 0 ? Binary{fraction, -1074} : Binary{fraction | (std::uint64_t{1} << 52), biased - 1075};
  const int zeros = std::countr_zero(b.m);
  b.m >>= zeros;
  b.q += zeros;
  return b;
}

// Whether x (positive, finite) lies exactly halfway between two multiples of
// 10^r: 2x / 10^r = m * 2^(q+1-r) / 5^r is an odd integer exactly when
// q + 1 = r and, for r > 0, 5^r divides m.
bool IsTie(double x, int r) {
  const Binary b = Decompose(x);
  if (b.q + 1 != r) return false;
  if (r <= 0) return true;
  std::uint64_t p = 1;
  for (int k = 0; k < r; ++k) {
    if (p > b.m / 5) return false;  // 5^r > m
    p *= 5;
  }
  return b.m % p == 0;
}

// A positive value as 0.D1D2... times 10^exponent; positions beyond the
// stored digits, and before the first, are zeros. No digits stand for zero.
struct DecimalView {
  std::string_view digits;
  int exponent = 0;
  char at(int index) const {
    return index >= 0 && index < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(index)] : '0';
  }
};

// A field's text while it is built, on the stack: the quick conversions
// below never write more than it holds.
class FieldText {
 public:
  static constexpr int kCapacity = 200;
  void push_back(char c) { data_[size_++] = c; }
  void append(std::string_view s) {
    s.copy(data_ + size_, s.size());
    size_ += static_cast<int>(s.size());
  }
  std::string_view view() const { return std::string_view(data_, static_cast<std::size_t>(size_)); }

 private:
  char data_[kCapacity];
  int size_ = 0;
};

// Fields and digit counts up to these take the quick conversions; wider
// ones (which the listings never use) take the long way.
constexpr int kQuickWidth = 100;
constexpr int kQuickDigits = 100;
constexpr int kConversionSpace = 168;  // one conversion of a quick field, or of a value too long for one

// The exponent form of r with d digits: minus, point, digits, exponent.
template <typename Text>
void ExponentText(Text& text, bool negative, const DecimalView& r, int d) {
  if (negative) text.push_back('-');
  text.push_back('.');
  for (int i = 0; i < d; ++i) text.push_back(r.at(i));
  const int exponent = r.digits.empty() ? 0 : r.exponent;
  const int magnitude = std::abs(exponent);
  if (magnitude <= 99) text.push_back('E');
  text.push_back(exponent < 0 ? '-' : '+');
  if (magnitude > 99) text.push_back(static_cast<char>('0' + magnitude / 100 % 10));
  text.push_back(static_cast<char>('0' + magnitude / 10 % 10));
  text.push_back(static_cast<char>('0' + magnitude % 10));
}

// The fixed form of r with d decimals (r already rounded to them).
template <typename Text>
void FixedText(Text& text, bool negative, const DecimalView& r, int d) {
  if (negative) text.push_back('-');
  for (int i = 0; i < r.exponent; ++i) text.push_back(r.at(i));
  if (r.exponent <= 0 && d == 0) text.push_back('0');
  text.push_back('.');
  for (int j = 1; j <= d; ++j) text.push_back(r.at(r.exponent - 1 + j));
}

// --- The long way: every exact digit, then the rounding on the digits. -----

struct Decimal {
  std::string digits;
  int exponent = 0;
  DecimalView view() const { return {digits, exponent}; }
};

// The exact expansion of a double has at most 767 significant digits, so 801
// always hold it whole.
Decimal ExactDecimal(double magnitude) {
  Decimal d;
  if (magnitude == 0.0) return d;
  char buffer[832];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 800).ptr;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = text.find('e');
  d.digits.push_back(text[0]);
  d.digits.append(text.substr(2, e - 2));
  int exponent = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  d.exponent = exponent + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
Decimal RoundTo(const Decimal& d, int keep) {
  Decimal r;
  if (d.digits.empty() || keep < 0) return r;
  if (keep == 0) {
    if (d.digits[0] >= '5') {
      r.digits.assign(1, '1');
      r.exponent = d.exponent + 1;
    }
    return r;
  }
  r.exponent = d.exponent;
  r.digits = d.digits.substr(0, static_cast<std::size_t>(keep));
  const bool up = static_cast<int>(d.digits.size()) > keep && d.digits[static_cast<std::size_t>(keep)] >= '5';
  if (up) {
    int i = static_cast<int>(r.digits.size()) - 1;
    while (i >= 0 && r.digits[static_cast<std::size_t>(i)] == '9') r.digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++r.digits[static_cast<std::size_t>(i)];
    } else {
      r.digits.insert(r.digits.begin(), '1');
      r.digits.pop_back();
      ++r.exponent;
    }
  }
  while (!r.digits.empty() && r.digits.back() == '0') r.digits.pop_back();
  if (r.digits.empty()) r.exponent = 0;
  return r;
}

void ExactFixed(std::string& out, double value, int w, int d) {
  const Decimal exact = ExactDecimal(std::fabs(value));
  const Decimal r = RoundTo(exact, exact.exponent + d);
  std::string text;
  FixedText(text, value < 0.0, r.view(), d);
  AppendField(out, text, w);
}

void ExactExponent(std::string& out, double value, int w, int d) {
  const Decimal r = RoundTo(ExactDecimal(std::fabs(value)), d);
  std::string text;
  ExponentText(text, value < 0.0, r.view(), d);
  AppendField(out, text, w);
}

void ExactGeneral(std::string& out, double value, int w, int d) {
  const Decimal r = RoundTo(ExactDecimal(std::fabs(value)), d);
  if (!r.digits.empty() && r.exponent >= 0 && r.exponent <= d) {
    std::string fixed;
    if (w - 4 > 0) ExactFixed(fixed, value, w - 4, d - r.exponent);
    if (fixed.find('*') != std::string::npos) return AppendAsterisks(out, w);
    out.append(fixed);
    out.append("    ");
    return;
  }
  ExactExponent(out, value, w, d);
}

// --- The exact way in integers, for the magnitudes a listing prints. ------
// x = m 2^q divided by 10^e is m 5^-e 2^(q-e) for e <= 0 and
// m 2^(q-e) / 5^e for e > 0: with 5^|e| in 64 bits and m below 2^53, the
// quotient and its remainder are exact in 128 bits, and the remainder against
// one half gives the rounding half away from zero directly, ties included.

__extension__ typedef unsigned __int128 Wide;

constexpr int kLargestFivePower = 27;  // 5^27 < 2^63
constexpr int kExactDigits = 19;       // 10^19 < 2^64

constexpr std::array<std::uint64_t, kLargestFivePower + 1> kFivePowers = [] {
  std::array<std::uint64_t, kLargestFivePower + 1> p{};
  p[0] = 1;
  for (std::size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 5;
  return p;
}();

constexpr std::array<std::uint64_t, kExactDigits + 1> kTenPowers = [] {
  std::array<std::uint64_t, kExactDigits + 1> p{};
  p[0] = 1;
  for (std::size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 10;
  return p;
}();

// x / 10^e: its whole part, and whether rounding half away from zero goes up.
struct Scaled {
  std::uint64_t whole = 0;
  bool up = false;
};

// False when 5^|e| or the whole part does not fit 64 bits.
bool DivideByPowerOfTen(const Binary& b, int e, Scaled& s) {
  if (e < -kLargestFivePower || e > kLargestFivePower) return false;
  if (e <= 0) {
    const Wide p = Wide{b.m} * kFivePowers[static_cast<std::size_t>(-e)];  // below 2^116
    const int shift = b.q - e;
    if (shift >= 0) {
      if (shift >= 64 || (p >> (64 - shift)) != 0) return false;
      s = {static_cast<std::uint64_t>(p << shift), false};
      return true;
    }
    const int t = -shift;
    if (t >= 128) {  // below one half
      s = {0, false};
      return true;
    }
    const Wide whole = p >> t;
    if ((whole >> 64) != 0) return false;
    const Wide rest = p - (whole << t);
    s = {static_cast<std::uint64_t>(whole), rest >= (Wide{1} << (t - 1))};
    return true;
  }
  const int shift = b.q - e;
  Wide numerator = 0, denominator = 0;
  if (shift >= 0) {
    if (shift > 127 - 53) return false;
    numerator = Wide{b.m} << shift;
    denominator = kFivePowers[static_cast<std::size_t>(e)];
  } else {
    if (-shift > 64) {  // m / (5^e 2^-shift) is below 2^53 / 2^65: less than one half
      s = {0, false};
      return true;
    }
    numerator = b.m;
    denominator = Wide{kFivePowers[static_cast<std::size_t>(e)]} << -shift;
  }
  if ((numerator >> 64) == 0 && (denominator >> 64) == 0) {  // the common case, in 64 bits
    const auto n = static_cast<std::uint64_t>(numerator), q = static_cast<std::uint64_t>(denominator);
    const std::uint64_t rest = n % q;
    s = {n / q, rest >= q - rest};
    return true;
  }
  const Wide whole = numerator / denominator;
  if ((whole >> 64) != 0) return false;
  const Wide rest = numerator - whole * denominator;
  s = {static_cast<std::uint64_t>(whole), rest >= denominator - rest};
  return true;
}

// "00" to "99": the digits are written two at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> p{};
  for (std::size_t k = 0; k < 100; ++k) {
    p[2 * k] = static_cast<char>('0' + k / 10);
    p[2 * k + 1] = static_cast<char>('0' + k % 10);
  }
  return p;
}();

// The last `count` decimal digits of n, written backwards from `end`.
void WriteDigits(std::uint64_t n, int count, char* end) {
  for (; count >= 2; count -= 2, n /= 100) {
    const std::size_t pair = 2 * static_cast<std::size_t>(n % 100);
    *--end = kDigitPairs[pair + 1];
    *--end = kDigitPairs[pair];
  }
  if (count == 1) *--end = static_cast<char>('0' + n % 10);
}

int DigitCount(std::uint64_t n) {
  int count = 0;
  while (count <= kExactDigits - 1 && n >= kTenPowers[static_cast<std::size_t>(count)]) ++count;
  return n >= kTenPowers[kExactDigits] ? kExactDigits + 1 : count;
}

// The decimal digits of n at `space` (none for zero); their count.
int DecimalDigits(std::uint64_t n, char* space) {
  const int count = DigitCount(n);
  WriteDigits(n, count, space + count);
  return count;
}

// x (positive, finite) rounded to d significant digits, 1 <= d <= 18, its
// digits kept in `space`; false when x is outside the integers' range.
bool RoundSignificantExactly(double x, int d, char* space, DecimalView& r) {
  const Binary b = Decompose(x);
  const int log2 = static_cast<int>(std::bit_width(b.m)) - 1 + b.q;  // floor(log2 x)
  // k with 10^(k-1) <= x < 10^k is floor(log2 x * log10 2) + 1 or one
  // more; it is the one for which the whole part of x / 10^(k-d) lies in
  // [10^(d-1), 10^d).
  int k = ((log2 * 78913) >> 18) + 1;
  Scaled s;
  for (int attempt = 0;; ++attempt) {
    if (attempt == 2 || !DivideByPowerOfTen(b, k - d, s)) return false;
    if (s.whole >= kTenPowers[static_cast<std::size_t>(d + 1)]) return false;  // not the estimate's range
    if (s.whole >= kTenPowers[static_cast<std::size_t>(d)]) {
      // x >= 10^k: one digit more goes, and the whole part of x / 10^(k+1-d)
      // is that of the quotient just formed, over ten; its last digit
      // decides the rounding.
      s.up = s.whole % 10 >= 5;
      s.whole /= 10;
      ++k;
      break;
    }
    if (s.whole >= kTenPowers[static_cast<std::size_t>(d - 1)]) break;
    --k;
  }
  std::uint64_t n = s.whole + (s.up ? 1 : 0);
  if (n == kTenPowers[static_cast<std::size_t>(d)]) {  // carried into the next decade
    n = kTenPowers[static_cast<std::size_t>(d - 1)];
    ++k;
  }
  WriteDigits(n, d, space + d);  // n has d digits
  r.digits = std::string_view(space, static_cast<std::size_t>(d));
  r.exponent = k;
  return true;
}

// x (positive or zero, finite) rounded to d decimals, 0 <= d <= 27, its
// digits kept in `space`; false when x is outside the integers' range.
bool RoundFixedExactly(double x, int d, char* space, DecimalView& r) {
  std::uint64_t n = 0;
  if (x != 0.0) {
    Scaled s;
    if (d > kLargestFivePower || !DivideByPowerOfTen(Decompose(x), -d, s)) return false;
    if (s.up && s.whole == UINT64_MAX) return false;
    n = s.whole + (s.up ? 1 : 0);
  }
  const int count = DecimalDigits(n, space);
  r.digits = std::string_view(space, static_cast<std::size_t>(count));
  r.exponent = count == 0 ? 0 : count - d;
  return true;
}

// --- The quick way: one conversion at the field's own precision. ----------

// x (positive, finite) rounded to d significant digits, 1 <= d <= kQuickDigits,
// its digits kept in `space`; false when x is a tie at that place.
bool RoundSignificant(double x, int d, char (&space)[kConversionSpace], DecimalView& r) {
  const char* end = std::to_chars(space, space + kConversionSpace, x, std::chars_format::scientific, d - 1).ptr;
  // D.DDDe+XX, or De+XX for one digit: move the first digit onto the point.
  const char* e = space + 1;
  while (*e != 'e') ++e;
  const char* first = space;
  if (d > 1) {
    space[1] = space[0];
    first = space + 1;
  }
  int exponent = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
  r.digits = std::string_view(first, static_cast<std::size_t>(e - first));
  r.exponent = exponent + 1;
  return !IsTie(x, r.exponent - d);
}

// x (positive, finite) rounded to d significant digits, 1 <= d <=
// kQuickDigits; false when x is a tie that the conversion cannot round.
bool RoundSignificantQuickly(double x, int d, char (&space)[kConversionSpace], DecimalView& r) {
  return (d < kExactDigits && RoundSignificantExactly(x, d, space, r)) || RoundSignificant(x, d, space, r);
}

}  // namespace

void AppendInteger(std::string& out, long long value, int w, int m) {
  if (w <= 0) return;
  const bool negative = value < 0;
  const std::uint64_t magnitude = negative ? 0ULL - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const int count = std::max(DigitCount(magnitude), 1);  // zero has the digit 0
  const long long length = (negative ? 1 : 0) + std::max<long long>(count, m);
  if (length > w) return AppendAsterisks(out, w);
  const std::size_t start = out.size();
  out.append(static_cast<std::size_t>(w), ' ');
  char* const field = out.data() + start;
  std::size_t at = static_cast<std::size_t>(w);
  WriteDigits(magnitude, count, field + at);
  at -= static_cast<std::size_t>(count);
  for (int k = count; k < m; ++k) field[--at] = '0';
  if (negative) field[--at] = '-';
}

void AppendFixed(std::string& out, double value, int w, int d) {
  if (!std::isfinite(value)) return AppendNonFinite(out, value, w);
  if (w <= 0) return;
  const double x = std::fabs(value);
  if (d < 0 || w > kQuickWidth) return ExactFixed(out, value, w, d);
  char space[kConversionSpace];
  FieldText text;
  DecimalView r;
  if (RoundFixedExactly(x, d, space, r)) {
    FixedText(text, value < 0.0, r, d);
    return AppendField(out, text.view(), w);
  }
  if (IsTie(x, -d)) return ExactFixed(out, value, w, d);
  const auto [end, error] = std::to_chars(space, space + kConversionSpace, x, std::chars_format::fixed, d);
  if (error != std::errc()) return AppendAsterisks(out, w);  // far longer than the field
  // The conversion reads I.F (I without a point when d = 0); a lone zero
  // before the point is dropped unless there are no decimals.
  std::string_view digits(space, static_cast<std::size_t>(end - space));
  if (value < 0.0) text.push_back('-');
  if (d > 0 && digits[0] == '0') digits.remove_prefix(1);
  text.append(digits);
  if (d == 0) text.push_back('.');
  AppendField(out, text.view(), w);
}

void AppendExponent(std::string& out, double value, int w, int d) {
  if (!std::isfinite(value)) return AppendNonFinite(out, value, w);
  if (w <= 0) return;
  const double x = std::fabs(value);
  char space[kConversionSpace];
  DecimalView r;  // zero: no digits
  if (x != 0.0) {
    if (d < 1 || d > kQuickDigits || w > kQuickWidth || !RoundSignificantQuickly(x, d, space, r)) {
      return ExactExponent(out, value, w, d);
    }
  } else if (d > kQuickDigits || w > kQuickWidth) {
    return ExactExponent(out, value, w, d);
  }
  FieldText text;
  ExponentText(text, value < 0.0, r, d < 0 ? 0 : d);
  AppendField(out, text.view(), w);
}

void AppendGeneral(std::string& out, double value, int w, int d) {
  if (!std::isfinite(value)) return AppendNonFinite(out, value, w);
  const double x = std::fabs(value);
  if (x == 0.0) return AppendExponent(out, value, w, d);
  char space[kConversionSpace];
  DecimalView r;
  if (d < 1 || d > kQuickDigits || w <= 4 || w > kQuickWidth || !RoundSignificantQuickly(x, d, space, r)) {
    return ExactGeneral(out, value, w, d);
  }
  FieldText text;
  const int k = r.exponent;
  if (k < 0 || k > d) {
    ExponentText(text, value < 0.0, r, d);
    return AppendField(out, text.view(), w);
  }
  // Fixed with d - k decimals: rounding at that place is the rounding to d
  // significant digits just made (also when it carried into the next
  // decade), so the same digits serve.
  FixedText(text, value < 0.0, r, d - k);
  if (static_cast<int>(text.view().size()) > w - 4) return AppendAsterisks(out, w);
  AppendField(out, text.view(), w - 4);
  out.append(4, ' ');
}

namespace {

// The field an Append form writes, as a string of its own.
template <typename Value>
std::string FieldOf(void (*append)(std::string&, Value, int, int), Value value, int w, int d) {
  std::string field;
  append(field, value, w, d);
  return field;
}

}  // namespace

std::string FormatInteger(long long value, int w, int m) { return FieldOf(AppendInteger, value, w, m); }
std::string FormatFixed(double value, int w, int d) { return FieldOf(AppendFixed, value, w, d); }
std::string FormatExponent(double value, int w, int d) { return FieldOf(AppendExponent, value, w, d); }
std::string FormatGeneral(double value, int w, int d) { return FieldOf(AppendGeneral, value, w, d); }

}  // namespace fea
