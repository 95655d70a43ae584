// The displacement and reaction sections of the listing: page headers,
// column headings, number forms of the node lines, paging by 50 nodes and
// the column sums. Expected records are built from the field descriptions:
// control character first, then the text.
#include "core/solution/ResultListings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/SolutionTestSupport.hpp"

namespace fea {
namespace {

using test::AnalysisResult;
using test::Analyse;
using test::Command;
using test::NoElement;
using test::SolutionBench;
using test::WithCommands;

// The leading 1 is the control character. The text behind it is 36 characters plus 44 blanks, 80
// columns in all, so the record is 81 long, just like a title record.
const std::string kPageHeading = "1 VESKA  ANALYSIS MODULE  VERSION 1.1" + std::string(44, ' ');

// n must not be negative: the cast would turn -1 into the largest size and the string constructor
// would throw. TitleRecord passes 80 minus the title length, so its titles may have at most 80
// characters.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string TitleRecord(const std::string& title) { return " " + title + Blanks(80 - static_cast<int>(title.size())); }

// General form of width 12, 4 digits, for the values used here: zero and
// values below 0.1 in exponent form, others fixed with 4 blanks behind.
const std::string kZero12 = "   .0000E+00";

// The DISP and paging tests below expect this same text, so a change in the column spacing has to
// be made here once and shows up in three tests.
const std::string kHeading3D3 =
    "NODE    X-COORD      Y-COORD      Z-COORD      X-TRANS" + Blanks(6) + "Y-TRANS      Z-TRANS";

TEST(DisplacementListing, ColumnHeadingFollowsCoordinatesAndDofs) {
  struct Case {
    int dimensions, dofs;
    std::string heading;
  };
  // The last case shows that the names do not follow the dof count one by one: with ND 3 and NF 2
  // all six translation and rotation names are expected, although the node line carries only two
  // displacement values.
  const Case cases[] = {
      {2, 2, "NODE    X-COORD      Y-COORD      X-TRANS      Y-TRANS"},
      {2, 3, "NODE    X-COORD      Y-COORD      X-TRANS      Y-TRANS" + Blanks(6) + "Z-ROT"},
      {3, 3, kHeading3D3},
      {3, 6, "NODE    X-COORD      Y-COORD      Z-COORD      X-TRANS" + Blanks(6) +
                 "Y-TRANS      Z-TRANS      X-ROT        Y-ROT        Z-ROT"},
      {3, 2, "NODE    X-COORD      Y-COORD      Z-COORD      X-TRANS" + Blanks(6) +
                 "Y-TRANS      Z-TRANS      X-ROT        Y-ROT        Z-ROT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ND " + std::to_string(c.dimensions) + " NF " + std::to_string(c.dofs));
    NoElement none;
    SolutionBench b({1, 1, c.dimensions, c.dofs, 1}, none);
    b.number();
    DisplacementListing(b.run, 1);
    ASSERT_GT(b.listing.records.size(), 7u);
    // Records count from 0. Page heading, title, a blank, the section line and two blanks come
    // first, which puts the column heading at 6 and, after one more blank, the first node line at
    // 8.
    EXPECT_EQ(b.listing.records[6], " " + Blanks(5) + c.heading);
    // The node line: node number, then ND coordinates and NF values.
    const std::string line = b.listing.records[8];
    // The control character, 4 blanks and a 5-column node number make 10; each value adds a blank
    // and 12 columns. ND 2 with NF 2 gives 10 + 13 * 4 = 62, ND 3 with NF 6 gives 127.
    EXPECT_EQ(line.size(), 10u + 13u * static_cast<std::size_t>(c.dimensions + c.dofs)) << line;
  }
}

// A restrained dof shows its specified value times the load factor, a
// coupled slave its master's displacement.
TEST(DisplacementListing, SectionRecordsAndNumberForms) {
  NoElement none;
  SolutionBench b({3, 1, 2, 2, 2}, none);
  b.element(1, {1, 2}, 1);
  // This dof gets equation 0 and so has no entry in the solution vector. Its printed value comes
  // from 0.01 times the load factor 0.5 set below, hence .5000E-02.
  b.restrain(1, 1, 0.01f);
  b.coupledSet({2, 1, 3, 2});  // node 3 dof 2 follows node 2 dof 1
  // The values cover each number form: zero, fixed with either sign, and exponent for large and
  // small. 12345 lies exactly between two 4-digit values, so the expected .1235E+05 also pins that
  // this tie goes up.
  const float xy[3][2] = {{0.0f, 0.0f}, {1.5f, -2.25f}, {12345.0f, 0.03125f}};
  for (int n = 1; n <= 3; ++n) {
    b.run.arrays.nodeCoordinates(1, n) = xy[n - 1][0];
    b.run.arrays.nodeCoordinates(2, n) = xy[n - 1][1];
  }
  b.number();  // equations: node 1 (0, 1), node 2 (2, 3), node 3 (4, 2); 5 is unused
  // Every value is different, so a dof read through the wrong equation prints a wrong number. Node
  // 3 dof 2 shares equation 2 with node 2 dof 1 and must repeat -.2500; the 99 of equation 5 must
  // not appear anywhere.
  const float u[5] = {0.5f, -0.25f, 1.0f, 2.0f, 99.0f};
  for (int k = 1; k <= 5; ++k) b.run.arrays.totalDisplacements(k) = u[k - 1];
  b.shared.loadFactor = 0.5f;
  // The energy is set directly and bears no relation to the displacements above: the listing
  // prints the stored value, here with six digits instead of the four of the node lines.
  b.shared.strainEnergyIncrement = 0.125f;
  DisplacementListing(b.run, 7);

  const std::vector<std::string> expected = {
      kPageHeading,
      TitleRecord("SOLUTION BENCH"),
      "",
      " " + Blanks(4) + "NODAL DISPLACEMENT SOLUTION" + Blanks(5) + "TIME" + "   .00000E+00" + Blanks(3) +
          "LOAD STEP  1   ITERATION" + "   7",
      "",
      "",
      " " + Blanks(5) + "NODE    X-COORD      Y-COORD      X-TRANS      Y-TRANS",
      "",
      //       node      x          y           dof 1               dof 2
      " " + Blanks(4) + "    1" + " " + kZero12 + " " + kZero12 + " " + "   .5000E-02" + " " + "   .5000    ",
      " " + Blanks(4) + "    2" + " " + "   1.500    " + " " + "  -2.250    " + " " + "  -.2500    " + " " +
          "   1.000    ",
      " " + Blanks(4) + "    3" + " " + "   .1235E+05" + " " + "   .3125E-01" + " " + "   2.000    " + " " +
          "  -.2500    ",
      "",
      "",
      " " + Blanks(5) + "ELASTIC STRAIN ENERGY INCREMENT=" + "    .125000    ",
  };
  // The whole record vector is compared, so an extra or missing blank line fails the test as well.
  EXPECT_EQ(b.listing.records, expected);
}

// The DISP command: its page header (TIME, factor, solve count, gravity),
// then the displacement section with iteration 1. hanging_members_gravity.dat
// has gravity 4 in direction 2; its truss hangs 0.004 and its type-12 spring 2.
TEST(DisplacementListing, DispCommandPageHeaderAndSection) {
  const AnalysisResult r = Analyse(3, WithCommands("hanging_members_gravity.dat", {Command("STIF"), Command("LOAD"),
                                                                                    Command("SOLV"), Command("DISP")}));
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  const std::string title = TitleRecord("Members hanging under gravity 4 in -y: truss, spring type 12, spring type 15");
  // This TIME line, indented by 17 blanks, belongs to the header page of the command; the section
  // line puts its TIME elsewhere. It is the fourth record of its page, so the page starts at at -
  // 3.
  const int at = r.find(" " + Blanks(17) + "TIME" + "   .00000E+00");
  // The search returns -1 when the line is absent; requiring 3 also keeps at - 3 from pointing
  // before the start of the listing.
  ASSERT_GE(at, 3);
  // Only the y displacement varies in this model. The fixed zeros are the z coordinate, the x
  // displacement and the z displacement, in the order of the 3D heading.
  auto node = [](const std::string& n, const std::string& x, const std::string& y, const std::string& uy) {
    return " " + Blanks(4) + n + " " + x + " " + y + " " + kZero12 + " " + kZero12 + " " + uy + " " + kZero12;
  };
  const std::vector<std::string> expected = {
      kPageHeading,
      title,
      "",
      " " + Blanks(17) + "TIME" + "   .00000E+00",
      "",
      " " + Blanks(4) + "PROPORTIONAL LOAD" + "   1.0000    ",
      "",
      " " + Blanks(12) + "ITERATION" + "    1",
      "",
      " " + Blanks(11) + "G-LOAD DIR=" + "   2",
      "",
      " " + Blanks(12) + "MAGNITUDE=" + Blanks(2) + "   4.000",
      kPageHeading,
      title,
      "",
      test::DisplacementSectionLine(1),
      "",
      "",
      " " + Blanks(5) + kHeading3D3,
      "",
      node("    1", kZero12, kZero12, kZero12),
      node("    2", kZero12, "  -2.000    ", "  -.4000E-02"),
      node("    3", "   1.000    ", kZero12, kZero12),
      node("    4", "   1.000    ", "  -2.000    ", "  -2.000    "),
      node("    5", "   2.000    ", kZero12, kZero12),
      node("    6", "   2.000    ", "  -2.000    ", kZero12),
      "",
      "",
      // 0.5 (1000 * 0.004^2 + 2 * 2^2): the solved pivots times the squared solution
      " " + Blanks(5) + "ELASTIC STRAIN ENERGY INCREMENT=" + "    4.00800    ",
  };
  // Without this check a listing that is too short would make the range below run past its end
  // instead of failing the test.
  ASSERT_LE(static_cast<std::size_t>(at - 3) + expected.size(), r.listing.size());
  const auto from = r.listing.begin() + at - 3;
  EXPECT_EQ(std::vector<std::string>(from, from + static_cast<long>(expected.size())), expected);
}

// spring_chain_x.dat: force 10 at node 3, node 1 fixed. The loaded dof
// prints 10, the support -10; SUM 0 and ABS SUM 20 in x.
TEST(ReactionListing, SingleLoadSumsToZero) {
  const AnalysisResult r = Analyse(3, WithCommands("spring_chain_x.dat", {Command("STIF"), Command("LOAD"),
                                                                           Command("SOLV"), Command("REAC")}));
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  const int at = r.find(" " + Blanks(4) + "NODAL REACTIONS");
  ASSERT_GE(at, 3);
  // Reaction values fill 13 columns with no separate blank between them, so this zero has one more
  // leading blank than kZero12.
  const std::string zero = "    .0000E+00";
  const std::vector<std::string> expected = {
      kPageHeading,
      TitleRecord("Two springs in series along x, rate 100 each, force 10 at the free end"),
      "",
      " " + Blanks(4) + "NODAL REACTIONS",
      "",
      " " + Blanks(5) + "NODE" + "        1 DOF" + "        2 DOF" + "        3 DOF",
      "         1" + std::string("   -.1000E+02") + zero + zero,
      "         2" + zero + zero + zero,
      "         3" + std::string("    .1000E+02") + zero + zero,
      "",
      " " + Blanks(6) + "SUM" + zero + zero + zero,
      "",
      " " + Blanks(2) + "ABS SUM" + "    .2000E+02" + zero + zero,
  };
  // The range runs to the end of the listing, so nothing may follow the ABS SUM line.
  EXPECT_EQ(std::vector<std::string>(r.listing.begin() + at - 3, r.listing.end()), expected);
}

// The listing negates the force vector in place: a second call prints the
// opposite signs and restores the vector.
TEST(ReactionListing, SecondCallOnTheSameVectorFlipsTheSigns) {
  NoElement none;
  SolutionBench b({2, 1, 2, 2, 2}, none);
  // With no dof restrained, the four dofs take equations 1 to 4 in node order, so f holds node 1
  // (1, -2) and node 2 (3, -4).
  b.number();
  const float f[4] = {1.0f, -2.0f, 3.0f, -4.0f};
  for (int k = 1; k <= 4; ++k) b.run.arrays.forceVector(k) = f[k - 1];
  ReactionListing(b.run);
  // The record count after the first call is the offset of the second listing: record 6 of that
  // listing is rec[first + 6].
  const std::size_t first = b.listing.records.size();
  ReactionListing(b.run);
  ASSERT_EQ(b.listing.records.size(), 2 * first);
  const std::vector<std::string> nodes1 = {"         1   -.1000E+01    .2000E+01",
                                           "         2   -.3000E+01    .4000E+01"};
  const std::vector<std::string> nodes2 = {"         1    .1000E+01   -.2000E+01",
                                           "         2    .3000E+01   -.4000E+01"};
  const auto& rec = b.listing.records;
  EXPECT_EQ(rec[5], " " + Blanks(5) + "NODE" + "        1 DOF" + "        2 DOF");
  EXPECT_EQ(std::vector<std::string>(rec.begin() + 6, rec.begin() + 8), nodes1);
  // The sums use the negated values: -1 - 3 = -4 and 2 + 4 = 6. The absolute sums 4 and 6 stay the
  // same in the second listing, where only the signs of SUM change.
  EXPECT_EQ(rec[9], " " + Blanks(6) + "SUM" + "   -.4000E+01    .6000E+01");
  EXPECT_EQ(rec[11], " " + Blanks(2) + "ABS SUM" + "    .4000E+01    .6000E+01");
  const auto second = rec.begin() + static_cast<long>(first);
  EXPECT_EQ(std::vector<std::string>(second + 6, second + 8), nodes2);
  EXPECT_EQ(rec[first + 9], " " + Blanks(6) + "SUM" + "    .4000E+01   -.6000E+01");
  EXPECT_EQ(rec[first + 11], " " + Blanks(2) + "ABS SUM" + "    .4000E+01    .6000E+01");
  // Exact comparison is right here, since changing the sign of a float twice loses nothing.
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(b.run.arrays.forceVector(k), f[k - 1]);
}

// A line of NN nodes at x = 1..NN, one spring from node 1 to 2, node 1 fixed in x.
std::string NodeLineModel(int nn) {
  // The nine counts are nodes, elements, materials, property sets, dimensions, dofs per node,
  // nodes per element, extra element dofs and node entries per element. The title must match the
  // one the paging test expects.
  std::string m = "Paging of the nodal sections\n" + std::to_string(nn) + " 1 1 1 3 3 2 0 0\nNODE\n";
  for (int n = 1; n <= nn; ++n) m += std::to_string(n) + " " + std::to_string(n) + ".0 0.0 0.0\n";
  // No force is given and the support value is 0, so all displacements, reactions and sums are
  // zero and the expected lines differ only in node number and x.
  m += "ELEM\n1 1 2 0 0 0 0 0 0 1 1 11\nMATE\n1 0.0 0.0 0.0 0.0\nPROP\n1 100.0 9*0.0\nBOUN\n1 1 0.0\n0 0 0\nEND\n";
  return m + test::Lines({Command("STIF"), Command("LOAD"), Command("SOLV"), Command("DISP"), Command("REAC")});
}

// Fifty nodes a page, every page with the full page header and headings.
TEST(ResultListingsPaging, FiftyNodesAPage) {
  // 50 nodes fill one page exactly and must not open an empty second one; 51 nodes put a single
  // line on a second page.
  for (int nn : {50, 51}) {
    SCOPED_TRACE(std::to_string(nn) + " nodes");
    const AnalysisResult r = Analyse(3, NodeLineModel(nn));
    ASSERT_FALSE(r.stopped) << r.stopMessage;
    const std::string title = TitleRecord("Paging of the nodal sections");
    const std::string zero13 = "    .0000E+00";
    auto dispLine = [&](int n) {
      const std::string number = std::to_string(n);
      // Four digits are kept, so one decimal is lost from node 10 on: 7 gives 7.000 and 51 gives
      // 51.00. Both forms are 12 columns wide; the expression holds up to node 99.
      const std::string x = n < 10 ? "   " + number + ".000    " : "   " + number + ".00    ";
      return " " + Blanks(4) + Blanks(5 - static_cast<int>(number.size())) + number + " " + x + (" " + kZero12) +
             (" " + kZero12) + (" " + kZero12) + (" " + kZero12) + (" " + kZero12);
    };
    auto reacLine = [&](int n) {
      const std::string number = std::to_string(n);
      return Blanks(10 - static_cast<int>(number.size())) + number + zero13 + zero13 + zero13;
    };
    const std::vector<std::string> dispPage = {kPageHeading, title, "", test::DisplacementSectionLine(1), "", "",
                                               " " + Blanks(5) + kHeading3D3, ""};
    const std::string labels = " " + Blanks(5) + "NODE" + "        1 DOF" + "        2 DOF" + "        3 DOF";
    const std::vector<std::string> reacPage = {kPageHeading, title, "", " " + Blanks(4) + "NODAL REACTIONS", "",
                                               labels};
    std::vector<std::string> expected;
    for (int n = 1; n <= nn; ++n) {
      // The remainder is 1 at nodes 1 and 51, the first line of each page.
      if (n % 50 == 1) expected.insert(expected.end(), dispPage.begin(), dispPage.end());
      expected.push_back(dispLine(n));
    }
    expected.insert(expected.end(), {"", "", " " + Blanks(5) + "ELASTIC STRAIN ENERGY INCREMENT=" + "    .000000E+00"});
    for (int n = 1; n <= nn; ++n) {
      if (n % 50 == 1) expected.insert(expected.end(), reacPage.begin(), reacPage.end());
      expected.push_back(reacLine(n));
    }
    // The sums appear once, after the last node, and not at the foot of each page.
    expected.insert(expected.end(), {"", " " + Blanks(6) + "SUM" + zero13 + zero13 + zero13, "",
                                     " " + Blanks(2) + "ABS SUM" + zero13 + zero13 + zero13});
    // With 51 nodes the section line occurs twice. The comparison starts from the first one and
    // runs to the end of the listing, so it covers both sections and all their pages.
    const int at = r.find(test::DisplacementSectionLine(1));
    ASSERT_GE(at, 3);
    EXPECT_EQ(std::vector<std::string>(r.listing.begin() + at - 3, r.listing.end()), expected);
  }
}

}  // namespace
}  // namespace fea
