// The program entry, the file-name dialogue, the first listing page, the
// dimension check and the storage checks, through whole runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/model/ArrayLayout.hpp"
#include "core/base/Stop.hpp"
#include "tests/support/RunHarness.hpp"

namespace fea::test {
namespace {

const std::string kHeading = "1 VESKA  ANALYSIS MODULE  VERSION 1.1" + std::string(44, ' ');
// Being a string, not a character, it can be joined to literals with +. Followed by [row;columnH
// it moves the terminal cursor.
const std::string ESC(1, '\x1b');

// The subtraction is unsigned, so a title longer than 80 characters would wrap round to a huge
// count and the constructor would throw.
std::string Title(const std::string& t) { return " " + t + std::string(80 - t.size(), ' '); }

// The first listing page prints date and time, so a fixed clock is needed to compare it literally.
// The variable holds seconds since 1970 in UTC; it is set before each test of the fixture and
// removed after it.
class WithFixedClock : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("SOURCE_DATE_EPOCH", "549882303", 1); }  // 5 June 1987 09:05:03
  void TearDown() override { ::unsetenv("SOURCE_DATE_EPOCH"); }
};

using RunDriver = WithFixedClock;

TEST_F(RunDriver, FirstPageOfTheListing) {
  const AnalysisResult r = Analyse(3, Lines({"Frame model", "12 7 2 3 3 6 2 0 3"}), kDefaultStorageLimit, "frame.dat");
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  // The file name fills a field of 30 columns: 9 characters of frame.dat and 21 blanks. Only these
  // first 12 records are compared; whatever the run lists after them is left open.
  const std::vector<std::string> expected = {
      kHeading, Title("Frame model"), "", "", "",
      " INPUT FILE: frame.dat" + std::string(21, ' ') + "  DATE:   6/ 5/1987 TIME:  09:05:03", "", "",
      "     No. of nodes...........    12", "     No. of elements........     7",
      "     No. of materials.......     2", "     No. of property sets...     3"};
  ASSERT_GE(r.listing.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(r.listing.begin(), r.listing.begin() + static_cast<long>(expected.size())), expected);
  EXPECT_GE(r.screenFind(" Memory check for input data storage requirements"), 0);
}

// One refused run: the dimension of the program, the dimension written as the fifth count of the
// control line, and the two screen lines expected.
struct Refusal {
  int program;
  int dimension;
  const char* first;
  const char* second;
};

// The message follows from the program and not from the number read: the 3D program speaks of a
// 2-dimensional model even for 1, and the 2D program of a 3-dimensional one even for 0.
TEST_F(RunDriver, ModelOfAnotherDimensionIsRefused) {
  const Refusal cases[] = {
      {3, 2, " ERROR: INPUT FILE CONTAINS A 2-DIMENSIONAL MODEL.", "         RE-RUN USING 2D ANALYSIS MODULE."},
      {3, 1, " ERROR: INPUT FILE CONTAINS A 2-DIMENSIONAL MODEL.", "         RE-RUN USING 2D ANALYSIS MODULE."},
      {2, 3, " ERROR: INPUT FILE CONTAINS A 3-DIMENSIONAL MODEL.", "         RE-RUN USING 3D ANALYSIS MODULE."},
      {2, 0, " ERROR: INPUT FILE CONTAINS A 3-DIMENSIONAL MODEL.", "         RE-RUN USING 3D ANALYSIS MODULE."},
  };
  for (const auto& c : cases) {
    const AnalysisResult r = Analyse(c.program, Lines({"t", "4 1 1 1 " + std::to_string(c.dimension) + " 2 4 0 0"}));
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.stopMessage, "EXECUTION TERMINATED DUE TO ABOVE ERROR");
    // The dimension is checked before the first page is written, unlike the counts tested further
    // down, which are refused after it.
    EXPECT_TRUE(r.listing.empty());
    ASSERT_EQ(r.screen.size(), 3u);
    EXPECT_EQ(r.screen[0], "");
    EXPECT_EQ(r.screen[1], c.first);
    EXPECT_EQ(r.screen[2], c.second);
  }
}

