#include "core/run/NumberFormat.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

}  // namespace
}  // namespace fea
