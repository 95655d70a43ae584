#include "core/base/Console.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/base/LineRecords.hpp"

namespace fea {
namespace {

const std::string ESC(1, '\x1b');

TEST(Console, SequencesAreOneNormalRecordEach) {
  MemorySink screen;
  CursorTo(screen, 24, 2);
  CursorTo(screen, 3, 2);
  CursorTo(screen, 10, 12);
  SetAttribute(screen, 44);
  SetAttribute(screen, 1);
  Beep(screen);
  ClearScreen(screen);
  CursorUp(screen, 5);
  CursorDown(screen, 11);
  CursorLeft(screen, 100);
  CursorRight(screen, -1);
  // A count too wide for its field becomes asterisks: 100 gives two and -1 gives one.
  const std::vector<std::string> expected = {
      " " + ESC + "[24;2H", " " + ESC + "[3;2H", " " + ESC + "[10;12H", " " + ESC + "[44m", " " + ESC + "[1m",
      " \a",                " " + ESC + "[2J",   " " + ESC + "[5A",     " " + ESC + "[11B", " " + ESC + "[**D",
      " " + ESC + "[*C"};
  EXPECT_EQ(screen.records, expected);
  EXPECT_EQ(screen.records[0].size() - 1, 7u);  // row 24, column 2: seven characters
  EXPECT_EQ(screen.records[1].size() - 1, 6u);
}

TEST(Console, ScreenActsOnTheCarriageControl) {
  std::ostringstream out;
  Screen screen(out);
  screen.line(' ', "first");
  screen.line('+', "over");
  screen.line('0', "spaced");
  screen.empty();
  screen.line('1', "page");
  screen.endPendingLine();
  // A line's CR LF waits for the next record, so '+' can send a bare CR and overprint.
  EXPECT_EQ(out.str(), "first\rover\r\n\r\nspaced\r\n\r\n\f\b \rpage\r\n");
}

TEST(Console, ListingKeepsTheControlAndEndsLinesWithCrLf) {
  const std::string path = ::testing::TempDir() + "listing-records.lst";
  ListingFile listing;
  ASSERT_TRUE(listing.open(path));
  listing.line('1', "HEADING");
  listing.empty();
  listing.write(Line(' ').text("X").integer(5, 3));
  listing.close();
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), "1HEADING\r\n\r\n X  5\r\n");
}

TEST(Console, SourceDateEpochFixesTheClock) {
  ::setenv("SOURCE_DATE_EPOCH", "549882303", 1);  // 5 June 1987, 09:05:03 UTC
  std::int16_t y, mo, d, h, mi, s, hs;
  ReadDate(y, mo, d);
  ReadTime(h, mi, s, hs);
  ::unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_EQ(y, 1987);
  EXPECT_EQ(mo, 6);
  EXPECT_EQ(d, 5);
  EXPECT_EQ(h, 9);
  EXPECT_EQ(mi, 5);
  EXPECT_EQ(s, 3);
  // The epoch counts whole seconds, so no hundredths remain.
  EXPECT_EQ(hs, 0);
}

}  // namespace
}  // namespace fea