TEST_F(RunDriver, EmptyModelAndMissingControlLine) {
  // nothing was analysed: the run ends as an error stop
  const AnalysisResult empty = Analyse(3, "");
  ASSERT_TRUE(empty.stopped);
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.stopMessage, kGeneralStopMessage);
  EXPECT_TRUE(empty.listing.empty());
  // The vector has a single element, so this must be the only line on the screen.
  EXPECT_EQ(empty.screen, std::vector<std::string>{" End of data on input file - terminating analysis"});
  const AnalysisResult noControl = Analyse(3, "Title only\n");
  ASSERT_TRUE(noControl.stopped);
  EXPECT_TRUE(noControl.toStandardError);
  EXPECT_NE(noControl.stopMessage.find("control line"), std::string::npos) << noControl.stopMessage;
  EXPECT_NE(noControl.stopMessage.find("the end of the file"), std::string::npos) << noControl.stopMessage;
  const AnalysisResult badControl = Analyse(3, "T\n4 1 1 1 3 3 2 0 x\n");
  ASSERT_TRUE(badControl.stopped);
  EXPECT_NE(badControl.stopMessage.find("line 2 of the model file, reading the control line (nine counts): found \"x\", expected an integer"),
            std::string::npos)
      << badControl.stopMessage;
}

// The second member is only a fragment that must occur somewhere in the stop message.
struct BadCounts {
  const char* counts;
  const char* message;
};

TEST_F(RunDriver, CountsTheLayoutCannotHoldAreRefused) {
  const BadCounts cases[] = {
      {"0 1 1 1 3 3 2 0 0", "nodeCount = 0, must be at least 1"},
      {"4 -1 1 1 3 3 2 0 0", "elementCount = -1, must be at least 1"},
      {"4 1 0 1 3 3 2 0 0", "materialCount = 0"},
      {"4 1 1 0 3 3 2 0 0", "propertySetCount = 0"},
      {"4 1 1 1 3 0 2 0 0", "dofPerNode = 0"},
      {"4 1 1 1 3 3 0 0 0", "nodesPerElement = 0"},
      {"4 1 1 1 3 3 2 -1 0", "extraElementDofs = -1"},
      {"2000000000 1 1 1 3 3 2 0 0", "more words than a 32-bit position can address"},
      {"4 1 1 1 3 3 50000 0 0", "more words than a 32-bit position can address"},
  };
  for (const auto& c : cases) {
    const AnalysisResult r = Analyse(3, Lines({"t", c.counts}));
    ASSERT_TRUE(r.stopped) << c.counts;
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.toStandardError);
    EXPECT_NE(r.stopMessage.find(c.message), std::string::npos) << r.stopMessage;
    // the first page, with the counts as read, is complete
    EXPECT_EQ(r.listing.size(), 12u);
  }
}

