// The model reader and its echo, through whole runs of small model files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RunHarness.hpp"

namespace fea::test {
namespace {

// A 2D model without solution commands: the run ends after numbering.
std::string Model2D(const std::vector<std::string>& blocks, const std::string& counts = "4 1 1 1 2 2 4 0 0") {
  std::vector<std::string> lines = {"Reader test", counts};
  lines.insert(lines.end(), blocks.begin(), blocks.end());
  return Lines(lines);
}

// Both header records are 81 characters long, a control character followed by 80 columns: 1 + 36 +
// 44 here and 12 + 69 for the title. The leading 1 marks the start of a page, and a test below
// relies on it to recognise the next page.
const std::string kHeading = "1" + std::string(" VESKA  ANALYSIS MODULE  VERSION 1.1") + std::string(44, ' ');
// This repeats the title line that Model2D writes, so the two have to change together.
const std::string kTitle = " Reader test" + std::string(69, ' ');

// The records of the section whose caption is `caption`, after its page header.
std::vector<std::string> Section(const AnalysisResult& r, const std::string& caption, std::size_t count) {
  const int at = r.find(caption);
  // Three records must precede the caption: heading, title and a blank one. A caption that is
  // missing or comes too early fails here, and the empty result then keeps the indexing below from
  // running in front of the listing.
  EXPECT_GE(at, 3) << caption;
  if (at < 3) return {};
  EXPECT_EQ(r.listing[static_cast<std::size_t>(at - 3)], kHeading);
  EXPECT_EQ(r.listing[static_cast<std::size_t>(at - 2)], kTitle);
  EXPECT_EQ(r.listing[static_cast<std::size_t>(at - 1)], "");
  std::vector<std::string> out;
  // A listing that ends early gives fewer than count records, so the comparison in the caller
  // fails instead of reading past the end. Records after the first count are not looked at, so
  // count has to match the length of the expected vector.
  for (std::size_t k = static_cast<std::size_t>(at); k < r.listing.size() && out.size() < count; ++k) out.push_back(r.listing[k]);
  return out;
}

// The input also exercises the free format of the data lines: a comma between values, integers
// where reals are wanted, and repeat counts. The PROP line, for example, holds the set number and
// then 2 + 3 + 1 + 4 = 10 values, because 3*0.0 and 4*0 stand for three and four zeros. An ELEM
// line holds the element number, eight nodes, material, property set and type, whereas its echo
// puts the nodes last.
TEST(ModelReader, EchoOfEveryBlockAsStored) {
  const AnalysisResult r = Analyse(2, Model2D({
      "NODE", "1 0.0 0.0", "2 0.5 0.0", "3 2.0, 1.0", "4 0 1",
      "ELEM", "1 1 2 3 4 0 0 0 0 0 0 1",
      "MATE", "1 100.0 0.25 7.8 1.2E-5",
      "PROP", "1 0.5 2.0 3*0.0 6.0 4*0",
      "BOUN", "1 1 0.0", "1 2 0.01", "0 0 0",
      "FORC", "3 1 -2.5", "0 0 0",
      "TEMP", "2 20.0", "0 0",
      "ELOA", "1 3 1.5", "0 0 0",
      "CDOF", "3 2 4 2", "0",
      "END"}));
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  EXPECT_EQ(Section(r, "     NODAL COORDINATES", 7),
            (std::vector<std::string>{"     NODAL COORDINATES", "",
                                      "      NODE            X             Y", "",
                                      "         1           .0000        .0000   ",
                                      "         2           .5000        .0000   ",
                                      "         3          2.0000       1.0000   "}));
  // material 0 and property set 0 are stored and echoed as 1
  EXPECT_EQ(Section(r, "     ELEMENT DEFINITIONS", 4),
            (std::vector<std::string>{"     ELEMENT DEFINITIONS", "",
                                      "      ELEM       MATL      PROP      TYPE  NODE 1  NODE 2  NODE 3  NODE 4",
                                      "         1         1         1         1       1       2       3       4"}));
  EXPECT_EQ(Section(r, "     MATERIAL PROPERTIES", 6),
            (std::vector<std::string>{"     MATERIAL PROPERTIES", "",
                                      "  MATL NO        E             NU            DENS            ALPHA", "", "",
                                      "      1    100.0000        .2500000        7.800000        .1200000E-04"}));
  // The ten values are echoed five to a record, and only the first record names the set.
  EXPECT_EQ(Section(r, "     PHYSICAL PROPERTIES", 5),
            (std::vector<std::string>{"     PHYSICAL PROPERTIES", "", "",
                                      "     PROPERTY SET  1    .5000000        2.000000        .0000000E+00    .0000000E+00    .0000000E+00",
                                      "                        6.000000        .0000000E+00    .0000000E+00    .0000000E+00    .0000000E+00"}));
  EXPECT_EQ(Section(r, "     SPECIFIED NODAL DISPLACEMENTS", 5),
            (std::vector<std::string>{"     SPECIFIED NODAL DISPLACEMENTS", "",
                                      "      NODE      DOF      SPEC. DISPL",
                                      "         1       1      .0000000E+00",
                                      "         1       2      .1000000E-01"}));
  EXPECT_EQ(Section(r, "     APPLIED NODAL FORCES", 4),
            (std::vector<std::string>{"     APPLIED NODAL FORCES", "", "      NODE      DOF      FORCE",
                                      "         3       1     -2.500000    "}));
  EXPECT_EQ(Section(r, "     SPECIFIED NODAL TEMPERATURES", 4),
            (std::vector<std::string>{"     SPECIFIED NODAL TEMPERATURES", "", "      NODE      TEMP",
                                      "         2    20.00000    "}));
  EXPECT_EQ(Section(r, "  ELEMENT LOADS", 4),
            (std::vector<std::string>{"  ELEMENT LOADS", "", "      ELEM     FACE      VALUE",
                                      "         1       3      1.500000    "}));
  // A set is echoed with twelve node and degree of freedom pairs. The input gives two, nodes 3 and
  // 4 both with degree of freedom 2, so the loop adds the ten pairs of zeros that fill the record.
  std::string setLine = "   1     " + std::string("   3  2  ") + "   4  2  ";
  for (int k = 2; k < 12; ++k) setLine += "   0  0  ";
  std::string columns = " SET    ";
  for (int k = 0; k < 12; ++k) columns += " NODE/DOF";
  EXPECT_EQ(Section(r, "  COUPLED DOF", 4), (std::vector<std::string>{"  COUPLED DOF", "", columns, setLine}));
}

// With 50 elements to a page, 120 elements need three pages of 50, 50 and 20, hence the three
// captions. The last count, 14, sets the number of node entries echoed in place of the 4 given
// earlier in that line. A data line holds only eight nodes, so entries 9 to 14 are echoed as 0.
TEST(ModelReader, ElementPagesOfFiftyLinesAndWideConnectivity) {
  std::vector<std::string> blocks = {"ELEM"};
  for (int e = 1; e <= 120; ++e) blocks.push_back(std::to_string(e) + " 1 2 3 4 5 6 7 8 1 1 1");
  blocks.push_back("END");
  const AnalysisResult r = Analyse(2, Model2D(blocks, "8 120 1 1 2 2 4 0 14"));
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  std::vector<int> headings;
  // Each search starts one record after the last hit; starting at the hit itself would find the
  // same caption again and never end.
  for (int at = r.find("     ELEMENT DEFINITIONS"); at >= 0; at = r.find("     ELEMENT DEFINITIONS", at + 1)) headings.push_back(at);
  ASSERT_EQ(headings.size(), 3u);
  // 14 node entries: 8 columns on the heading record, 6 on the next
  const int h = headings[0];
  EXPECT_EQ(r.listing[static_cast<std::size_t>(h + 2)],
            "      ELEM       MATL      PROP      TYPE  NODE 1  NODE 2  NODE 3  NODE 4  NODE 5  NODE 6  NODE 7  NODE 8");
  EXPECT_EQ(r.listing[static_cast<std::size_t>(h + 3)], "  NODE 9  NODE10  NODE11  NODE12  NODE13  NODE14");
  // entries 1..12 on the first record, 13 and 14 on the next with width 10
  EXPECT_EQ(r.listing[static_cast<std::size_t>(h + 4)],
            "         1         1         1         1       1       2       3       4       5       6       7       8"
            "       0       0       0       0");
  EXPECT_EQ(r.listing[static_cast<std::size_t>(h + 5)], "         0         0");
  // lines 51 and 101 start the second and third pages
  EXPECT_EQ(r.listing[static_cast<std::size_t>(headings[1] + 4)].substr(0, 10), "        51");
  EXPECT_EQ(r.listing[static_cast<std::size_t>(headings[2] + 4)].substr(0, 10), "       101");
}

// The element keeps 2 node entries, but its data line still has all eight. Type 10 in the echo
// shows that material, property set and type are taken from behind the eight nodes and not from
// behind the two that are kept.
TEST(ModelReader, NarrowConnectivityDropsTheRestOfTheLine) {
  const AnalysisResult r = Analyse(2, Model2D({"ELEM", "1 1 2 3 4 5 6 7 8 1 1 10", "END"}, "8 1 1 1 2 2 2 0 0"));
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  const int h = r.find("     ELEMENT DEFINITIONS");
  EXPECT_EQ(r.listing[static_cast<std::size_t>(h + 2)], "      ELEM       MATL      PROP      TYPE  NODE 1  NODE 2");
  EXPECT_EQ(r.listing[static_cast<std::size_t>(h + 3)], "         1         1         1        10       1       2");
}

TEST(ModelReader, EchoSwitchAndSilentLines) {
  // The NODE block falls between NOPR and PRIN and must leave no echo, while the FORC block after
  // PRIN must be echoed again. The BLAN line, the empty line and the remark between them must not
  // stop the run.
  const AnalysisResult r = Analyse(2, Model2D({"NOPR", "NODE", "1 0 0", "2 1 0", "3 1 1", "4 0 1", "BLAN",
                                              "", "some remark", "PRIN", "FORC", "2 1 1.0", "0 0 0", "END"}));
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  EXPECT_EQ(r.find("     NODAL COORDINATES"), -1);
  EXPECT_GE(r.find("     APPLIED NODAL FORCES"), 0);
}

TEST(ModelReader, BlocksEndAsTheirRulesSay) {
  // BOUN ends at a node above the node count; MATE with fewer lines than its
  // count needs a zero line; a BOUN block of zeros prints only its heading.
  const AnalysisResult r = Analyse(2, Model2D({"MATE", "0 0 0 0 0", "BOUN", "9 1 0.0", "BOUN", "0 0 0", "END"},
                                              "4 1 2 1 2 2 4 0 0"));
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  int headings = 0;
  for (int at = r.find("     SPECIFIED NODAL DISPLACEMENTS"); at >= 0;
       at = r.find("     SPECIFIED NODAL DISPLACEMENTS", at + 1)) {
    ++headings;
    EXPECT_EQ(r.listing[static_cast<std::size_t>(at + 2)], "      NODE      DOF      SPEC. DISPL");
    // The caption, a blank record and the column heading take up at to at + 2. The record after
    // them must already open a new page, which shows that no data row was printed. If the listing
    // ends there, nothing is left to check.
    if (static_cast<std::size_t>(at + 3) < r.listing.size()) {
      EXPECT_EQ(r.listing[static_cast<std::size_t>(at + 3)].substr(0, 1), "1");
    }
  }
  EXPECT_EQ(headings, 2);
}

TEST(ModelReader, EndLinesAreReadAsWholeDataLines) {
  // "0" alone does not complete the three items of a BOUN line: the list
  // continues on the next line, and a command word there is an input error.
  const AnalysisResult r = Analyse(2, Model2D({"BOUN", "1 1 0.0", "0", "END"}));
  ASSERT_TRUE(r.stopped);
  EXPECT_NE(r.stopMessage.find("line 6 of the model file, reading BOUN data: found \"END\""), std::string::npos) << r.stopMessage;
  // A slash ends the list at once, so the items after it need not be given, with or without a
  // blank before it. Two materials are announced, so that MATE really needs its end line here.
  const AnalysisResult slash = Analyse(2, Model2D({"BOUN", "1 1 0.0", "0 /", "MATE", "0/", "END"}, "4 1 2 1 2 2 4 0 0"));
  EXPECT_FALSE(slash.stopped) << slash.stopMessage;
}

TEST(ModelReader, MaterialWithoutItsEndLineReadsTheNextCommandAsData) {
  const AnalysisResult r = Analyse(2, Model2D({"MATE", "1 100 0.25 0 0", "NODE", "1 0 0", "END"}, "4 1 2 1 2 2 4 0 0"));
  ASSERT_TRUE(r.stopped);
  EXPECT_TRUE(r.toStandardError);
  EXPECT_NE(r.stopMessage.find("line 5"), std::string::npos) << r.stopMessage;
  EXPECT_NE(r.stopMessage.find("\"NODE\""), std::string::npos) << r.stopMessage;
}

// The blocks come without the closing END, which the test adds. The message is only a part of the
// expected stop message, so most cases leave out the line number.
struct OutOfRange {
  std::vector<std::string> blocks;
  const char* message;
};

TEST(ModelReader, NumbersOutOfRangeStopWithCommandLineAndValue) {
  const OutOfRange cases[] = {
      {{"NODE", "5 0 0"}, "line 4 of the model file, reading NODE data: node 5 is outside 1 to 4"},
      {{"NODE", "0 0 0"}, "reading NODE data: node 0 is outside 1 to 4"},
      {{"ELEM", "2 1 2 3 4 0 0 0 0 1 1 1"}, "reading ELEM data: element 2 is outside 1 to 1"},
      {{"ELEM", "1 1 2 3 7 0 0 0 0 1 1 1"}, "reading ELEM data: node 7 is outside -4 to 4"},
      {{"ELEM", "1 1 2 3 4 0 0 0 0 2 1 1"}, "reading ELEM data: material 2 is outside 1 to 1"},
      {{"ELEM", "1 1 2 3 4 0 0 0 0 1 -1 1"}, "reading ELEM data: property set -1 is outside 1 to 1"},
      {{"MATE", "3 1 0 0 0"}, "reading MATE data: material 3 is outside 1 to 1"},
      {{"PROP", "2 10*0"}, "reading PROP data: property set 2 is outside 1 to 1"},
      {{"BOUN", "1 3 0.0"}, "reading BOUN data: degree of freedom 3 is outside 1 to 2"},
      {{"FORC", "5 1 1.0"}, "reading FORC data: node 5 is outside 1 to 4"},
      {{"FORC", "1 0 1.0"}, "reading FORC data: degree of freedom 0 is outside 1 to 2"},
      {{"TEMP", "9 1.0"}, "reading TEMP data: node 9 is outside 1 to 4"},
      {{"ELOA", "3 1 1.0"}, "reading ELOA data: element 3 is outside 1 to 1"},
      {{"ELOA", "1 7 1.0"}, "reading ELOA data: face 7 is outside 1 to 6"},
      {{"CDOF", "1 1 5 1"}, "reading CDOF data: node 5 is outside 1 to 4"},
      {{"CDOF", "1 3 2 1"}, "reading CDOF data: master degree of freedom 3 is outside 1 to 2"},
      {{"CDOF", "1 1 2 1", "1 1 2 1", "1 1 2 1", "1 1 2 1", "1 1 2 1", "1 1 2 1", "1 1 2 1", "1 1 2 1", "1 1 2 1",
        "1 1 2 1", "1 1 3 1"},
       "line 14 of the model file, reading CDOF data: coupled set 11 is outside 1 to 10"},
      {{"GRAV      x   2    981"}, "GRAV (direction, columns 11-15)"},
  };
  for (const auto& c : cases) {
    // The case is const, so END is appended to a copy of its blocks.
    std::vector<std::string> blocks = c.blocks;
    blocks.push_back("END");
    const AnalysisResult r = Analyse(2, Model2D(blocks));
    EXPECT_TRUE(r.stopped) << c.message;
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.toStandardError);
    EXPECT_NE(r.stopMessage.find(c.message), std::string::npos) << r.stopMessage;
  }
}

// The file ends right after the command line, so each block lacks even its first data line. The
// message must name the block that was being read.
TEST(ModelReader, EndOfFileInsideABlockIsAnInputError) {
  for (const char* block : {"NODE", "ELEM", "BOUN", "FORC", "TEMP", "ELOA", "CDOF", "MATE", "PROP"}) {
    const AnalysisResult r = Analyse(2, Model2D({block}));
    EXPECT_TRUE(r.stopped) << block;
    EXPECT_TRUE(r.toStandardError) << block;
    EXPECT_NE(r.stopMessage.find("the end of the file"), std::string::npos) << r.stopMessage;
    EXPECT_NE(r.stopMessage.find(std::string(block) + " data"), std::string::npos) << r.stopMessage;
  }
}

// The tables are observed through the displacement listing of a DISP command.
TEST(ModelReader, LaterLinesWinAndGravityIsStored) {
  // The second NODE block gives the nodes in another order and moves node 2 from x = 1 to x = 3.
  // The direction on the GRAV line ends in column 15. The magnitude 981 has no decimal point and
  // is read with its last two digits as decimals, which gives the 9.810 echoed below.
  const AnalysisResult r = Analyse(2, Model2D({"NODE", "1 0 0", "2 1 0", "3 1 1", "4 0 1", "NODE", "2 3 0", "1 0 0",
                                              "3 1 1", "4 0 1", "BOUN", "1 1 0.5", "0 0 0", "FORC", "1 1 0.25", "0 0 0",
                                              "GRAV          2       981", "END", "DISP"}));
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  EXPECT_GE(r.find(" " + std::string(11, ' ') + "G-LOAD DIR=   2"), 0);
  EXPECT_GE(r.find(" " + std::string(12, ' ') + "MAGNITUDE=     9.810"), 0);
  // node 2 moved to x = 3; the force given for a fixed dof became its specified displacement
  const int node2 = r.findContaining("        2    3.000    ");
  EXPECT_GE(node2, 0);
  // The columns are the node, its two coordinates and its first displacement. The .2500 comes from
  // the FORC line and has replaced the 0.5 given earlier in BOUN.
  const int node1 = r.findContaining("        1    .0000E+00    .0000E+00    .2500    ");
  EXPECT_GE(node1, 0) << r.listingText();
}

// The zero load comes after the real one on purpose, since only in this order could it switch off
// a load already stored for the element.
TEST(ModelReader, ZeroLoadOnAnotherFaceKeepsTheRealLoad) {
  // A 2D truss-free model: the flag is observed through LOAD on a plane
  // element, whose face load must still act after a zero on another face.
  const std::string blocks = Lines({"Reader test", "4 1 1 1 2 2 4 0 0", "NODE", "1 0 0", "2 1 0", "3 1 1", "4 0 1",
                                    "ELEM", "1 1 2 3 4 0 0 0 0 1 1 1", "MATE", "1 1000 0.0 0 0", "PROP", "1 1 2 2 7*0",
                                    "BOUN", "1 1 0", "1 2 0", "4 1 0", "4 2 0", "0 0 0", "ELOA", "1 2 3.0", "1 3 0.0", "0 0 0", "END",
                                    "STAT", "REAC", "END"});
  // Nodes 1 and 4 on the side x = 0 are fully held, so their reactions alone balance the load, and
  // the expected sum follows from equilibrium whatever the stiffness. A lost load would give a sum
  // of zero.
  const AnalysisResult r = Analyse(2, blocks);
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  // face 2 (nodes 2-3, length 1) with pressure 3 pushes -x: reactions sum to +3 in x
  const int sums = r.findContaining("       SUM");
  ASSERT_GE(sums, 0) << r.listingText();
  // The label takes 10 characters and the first column 13, so the 23 characters compared cover the
  // x sum and leave out the y sum.
  EXPECT_EQ(r.listing[static_cast<std::size_t>(sums)].substr(0, 23), "       SUM    .3000E+01");
}

}  // namespace
}  // namespace fea::test
