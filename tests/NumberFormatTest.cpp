#include "core/base/NumberFormat.hpp"
#include "tests/support/ReferenceNumberFormat.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace fea {
namespace {

struct FormCase {
  char form;  // 'I', 'F', 'E', 'G'
  double value;
  int w, d;
  const char* expected;
};

std::string Apply(const FormCase& c) {
  switch (c.form) {
    case 'I': return FormatInteger(static_cast<long long>(c.value), c.w, c.d);
    case 'F': return FormatFixed(static_cast<float>(c.value), c.w, c.d);
    case 'E': return FormatExponent(static_cast<float>(c.value), c.w, c.d);
    default: return FormatGeneral(static_cast<float>(c.value), c.w, c.d);
  }
}

TEST(NumberFormat, FormsOfTheListing) {
  const FormCase cases[] = {
      // integers, with a minimum of digits, and the asterisks of a field too small
      {'I', 42, 6, 1, "    42"},
      {'I', -42, 4, 1, " -42"},
      {'I', 5, 4, 2, "  05"},
      {'I', 9, 2, 2, "09"},
      {'I', 12345, 4, 1, "****"},
      {'I', -100, 3, 1, "***"},
      {'I', 0, 3, 1, "  0"},
      // fixed: no zero before the point below 1, rounding half away from zero
      {'F', 0.5, 10, 4, "     .5000"},
      {'F', -0.5, 10, 4, "    -.5000"},
      {'F', 12.34567, 10, 4, "   12.3457"},
      {'F', 0.0, 10, 4, "     .0000"},
      {'F', -0.0, 10, 4, "     .0000"},
      {'F', -0.00001, 10, 4, "    -.0000"},
      {'F', 9.9999999, 8, 3, "  10.000"},
      {'F', 0.125, 6, 2, "   .13"},
      {'F', 123456.0, 8, 3, "********"},
      {'F', 2.5, 5, 0, "   3."},
      // exponent: point, d digits, E, sign, two digits
      {'E', 1234.5, 13, 4, "    .1235E+04"},
      {'E', -1234.5, 13, 4, "   -.1235E+04"},
      {'E', 0.0, 13, 4, "    .0000E+00"},
      {'E', -0.0, 13, 4, "    .0000E+00"},
      {'E', 0.00012345, 13, 5, "   .12345E-03"},
      {'E', 0.99996, 11, 4, "  .1000E+01"},
      {'E', 1.0e-30, 9, 2, "  .10E-29"},
      {'E', 1234.5, 8, 4, "********"},
      // general: fixed when 0.x times 10^k with 0 <= k <= d after rounding
      {'G', 0.5, 12, 4, "   .5000    "},
      {'G', 0.99996, 12, 4, "   1.000    "},
      {'G', 0.0, 12, 4, "   .0000E+00"},
      {'G', -0.0, 12, 4, "   .0000E+00"},
      {'G', 123.4, 13, 5, "   123.40    "},
      {'G', 1234.0, 12, 4, "   1234.    "},
      {'G', 12345.0, 12, 4, "   .1235E+05"},
      {'G', 0.05, 12, 4, "   .5000E-01"},
      {'G', -2.5, 14, 7, " -2.500000    "},
      {'G', 106.66667, 14, 7, "  106.6667    "},
      {'G', 1.0, 13, 5, "   1.0000    "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Apply(c), c.expected) << c.form << " value " << c.value << " w " << c.w << " d " << c.d;
  }
}

TEST(NumberFormat, EveryFieldHasItsWidth) {
  for (float v : {0.0f, 1.0f, -1.0f, 3.14159f, -2.5e-7f, 6.02e23f, 99999.5f}) {
    EXPECT_EQ(FormatFixed(v, 12, 4).size(), 12u);
    EXPECT_EQ(FormatExponent(v, 13, 5).size(), 13u);
    EXPECT_EQ(FormatGeneral(v, 13, 4).size(), 13u);
  }
}

TEST(NumberFormat, NonFiniteValuesStayInTheirField) {
  EXPECT_EQ(FormatGeneral(std::nanf(""), 12, 4), "         NaN");
  EXPECT_EQ(FormatExponent(-INFINITY, 13, 4), "    -Infinity");
}


struct Field {
  char form;  // 'F', 'E', 'G'
  int w, d;
};

// Every field the listings and the screen use, then the unusual ones: no
// decimals or digits, fields too narrow for their digits or for the four
// blanks of the general form, many digits, a negative digit count.
const Field kFields[] = {
    {'F', 10, 4}, {'F', 13, 4}, {'F', 8, 2},  {'F', 8, 3},  {'E', 13, 4}, {'E', 13, 5}, {'G', 12, 4},
    {'G', 12, 5}, {'G', 13, 4}, {'G', 13, 5}, {'G', 14, 7}, {'G', 15, 5}, {'G', 15, 6},
    {'F', 5, 0},  {'F', 3, 1},  {'F', 45, 12}, {'F', 12, -1}, {'E', 8, 0}, {'E', 6, 1},  {'E', 30, 17},
    {'G', 10, 0}, {'G', 6, 3},  {'G', 4, 2},   {'G', 3, 1},  {'G', 30, 17}, {'G', 9, 1}, {'E', 130, 110},
    {'F', 120, 40},
};

std::string Reference(const Field& f, const test::ReferenceValue& v) {
  switch (f.form) {
    case 'F': return test::ReferenceFixed(v, f.w, f.d);
    case 'E': return test::ReferenceExponent(v, f.w, f.d);
    default: return test::ReferenceGeneral(v, f.w, f.d);
  }
}

std::string Quick(const Field& f, double v) {
  switch (f.form) {
    case 'F': return FormatFixed(v, f.w, f.d);
    case 'E': return FormatExponent(v, f.w, f.d);
    default: return FormatGeneral(v, f.w, f.d);
  }
}

// Values of every class that could take a different branch or rounding:
// zeros, subnormals, the largest value, powers of ten and their neighbours,
// the values that round up into the next decade at every digit count used,
// exact ties (dyadic values whose expansion ends in a 5 at the rounding
// place), sums of few bits, and random bit patterns over every exponent;
// each also negative.
// The sample's size: random patterns, the step between the decades sampled
// outside 10^-30 .. 10^30 (every decade inside), the carries into the next
// decade sampled for every digit count up to 17 or only for those of the
// fields, the step between the binary exponents of the values with few
// bits, and every how many values also negated.
struct Sample {
  int randomCount, decadeStep;
  bool everyCarry;
  int bitsExponentStep, negateEvery;
};

template <typename Real, typename Bits>
std::vector<Real> ValueClasses(const Sample& sample) {
  std::vector<Real> v = {Real(0), std::numeric_limits<Real>::denorm_min(), std::numeric_limits<Real>::min(),
                         std::numeric_limits<Real>::max(), std::nextafter(std::numeric_limits<Real>::min(), Real(0)),
                         std::numeric_limits<Real>::quiet_NaN(), std::numeric_limits<Real>::infinity()};
  auto neighbours = [&v](Real x, int n) {
    Real up = x, down = x;
    v.push_back(x);
    for (int k = 0; k < n; ++k) {
      up = std::nextafter(up, std::numeric_limits<Real>::infinity());
      down = std::nextafter(down, Real(0));
      v.push_back(up);
      v.push_back(down);
    }
  };
  const int maxDecade = std::numeric_limits<Real>::max_exponent10;
  const int minDecade = std::numeric_limits<Real>::min_exponent10 - std::numeric_limits<Real>::digits10 - 2;
  for (int k = minDecade; k <= maxDecade; k += (k >= -30 && k < 30) || k + sample.decadeStep > maxDecade ? 1 : sample.decadeStep) {
    const Real power = static_cast<Real>(std::pow(10.0L, static_cast<long double>(k)));
    if (power == Real(0) || !std::isfinite(power)) continue;
    neighbours(power, 3);
    // 0.99..95 times 10^k for 0 to 17 nines: the carry into the next decade
    for (int d = 0; d <= 17; ++d) {
      if (!sample.everyCarry && d > 7 && d != 12 && d != 17) continue;
      const long double x = (1.0L - 0.5L * std::pow(10.0L, static_cast<long double>(-d))) * std::pow(10.0L, static_cast<long double>(k));
      const Real r = static_cast<Real>(x);
      if (r != Real(0) && std::isfinite(r)) neighbours(r, 2);
    }
  }
  // Ties: m * 2^(r - 1) is halfway between multiples of 10^r when m is odd
  // (and a multiple of 5^r for r > 0).
  std::mt19937_64 random(20240614);
  for (int r = -20; r <= 12; ++r) {
    for (int n = 0; n < 40; ++n) {
      long double m = static_cast<long double>(2 * (random() % 5000000) + 1);
      if (r > 0) m *= std::pow(5.0L, static_cast<long double>(r));
      const Real x = static_cast<Real>(std::ldexp(m, r - 1));
      if (std::isfinite(x)) v.push_back(x);
    }
    v.push_back(static_cast<Real>(std::ldexp(1.0L, r - 1)));
  }
  for (double x : {0.125, 0.0625, 2.5, 0.5, 1.5, 12.5, 0.03125, 2500.0, 0.00048828125, 99999.5, 9.5, 0.95, 1234.5}) {
    v.push_back(static_cast<Real>(x));
  }
  // A few set bits: short expansions.
  for (int e = -60; e <= 60; e += sample.bitsExponentStep) {
    for (int bits = 1; bits < 64; bits += 2) v.push_back(static_cast<Real>(std::ldexp(static_cast<double>(bits), e)));
  }
  // Random bit patterns, spread over every exponent.
  for (int n = 0; n < sample.randomCount; ++n) {
    const auto bits = static_cast<Bits>(random());
    const Real x = std::bit_cast<Real>(bits);
    v.push_back(x);
  }
  const std::size_t positive = v.size();
  for (std::size_t k = 0; k < positive; k += static_cast<std::size_t>(sample.negateEvery)) v.push_back(-v[k]);
  return v;
}

template <typename Real>
void ExpectSameAsReference(const std::vector<Real>& values, int limit) {
  int mismatches = 0;
  for (Real v : values) {
    const test::ReferenceValue exact = test::ReferenceValueOf(v);  // once for every field
    for (const Field& f : kFields) {
      const std::string expected = Reference(f, exact);
      const std::string got = Quick(f, static_cast<double>(v));
      if (got != expected && ++mismatches <= limit) {
        ADD_FAILURE() << f.form << f.w << "." << f.d << " of " << std::hexfloat << static_cast<double>(v)
                      << std::defaultfloat << ": \"" << got << "\" instead of \"" << expected << "\"";
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The reference's exact expansions, against the exact decimal values of
// these binary values (each is m 2^q: 0.1f = 13421773 2^-27, and the
// extremes of both types).
TEST(NumberFormat, TheReferenceExpandsBinaryValuesExactly) {
  struct Expansion {
    test::ReferenceDecimal exact;
    const char* digits;
    int scale;
  };
  const Expansion cases[] = {
      {test::ReferenceExactDecimal(0.1f), "100000001490116119384765625", 27},
      {test::ReferenceExactDecimal(1.0 / 3.0), "333333333333333314829616256247390992939472198486328125", 54},
      {test::ReferenceExactDecimal(std::numeric_limits<float>::max()), "340282346638528859811704183484516925440", 0},
      {test::ReferenceExactDecimal(std::numeric_limits<float>::denorm_min()),
       "140129846432481707092372958328991613128026194187651577175706828388979108268586060148663818836212158203125", 149},
      {test::ReferenceExactDecimal(2.5f), "25", 1},
      {test::ReferenceExactDecimal(1024.0), "1024", 0},
  };
  for (const Expansion& c : cases) {
    EXPECT_EQ(c.exact.digits, c.digits);
    EXPECT_EQ(c.exact.scale, c.scale) << c.digits;
  }
  // 2^-1074: 751 significant digits.
  const test::ReferenceDecimal smallest = test::ReferenceExactDecimal(std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(smallest.digits.size(), 751u);
  EXPECT_EQ(smallest.scale, 1074);
  EXPECT_EQ(smallest.digits.substr(0, 20), "49406564584124654417");
  EXPECT_EQ(smallest.digits.substr(731), "19718265533447265625");
}

TEST(NumberFormat, EveryFloatClassGivesTheTextOfTheExactExpansion) {
  ExpectSameAsReference(ValueClasses<float, std::uint32_t>({10000, 1, true, 1, 2}), 20);
}

TEST(NumberFormat, DoublesGiveTheTextOfTheirExactExpansion) {
  ExpectSameAsReference(ValueClasses<double, std::uint64_t>({1000, 15, false, 4, 8}), 20);
}

// The forms round in 64- and 128-bit integers while the scaling power of
// ten is within 10^-27 .. 10^27 and the scaled value fits 64 bits, and take
// the library's conversion beyond: the values on both sides of those limits
// (for the fields of the listing and the widest ones), with their
// neighbours, give the text of the exact expansion too.
TEST(NumberFormat, ValuesAtTheLimitsOfTheIntegerRoundingGiveTheTextOfTheExactExpansion) {
  std::vector<double> values;
  auto around = [&values](long double x) {
    double v = static_cast<double>(x);
    for (int k = 0; k < 3; ++k) v = std::nextafter(v, 0.0);
    for (int k = 0; k < 7; ++k, v = std::nextafter(v, INFINITY)) {
      values.push_back(v);
      values.push_back(static_cast<double>(static_cast<float>(v)));
    }
  };
  const long double two64 = std::ldexp(1.0L, 64);
  for (int d : {0, 2, 4, 12, 27}) around(two64 / std::pow(10.0L, static_cast<long double>(d)));  // fixed w.d
  for (int e = 24; e <= 30; ++e) {
    for (int d : {1, 4, 5, 7, 17, 18}) {
      around(std::pow(10.0L, static_cast<long double>(e + d)));   // scaled by 10^-e
      around(std::pow(10.0L, static_cast<long double>(d - e)));   // scaled by 10^e
      around(0.5L * std::pow(10.0L, static_cast<long double>(e + d)));
    }
  }
  ExpectSameAsReference(values, 20);
}

// Integers: every digit count, both signs, the extremes of the type, fields
// from none to wider than any value, with and without zero fill.
TEST(NumberFormat, IntegersGiveTheTextOfTheirDecimalDigits) {
  std::vector<long long> values = {0, 1, -1, 9, 10, -10, 99, 100, std::numeric_limits<long long>::max(),
                                   std::numeric_limits<long long>::min(), std::numeric_limits<long long>::min() + 1};
  for (long long p = 10; p < 1000000000000000000LL; p *= 10) {
    for (long long v : {p - 1, p, p + 1, -(p - 1), -p}) values.push_back(v);
  }
  for (long long v : values) {
    for (int w = -1; w <= 22; ++w) {
      for (int m : {0, 1, 2, 3, 5, 21}) {
        EXPECT_EQ(FormatInteger(v, w, m), test::ReferenceFormatInteger(v, w, m)) << v << " in " << w << " at least " << m;
      }
    }
  }
}

// Ties round away from zero, where the standard conversions would pick the
// even digit; the long way is taken for them and for unusual fields.
TEST(NumberFormat, ExactTiesRoundAwayFromZero) {
  const FormCase cases[] = {
      {'F', 0.125, 8, 2, "     .13"},     {'F', -0.125, 8, 2, "    -.13"}, {'F', 0.375, 8, 2, "     .38"},
      {'F', 2.5, 4, 0, "  3."},          {'F', 0.5, 4, 0, "  1."},       {'F', 0.03125, 10, 4, "     .0313"},
      {'E', 2500.0, 9, 1, "   .3E+04"},   {'E', 0.125, 9, 2, "  .13E+00"}, {'E', 1234.5, 13, 4, "    .1235E+04"},
      {'G', 2.5, 6, 1, "3.    "},    {'G', 0.625, 12, 2, "     .63    "}, {'G', 12.5, 12, 2, "     13.    "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Apply(c), c.expected) << c.form << " value " << c.value << " w " << c.w << " d " << c.d;
  }
}

}  // namespace
}  // namespace fea