// The storage figures of the next two tests are those of single precision,
// a real a word; the double-precision layout is held by the precision tests
// of the programs.
#if !defined(FEA_DOUBLE_PRECISION)
// Input requirement: 109 + 10 (NP + NM) + 9 NN + 14 NE words for a plane
// model with 2 dofs and 4 nodes per element; 1751 nodes and 8 elements
// need exactly 16000.
TEST_F(RunDriver, InputStorageCheckAtTheLimit) {
  const AnalysisResult fits = Analyse(2, Lines({"t", "1751 8 1 1 2 2 4 0 0", "BOUN", "1 1 0", "0 0 0", "END"}));
  EXPECT_GE(fits.screenFind(" MEMORY REQD:   16000    MEMORY AVAIL:   16000"), 0);
  // all but one dof free: the solution vectors then lie beyond the pool
  ASSERT_TRUE(fits.stopped);
  EXPECT_EQ(fits.stopMessage, kGeneralStopMessage);
  EXPECT_GE(fits.screenFind(" MEMORY REQD:   23002    MEMORY AVAIL:   16000"), 0);
  EXPECT_GE(fits.find("     ** ERROR ** INSUFFICIENT MEMORY"), 0);

  const AnalysisResult tooBig = Analyse(2, Lines({"t", "1751 8 1 2 2 2 4 0 0"}));
  ASSERT_TRUE(tooBig.stopped);
  EXPECT_EQ(tooBig.status, 1);
  EXPECT_EQ(tooBig.stopMessage, "Stop - Program terminated.");
  EXPECT_GE(tooBig.screenFind(" MEMORY REQD:   16010    MEMORY AVAIL:   16000"), 0);
  const int at = tooBig.find("     ** ERROR ** INSUFFICIENT MEMORY");
  ASSERT_GE(at, 0);
  EXPECT_EQ(tooBig.listing[static_cast<std::size_t>(at + 1)], "     REQUIRED=    16010");
  EXPECT_EQ(tooBig.listing[static_cast<std::size_t>(at + 2)], "     AVAILABLE=    16000");
  EXPECT_EQ(tooBig.find("     NODAL COORDINATES"), -1);
}

TEST(ArrayLayout, EntriesAndDerivedCounts) {
  ModelControl c;
  c.nodeCount = 10;
  c.elementCount = 4;
  c.materialCount = 2;
  c.propertySetCount = 3;
  c.dimensionCount = 3;
  c.dofPerNode = 6;
  c.nodesPerElement = 3;
  c.extraElementDofs = 0;
  c.nodeEntriesPerElement = 1;  // raised to 3
  CheckControlCounts(c);
  EXPECT_EQ(c.nodeEntriesPerElement, 3);
  EXPECT_EQ(c.connectivityRowLength, 6);
  EXPECT_EQ(c.elementArraySize, 18);
  const ArrayLayout a = LayoutInputArrays(c);
  EXPECT_EQ(a.elementDisplacements, 1);
  EXPECT_EQ(a.elementCoordinates, 1 + 36);
  EXPECT_EQ(a.elementTemperatures, 37 + 9);
  EXPECT_EQ(a.elementEquations, 46 + 3);
  EXPECT_EQ(a.elementVector, 49 + 18);
  EXPECT_EQ(a.elementMatrix, 67 + 18);
  EXPECT_EQ(a.propertyTable, 85 + 324);
  EXPECT_EQ(a.materialTable, 409 + 30);
  EXPECT_EQ(a.dofTable, 439 + 20);
  EXPECT_EQ(a.nodeCoordinates, 459 + 60);
  EXPECT_EQ(a.connectivityTable, 519 + 30);
  EXPECT_EQ(a.elementLoadFlags, 549 + 24);
  EXPECT_EQ(a.faceLoadTable, 573 + 4);
  EXPECT_EQ(a.nodalLoadTable, 577 + 24);
  EXPECT_EQ(a.nodalTemperatures, 601 + 60);
  EXPECT_EQ(a.profilePointers, 661 + 10);
  EXPECT_EQ(a.firstFree, 671 + 60);
  // wider connectivity widens the coordinates, not the temperatures
  c.nodeEntriesPerElement = 5;
  CheckControlCounts(c);
  const ArrayLayout wide = LayoutInputArrays(c);
  EXPECT_EQ(wide.elementTemperatures - wide.elementCoordinates, 15);
  EXPECT_EQ(wide.elementEquations - wide.elementTemperatures, 3);
}
#endif

