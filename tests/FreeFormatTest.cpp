#include "core/model/FreeFormat.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/Stop.hpp"

namespace fea {
namespace {

// Reads a list of integers (I) and reals (R) described by `pattern` from
// the text, starting from the given previous values.
struct ListCase {
  const char* text;
  const char* pattern;
  std::vector<double> before;
  std::vector<double> expected;
  int linesConsumed;
};

TEST(FreeFormat, ListReadsFollowTheFreeFormatRules) {
  const ListCase cases[] = {
      {"1 2 3\n", "III", {0, 0, 0}, {1, 2, 3}, 1},
      {"1,2,3\n", "III", {0, 0, 0}, {1, 2, 3}, 1},
      {"1 , 2 ,3\n", "III", {0, 0, 0}, {1, 2, 3}, 1},
      // continuation over lines
      {"1 2\n3\n", "III", {0, 0, 0}, {1, 2, 3}, 2},
      {"1\n\n2\n3\n", "III", {0, 0, 0}, {1, 2, 3}, 4},
      // a slash ends the list and leaves the rest as it was
      {"1 /\n", "III", {7, 8, 9}, {1, 8, 9}, 1},
      {"1 2/ 3\n", "III", {7, 8, 9}, {1, 2, 9}, 1},
      // r*v repeats, r* is a null value that keeps the item
      {"3*5\n", "III", {0, 0, 0}, {5, 5, 5}, 1},
      {"1 9*0.0\n", "IRRRRRRRRR", std::vector<double>(10, 4), {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"2*1.5 2*\n", "RRRR", {0, 0, 9, 9}, {1.5, 1.5, 9, 9}, 1},
      // two commas in a row leave their item unchanged
      {"1,,3\n", "III", {7, 8, 9}, {1, 8, 3}, 1},
      // reals take integer, fixed and exponent text, E or D
      {"2 .5 -1.5E2 2.5d-1 +3.\n", "RRRRR", {0, 0, 0, 0, 0}, {2, 0.5, -150, 0.25, 3}, 1},
      // whole lines are consumed: extra values are ignored
      {"1 2 3 4 5\n6\n", "II", {0, 0}, {1, 2}, 1},
      // tabs separate values like blanks
      {"1\t2\n", "II", {0, 0}, {1, 2}, 1},
  };
  for (const auto& c : cases) {
    ModelFile file;
    file.setText(c.text);
    ListRead read(file, "test data");
    std::vector<double> values = c.before;
    for (std::size_t k = 0; k < values.size(); ++k) {
      if (c.pattern[k] == 'I') {
        std::int32_t v = static_cast<std::int32_t>(values[k]);
        read.integer(v);
        values[k] = v;
      } else {
        Real v = static_cast<Real>(values[k]);
        read.real(v);
        values[k] = v;
      }
    }
    EXPECT_EQ(values, c.expected) << c.text;
    EXPECT_EQ(file.lineNumber(), c.linesConsumed) << c.text;
  }
}

struct BadInput {
  const char* text;
  const char* pattern;
  const char* messagePart;
};

TEST(FreeFormat, BadItemsStopWithTheLineTheTextAndWhatWasExpected) {
  const BadInput cases[] = {
      {"1.0 2\n", "II", "found \"1.0\", expected an integer"},
      {"1 abc\n", "IR", "found \"abc\", expected a real number"},
      {"\n\n1 2x\n", "II", "line 3"},
      {"1 2\n", "III", "found the end of the file, expected more values"},
      {"0*3\n", "I", "repeat count"},
      {"99999999999\n", "I", "expected an integer"},
      {"1e999\n", "R", "expected a real number"},  // beyond either precision
#if !defined(FEA_DOUBLE_PRECISION)
      {"1e99\n", "R", "expected a real number"},  // beyond single precision
#endif
  };
  for (const auto& c : cases) {
    ModelFile file;
    file.setText(c.text);
    ListRead read(file, "NODE data");
    try {
      std::int32_t i = 0;
      Real r = 0.0f;
      for (const char* p = c.pattern; *p; ++p) {
        if (*p == 'I') read.integer(i);
        else read.real(r);
      }
      ADD_FAILURE() << "no stop for " << c.text;
    } catch (const ProgramStop& stop) {
      EXPECT_TRUE(stop.toStandardError);
      EXPECT_EQ(stop.status, 1);
      EXPECT_NE(stop.message.find(c.messagePart), std::string::npos) << stop.message;
      EXPECT_NE(stop.message.find("NODE data"), std::string::npos) << stop.message;
    }
  }
}

TEST(FreeFormat, SingleLineListsEndWithTheirLine) {
  ModelFile file;
  file.setText("3 1 4 1\n5 1\n");
  ListRead read = ListRead::SingleLine(file, "CDOF data");
  std::int32_t v[6] = {0, 0, 0, 0, 0, 0};
  for (auto& x : v) read.integer(x);
  EXPECT_EQ(v[3], 1);
  EXPECT_EQ(v[4], 0);
  EXPECT_EQ(file.lineNumber(), 1);
}

struct FixedCase {
  const char* line;
  int first, last, decimals;
  Real expected;
};

TEST(FixedColumns, ImpliedDecimalsAndIgnoredBlanks) {
  const FixedCase cases[] = {
      // GRAV magnitude: columns 16-25, two implied decimals
      {"GRAV          2       981", 16, 25, 2, 9.81f},
      {"GRAV          2      -981", 16, 25, 2, -9.81f},
      {"GRAV          2     -9.81", 16, 25, 2, -9.81f},
      {"GRAV          2     9 8 1", 16, 25, 2, 9.81f},
      {"GRAV          2", 16, 25, 2, 0.0f},
      // command fields: eight columns from column 11, four implied decimals
      {"PROP             5", 11, 18, 4, 0.0005f},
      {"PROP            5.", 11, 18, 4, 5.0f},
      {"LOAD      1", 11, 18, 4, 0.0001f},
      {"LOAD      1.", 11, 18, 4, 1.0f},
      {"LOAD      12345678", 11, 18, 4, 1234.5678f},
      {"LOAD      1.5E2", 11, 18, 4, 150.0f},
      {"LOAD      15E2", 11, 18, 4, 0.15f},
      {"LOAD", 11, 18, 4, 0.0f},
  };
  for (const auto& c : cases) {
    Real value = -1.0f;
    EXPECT_TRUE(ReadFixedReal(c.line, c.first, c.last, c.decimals, value)) << c.line;
    EXPECT_FLOAT_EQ(value, c.expected) << c.line;
  }
  Real value = 0.0f;
  EXPECT_FALSE(ReadFixedReal("STIF      comment", 11, 18, 4, value));
}

TEST(FixedColumns, IntegerFields) {
  std::int32_t v = -1;
  EXPECT_TRUE(ReadFixedInteger("GRAV          2", 11, 15, v));
  EXPECT_EQ(v, 2);
  EXPECT_TRUE(ReadFixedInteger("STAT        1 0", 11, 18, v));
  EXPECT_EQ(v, 10);  // blanks inside the field are ignored
  EXPECT_TRUE(ReadFixedInteger("STAT", 11, 18, v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(ReadFixedInteger("STAT        -4", 11, 18, v));
  EXPECT_EQ(v, -4);
  EXPECT_FALSE(ReadFixedInteger("STAT         1.", 11, 18, v));
}

}  // namespace
}  // namespace fea