TEST_F(RunDriver, ProgramRunsWithClosedInputFromItsArguments) {
  const std::string model = Lines({"Args", "2 1 1 1 3 3 2 0 0", "END", "END"});
  const ProcessResult r = RunProgram(3, model, "", {"MODEL", "LISTING"});
  EXPECT_EQ(r.status, 0);
  // The control character 1 is written to the file as it is, and records end in carriage return
  // and line feed, hence the 2 extra characters.
  EXPECT_EQ(r.listing.substr(0, kHeading.size() + 2), kHeading + "\r\n");
  // 28 is the length of the exit line, 26 characters and its line end. The check keeps the
  // subtraction below from wrapping round.
  ASSERT_GE(r.out.size(), 28u);
  EXPECT_EQ(r.out.substr(r.out.size() - 28), " Normal program exit point\r\n");
  EXPECT_NE(r.out.find(ESC + "[3;2H\r" + std::string(27, ' ') + "VESKA   3D ANALYSIS MODULE"), std::string::npos);
  // 64000 bytes are 16000 words of 4 bytes, the limit seen in the storage test.
  EXPECT_NE(r.out.find(ESC + "[8;2H\r" + std::string(25, ' ') + "  WORKING AREA: 64000 BYTES  "), std::string::npos);
  EXPECT_NE(r.out.find(ESC + "[10;2H\rEnter name of input file: "), std::string::npos);
  EXPECT_NE(r.out.find(ESC + "[12;2H\rEnter name of output file: "), std::string::npos);
}

// The first name cannot be opened: the program rings the bell, reports the error and asks again,
// so MODEL answers the repeated question and LISTING the one for the output file. The name is
// padded to 30 columns, as on the first page.
TEST_F(RunDriver, TypedNamesAndTheOpenErrorMessage) {
  const std::string model = Lines({"Typed", "2 1 1 1 2 2 2 0 0"});
  const ProcessResult r = RunProgram(2, model, "missing.dat\nMODEL\nLISTING\n", {});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\a"), std::string::npos);
  EXPECT_NE(r.out.find(ESC + "[20;2H\rError in opening file missing.dat" + std::string(19, ' ') +
                       "\r\n Please re-enter filename"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("VESKA   2D ANALYSIS MODULE"), std::string::npos);
  EXPECT_NE(r.listing.find(" INPUT FILE: model.dat"), std::string::npos);
}

// Three ways out of a blank name: take the program argument, ask for the unit by number, or, when
// input has ended and no argument exists, stop with status 1.
TEST_F(RunDriver, BlankNamesTakeArgumentsOrAskForAUnit) {
  const std::string model = Lines({"Blank", "2 1 1 1 2 2 2 0 0"});
  const ProcessResult fromArgs = RunProgram(2, model, "\n\n", {"MODEL", "LISTING"});
  EXPECT_EQ(fromArgs.status, 0);
  EXPECT_FALSE(fromArgs.listing.empty());
  const ProcessResult asked = RunProgram(2, model, "   \nMODEL\nLISTING\n", {});
  EXPECT_EQ(asked.status, 0) << asked.out;
  EXPECT_NE(asked.out.find("File name missing or blank - please enter file name\r\nUNIT 8? "), std::string::npos) << asked.out;
  const ProcessResult none = RunProgram(2, model, "", {});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.out.find("No file name for unit 8"), std::string::npos) << none.out;
}

TEST_F(RunDriver, InputErrorsGoToStandardErrorWithStatusOne) {
  const ProcessResult r = RunProgram(3, Lines({"Bad", "2 1 1 1 3 3 2 0 0", "NODE", "1 0 0 zero"}), "", {"MODEL", "LISTING"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 4 of the model file, reading NODE data: found \"zero\", expected a real number"), std::string::npos)
      << r.err;
  // the listing holds the first page and the node heading, whole lines only
  EXPECT_NE(r.listing.find("     NODAL COORDINATES\r\n"), std::string::npos);
  // Ending in a full line end shows that the error left no partly written record behind.
  EXPECT_EQ(r.listing.substr(r.listing.size() - 2), "\r\n");
}

}  // namespace
}  // namespace fea::test
