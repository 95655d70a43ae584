// A catalogue of malformed model files, run through the program entry with
// real files. Every case must end with its exit status and a message that
// names the fault, and leave a listing whose every record is whole: each line
// ends with CR LF, no record carries a line break of its own, every page
// starts with its complete header, and the file holds exactly the records the
// run wrote before it stopped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunHarness.hpp"

namespace fea::test {
namespace {

const std::string kNormalExit = " Normal program exit point";
const std::string kGeneralStop = "Stop - Program terminated.";
const std::string kHeading = "1 VESKA  ANALYSIS MODULE  VERSION 1.1" + std::string(44, ' ');

// Where the stop message goes: input errors to standard error, the other
// stops (storage, dimension, element type, element geometry) and the normal
// end to standard output.
enum class Channel { Output, Error };

struct BadInput {
  std::string name;
  int program;          // 3 or 2
  std::string model;    // the model text
  int status;           // exit status
  Channel channel;      // where the message goes
  std::string message;  // a distinctive part of the message
  std::string screen;   // a distinctive part of the screen output, or empty
  std::vector<std::string> tail;  // the last records of the listing, or empty when not checked
};

std::string ReadModelFile(const std::string& name) {
  std::ifstream in(std::string(TEST_MODELS_DIR) + "/bad/" + name, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << name;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The listing file split into its records; false when the bytes do not end
// with a whole line.
bool SplitRecords(const std::string& bytes, std::vector<std::string>& records) {
  records.clear();
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) return false;
    records.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return true;
}

// The structure every listing must have, however the run ended.
void ExpectWholeListing(const std::string& bytes, const std::vector<std::string>& written) {
  std::vector<std::string> records;
  ASSERT_TRUE(SplitRecords(bytes, records)) << "the listing ends inside a line";
  for (std::size_t k = 0; k < records.size(); ++k) {
    const std::string& r = records[k];
    EXPECT_EQ(r.find_first_of("\r\n"), std::string::npos) << "record " << k << " holds a line break";
    if (!r.empty() && r[0] == '1') {
      // a new page: the heading, the 80-character title and an empty record
      EXPECT_EQ(r, kHeading) << "record " << k;
      ASSERT_LT(k + 2, records.size()) << "page header cut short at record " << k;
      EXPECT_EQ(records[k + 1].size(), 81u) << "title record " << k + 1;
      EXPECT_EQ(records[k + 1].substr(0, 1), " ");
      EXPECT_EQ(records[k + 2], "") << "record " << k + 2;
    }
  }
  // the file holds every record the run wrote, nothing more
  EXPECT_EQ(records, written);
}

// Names the case in test output instead of dumping its bytes.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class WithFixedClock : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("SOURCE_DATE_EPOCH", "549882303", 1); }
  void TearDown() override { ::unsetenv("SOURCE_DATE_EPOCH"); }
};

// The end of the screen output, for failure messages.
std::string LastOf(const std::string& out) { return out.substr(out.size() > 300 ? out.size() - 300 : 0); }

// Runs the model through the program entry and checks the stop, the message
// and the listing.
void ExpectCleanEnd(const BadInput& c) {
  const ProcessResult r = RunProgram(c.program, c.model, "", {"MODEL", "LISTING"});
  EXPECT_EQ(r.status, c.status);
  if (c.channel == Channel::Error) {
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "standard error: " << r.err;
    EXPECT_EQ(r.out.find(kNormalExit), std::string::npos);
  } else {
    EXPECT_TRUE(r.err.empty()) << r.err;
    const std::string last = c.message + "\r\n";
    ASSERT_GE(r.out.size(), last.size());
    if (c.message == kNormalExit || c.message == kGeneralStop) {
      EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last) << "standard output ends: " << LastOf(r.out);
    } else {
      EXPECT_NE(r.out.find(c.message), std::string::npos) << LastOf(r.out);
    }
  }
  if (!c.screen.empty()) {
    EXPECT_NE(r.out.find(c.screen), std::string::npos) << LastOf(r.out);
  }

  const AnalysisResult inProcess = Analyse(c.program, c.model);
  ExpectWholeListing(r.listing, inProcess.listing);
  if (!c.tail.empty()) {
    ASSERT_GE(inProcess.listing.size(), c.tail.size());
    const std::vector<std::string> tail(inProcess.listing.end() - static_cast<long>(c.tail.size()), inProcess.listing.end());
    EXPECT_EQ(tail, c.tail);
  }
}

// ---------------------------------------------------------------------------
// Base models: every mesh block once, then one STAT with every output.

const std::vector<std::string> kTruss3D = {
    "Two-bar truss with every block",
    "3 2 1 1 3 3 2 0 0",
    "NODE",
    "1 0.0 0.0 0.0",
    "2 1.0 0.0 0.0",
    "3 0.0 1.0 0.0",
    "ELEM",
    "1 1 2 0 0 0 0 0 0 1 1 10",
    "2 3 2 0 0 0 0 0 0 1 1 10",
    "MATE",
    "1 1000.0 0.3 0.0 0.0",
    "PROP",
    "1 1.0 9*0.0",
    "BOUN",
    "1 1 0.0",
    "1 2 0.0",
    "1 3 0.0",
    "3 1 0.0",
    "3 2 0.0",
    "3 3 0.0",
    "2 3 0.0",
    "0 0 0",
    "FORC",
    "2 2 -10.0",
    "0 0 0",
    "TEMP",
    "2 0.0",
    "0 0.0",
    "ELOA",
    "1 1 0.00",
    "0 0 0.0",
    "CDOF",
    "2 1 2 1",
    "0",
    "GRAV          0         0",
    "END",
    "STAT         1       1       1       1       1",
    "END",
};

const std::vector<std::string> kPlane2D = {
    "Plane stress square with every block",
    "4 1 1 1 2 2 4 0 0",
    "NODE",
    "1 0.0 0.0",
    "2 1.0 0.0",
    "3 1.0 1.0",
    "4 0.0 1.0",
    "ELEM",
    "1 1 2 3 4 0 0 0 0 1 1 1",
    "MATE",
    "1 1000.0 0.3 0.0 0.0",
    "PROP",
    "1 0.0 2.0 2.0 7*0.0",
    "BOUN",
    "1 1 0.0",
    "1 2 0.0",
    "4 1 0.0",
    "0 0 0",
    "FORC",
    "2 1 1.0",
    "3 1 1.0",
    "0 0 0",
    "TEMP",
    "3 0.0",
    "0 0.0",
    "ELOA",
    "1 2 0.0",
    "0 0 0.0",
    "CDOF",
    "2 1 3 1",
    "0",
    "GRAV          2         0",
    "END",
    "STAT         1       1       1       1       1",
    "END",
};

// The base model with the first line equal to `from` replaced by `to` (several
// lines when `to` holds line ends).
std::string Edit(const std::vector<std::string>& base, const std::string& from, const std::string& to) {
  std::vector<std::string> lines = base;
  bool found = false;
  for (auto& line : lines) {
    if (line == from) {
      line = to;
      found = true;
      break;
    }
  }
  EXPECT_TRUE(found) << from;
  return Lines(lines);
}

// The base model's lines, each followed by `end`.
std::string Joined(const std::vector<std::string>& base, const std::string& end) {
  std::string text;
  for (const auto& line : base) text += line + end;
  return text;
}

// The base model's first `count` lines.
std::string Head(const std::vector<std::string>& base, std::size_t count) {
  return Lines(std::vector<std::string>(base.begin(), base.begin() + static_cast<long>(count)));
}

std::size_t LineOf(const std::vector<std::string>& base, const std::string& line) {
  for (std::size_t k = 0; k < base.size(); ++k) {
    if (base[k] == line) return k + 1;
  }
  ADD_FAILURE() << line;
  return 0;
}

std::string AtLine(std::size_t n) { return "Input error at line " + std::to_string(n) + " of the model file, reading "; }

// Echo records the tails below expect, in the forms of the input echo.
const std::string kNodeColumns3D = "      NODE            X             Y             Z";
const std::string kNode2Echo3D = "         2          1.0000        .0000        .0000   ";
const std::string kFirstPageLast = "     No. of property sets...     1";
// The truss carries 10 in y at node 2 by a bar along x and a diagonal: the
// reactions and node 2's load sum to 20 in x and y in absolute value.
const std::string kAbsSum = "   ABS SUM    .2000E+02    .2000E+02    .0000E+00";
// The echo of the coupled set "2 1 2 1", the last block the reader echoes.
std::string CoupledEcho() {
  std::string line = "   1     " + std::string("   2  1  ") + "   2  1  ";
  for (int k = 2; k < 12; ++k) line += "   0  0  ";
  return line;
}

// A STAT line with five fields right-aligned in their 8 columns from column 11.
std::string Stat(const std::vector<std::string>& fields) {
  std::string line = "STAT      ";
  for (const auto& f : fields) line += std::string(8 - f.size(), ' ') + f;
  return line;
}

// ---------------------------------------------------------------------------
// Truncated files: the file ends inside each block.

std::vector<BadInput> TruncatedCases() {
  const auto& t = kTruss3D;
  return {
      {"truncated_in_control_line", 3, "Title\n3 2 1 1\n", 1, Channel::Error,
       "line 3 of the model file, reading the control line (nine counts): found the end of the file, expected more values", "", {}},
      {"truncated_after_node_word", 3, Head(t, LineOf(t, "NODE")), 1, Channel::Error,
       AtLine(4) + "NODE data: found the end of the file", "", {"     NODAL COORDINATES", "", kNodeColumns3D, ""}},
      {"truncated_in_node_block", 3, Head(t, LineOf(t, "2 1.0 0.0 0.0")), 1, Channel::Error,
       AtLine(6) + "NODE data: found the end of the file", "", {kNode2Echo3D}},
      {"truncated_inside_a_node_line", 3, Head(t, LineOf(t, "2 1.0 0.0 0.0")) + "3 0.0", 1, Channel::Error,
       AtLine(7) + "NODE data: found the end of the file", "", {kNode2Echo3D}},
      {"truncated_in_element_block", 3, Head(t, LineOf(t, "1 1 2 0 0 0 0 0 0 1 1 10")), 1, Channel::Error,
       AtLine(LineOf(t, "1 1 2 0 0 0 0 0 0 1 1 10") + 1) + "ELEM data: found the end of the file", "",
       {"         1         1         1        10       1       2"}},
      {"truncated_in_material_block", 3, Head(t, LineOf(t, "MATE")), 1, Channel::Error,
       AtLine(LineOf(t, "MATE") + 1) + "MATE data: found the end of the file", "", {}},
      {"truncated_in_property_block", 3, Head(t, LineOf(t, "PROP")) + "1 1.0 0.0", 1, Channel::Error,
       AtLine(LineOf(t, "PROP") + 2) + "PROP data: found the end of the file", "", {}},
      {"truncated_before_boundary_end_line", 3, Head(t, LineOf(t, "2 3 0.0")), 1, Channel::Error,
       AtLine(LineOf(t, "2 3 0.0") + 1) + "BOUN data: found the end of the file", "",
       {"         2       3      .0000000E+00"}},
      {"truncated_before_force_end_line", 3, Head(t, LineOf(t, "2 2 -10.0")), 1, Channel::Error,
       AtLine(LineOf(t, "2 2 -10.0") + 1) + "FORC data: found the end of the file", "", {}},
      {"truncated_before_temperature_end_line", 3, Head(t, LineOf(t, "2 0.0")), 1, Channel::Error,
       AtLine(LineOf(t, "2 0.0") + 1) + "TEMP data: found the end of the file", "", {}},
      {"truncated_before_element_load_end_line", 3, Head(t, LineOf(t, "1 1 0.00")), 1, Channel::Error,
       AtLine(LineOf(t, "1 1 0.00") + 1) + "ELOA data: found the end of the file", "", {}},
      {"truncated_before_coupled_end_line", 3, Head(t, LineOf(t, "2 1 2 1")), 1, Channel::Error,
       AtLine(LineOf(t, "2 1 2 1") + 1) + "CDOF data: found the end of the file", "", {}},
      // the end of the file where a command word or a command is expected ends the run normally
      {"truncated_before_mesh_end", 3, Head(t, LineOf(t, "GRAV          0         0")), 0, Channel::Output, kNormalExit, "", {}},
      {"truncated_before_solution_commands", 3, Head(t, LineOf(t, "END")), 0, Channel::Output, kNormalExit, "", {}},
      {"truncated_before_solution_end", 3, Head(t, t.size() - 1), 0, Channel::Output, kNormalExit, "",
       {kAbsSum}},
      {"plane_truncated_in_element_line", 2, Head(kPlane2D, LineOf(kPlane2D, "ELEM")) + "1 1 2 3 4 0 0", 1, Channel::Error,
       AtLine(LineOf(kPlane2D, "ELEM") + 2) + "ELEM data: found the end of the file", "", {}},
  };
}

// ---------------------------------------------------------------------------
// Text that is not a number, in every kind of field.

std::vector<BadInput> NonNumericCases() {
  const auto& t = kTruss3D;
  return {
      {"letter_in_a_count", 3, Edit(t, "3 2 1 1 3 3 2 0 0", "3 2 1 one 3 3 2 0 0"), 1, Channel::Error,
       AtLine(2) + "the control line (nine counts): found \"one\", expected an integer", "", {}},
      {"real_in_a_count", 3, Edit(t, "3 2 1 1 3 3 2 0 0", "3 2.0 1 1 3 3 2 0 0"), 1, Channel::Error,
       "found \"2.0\", expected an integer", "", {}},
      {"letter_in_a_node_number", 3, Edit(t, "2 1.0 0.0 0.0", "two 1.0 0.0 0.0"), 1, Channel::Error,
       AtLine(5) + "NODE data: found \"two\", expected an integer", "", {}},
      {"two_points_in_a_coordinate", 3, Edit(t, "2 1.0 0.0 0.0", "2 1.0.0 0.0 0.0"), 1, Channel::Error,
       AtLine(5) + "NODE data: found \"1.0.0\", expected a real number", "", {}},
      {"exponent_without_digits", 3, Edit(t, "2 1.0 0.0 0.0", "2 1.0E 0.0 0.0"), 1, Channel::Error,
       "found \"1.0E\", expected a real number", "", {}},
#if !defined(FEA_DOUBLE_PRECISION)  // a double holds 1.0E39
      {"coordinate_beyond_single_precision", 3, Edit(t, "2 1.0 0.0 0.0", "2 1.0E39 0.0 0.0"), 1, Channel::Error,
       "found \"1.0E39\", expected a real number", "", {}},
#endif
      {"real_in_an_element_node", 3, Edit(t, "2 3 2 0 0 0 0 0 0 1 1 10", "2 3 2.5 0 0 0 0 0 0 1 1 10"), 1, Channel::Error,
       "ELEM data: found \"2.5\", expected an integer", "", {}},
      {"word_as_element_type", 3, Edit(t, "2 3 2 0 0 0 0 0 0 1 1 10", "2 3 2 0 0 0 0 0 0 1 1 truss"), 1, Channel::Error,
       "ELEM data: found \"truss\", expected an integer", "", {}},
      {"letter_in_a_material_value", 3, Edit(t, "1 1000.0 0.3 0.0 0.0", "1 1000.0 nu 0.0 0.0"), 1, Channel::Error,
       "MATE data: found \"nu\", expected a real number", "", {}},
      {"letter_in_a_property_value", 3, Edit(t, "1 1.0 9*0.0", "1 1.0 9*zero"), 1, Channel::Error,
       "PROP data: found \"zero\", expected a real number", "", {}},
      {"bad_repeat_count", 3, Edit(t, "1 1.0 9*0.0", "1 1.0 0*0.0"), 1, Channel::Error,
       "PROP data: found \"0*0.0\", expected a repeat count r*v with r >= 1", "", {}},
      {"letter_in_a_boundary_dof", 3, Edit(t, "2 3 0.0", "2 z 0.0"), 1, Channel::Error,
       "BOUN data: found \"z\", expected an integer", "", {}},
      {"letter_in_a_force", 3, Edit(t, "2 2 -10.0", "2 2 -10.0kN"), 1, Channel::Error,
       "FORC data: found \"-10.0kN\", expected a real number", "", {}},
      {"letter_in_a_temperature", 3, Edit(t, "2 0.0", "2 hot"), 1, Channel::Error,
       "TEMP data: found \"hot\", expected a real number", "", {}},
      {"letter_in_an_element_load_face", 3, Edit(t, "1 1 0.00", "1 top 0.0"), 1, Channel::Error,
       "ELOA data: found \"top\", expected an integer", "", {}},
      {"real_in_a_coupled_dof", 3, Edit(t, "2 1 2 1", "2 1 2 1.0"), 1, Channel::Error,
       "CDOF data: found \"1.0\", expected an integer", "", {}},
      {"letter_in_the_gravity_direction", 3, Edit(t, "GRAV          0         0", "GRAV          y         0"), 1, Channel::Error,
       "GRAV (direction, columns 11-15): found \"    y\", expected an integer", "", {}},
      {"two_points_in_the_gravity_magnitude", 3, Edit(t, "GRAV          0         0", "GRAV          2      9.8.1"), 1,
       Channel::Error, "GRAV (magnitude, columns 16-25)", "", {}},
      {"decimal_point_in_a_stat_field", 3,
       Edit(t, "STAT         1       1       1       1       1", Stat({"1", "1.", "1", "1", "1"})), 1,
       Channel::Error, "STAT (stiffness interval, columns 19-26): found \"      1.\", expected an integer", "", {}},
      {"decimal_point_in_the_stat_steps", 3,
       Edit(t, "STAT         1       1       1       1       1", "STAT       1.0"), 1, Channel::Error,
       "STAT (steps, columns 11-18)", "", {}},
      // a command word with an unreadable field is an input error: no results follow
      {"letter_in_a_command_field", 3,
       Edit(t, "STAT         1       1       1       1       1", "STAT         one"), 1, Channel::Error,
       "STAT (field 1, columns 11-18): found \"   one\", expected a number", "", {CoupledEcho()}},
      {"point_alone_in_a_command_field", 3,
       Edit(t, "STAT         1       1       1       1       1", "PROP           ."), 1, Channel::Error,
       "PROP (field 1, columns 11-18): found \"     .\", expected a number", "", {CoupledEcho()}},
      // a note line (no command word) with text in its fields ends the command program quietly
      {"note_in_the_command_section", 3,
       Edit(t, "STAT         1       1       1       1       1", "NOTE      load case one"), 0, Channel::Output,
       kNormalExit, "", {CoupledEcho()}},
  };
}

// ---------------------------------------------------------------------------
// Every index the reader checks, just outside its range.

std::vector<BadInput> OutOfRangeCases() {
  const auto& t = kTruss3D;
  const auto& p = kPlane2D;
  std::string sets;
  for (int k = 0; k < 11; ++k) sets += (k ? "\n" : "") + std::string("2 1 2 1");
  return {
      {"node_above_count", 3, Edit(t, "3 0.0 1.0 0.0", "4 0.0 1.0 0.0"), 1, Channel::Error,
       AtLine(6) + "NODE data: node 4 is outside 1 to 3", "", {kNode2Echo3D}},
      {"node_zero", 3, Edit(t, "1 0.0 0.0 0.0", "0 0.0 0.0 0.0"), 1, Channel::Error, "NODE data: node 0 is outside 1 to 3", "",
       {"     NODAL COORDINATES", "", kNodeColumns3D, ""}},
      {"node_negative", 3, Edit(t, "1 0.0 0.0 0.0", "-1 0.0 0.0 0.0"), 1, Channel::Error,
       "NODE data: node -1 is outside 1 to 3", "", {}},
      {"element_above_count", 3, Edit(t, "2 3 2 0 0 0 0 0 0 1 1 10", "3 3 2 0 0 0 0 0 0 1 1 10"), 1, Channel::Error,
       AtLine(9) + "ELEM data: element 3 is outside 1 to 2", "", {}},
      {"element_zero", 3, Edit(t, "1 1 2 0 0 0 0 0 0 1 1 10", "0 1 2 0 0 0 0 0 0 1 1 10"), 1, Channel::Error,
       "ELEM data: element 0 is outside 1 to 2", "", {}},
      {"element_node_above_count", 3, Edit(t, "2 3 2 0 0 0 0 0 0 1 1 10", "2 4 2 0 0 0 0 0 0 1 1 10"), 1, Channel::Error,
       "ELEM data: node 4 is outside -3 to 3", "", {}},
      {"element_node_below_minus_count", 3, Edit(t, "2 3 2 0 0 0 0 0 0 1 1 10", "2 3 -4 0 0 0 0 0 0 1 1 10"), 1,
       Channel::Error, "ELEM data: node -4 is outside -3 to 3", "", {}},
      {"element_material_above_count", 3, Edit(t, "2 3 2 0 0 0 0 0 0 1 1 10", "2 3 2 0 0 0 0 0 0 2 1 10"), 1,
       Channel::Error, "ELEM data: material 2 is outside 1 to 1", "", {}},
      {"element_material_negative", 3, Edit(t, "2 3 2 0 0 0 0 0 0 1 1 10", "2 3 2 0 0 0 0 0 0 -1 1 10"), 1,
       Channel::Error, "ELEM data: material -1 is outside 1 to 1", "", {}},
      {"element_property_set_above_count", 3, Edit(t, "2 3 2 0 0 0 0 0 0 1 1 10", "2 3 2 0 0 0 0 0 0 1 2 10"), 1,
       Channel::Error, "ELEM data: property set 2 is outside 1 to 1", "", {}},
      {"material_above_count", 3, Edit(t, "1 1000.0 0.3 0.0 0.0", "2 1000.0 0.3 0.0 0.0"), 1, Channel::Error,
       "MATE data: material 2 is outside 1 to 1", "", {}},
      {"property_set_above_count", 3, Edit(t, "1 1.0 9*0.0", "2 1.0 9*0.0"), 1, Channel::Error,
       "PROP data: property set 2 is outside 1 to 1", "", {}},
      // a boundary line whose node lies beyond the count ends the block: the lines after it are not commands
      {"boundary_node_above_count_ends_the_block", 3, Edit(t, "3 1 0.0", "4 1 0.0"), 0, Channel::Output, kNormalExit, "", {}},
      {"boundary_dof_zero", 3, Edit(t, "2 3 0.0", "2 0 0.0"), 1, Channel::Error,
       "BOUN data: degree of freedom 0 is outside 1 to 3", "", {}},
      {"boundary_dof_above_count", 3, Edit(t, "2 3 0.0", "2 4 0.0"), 1, Channel::Error,
       "BOUN data: degree of freedom 4 is outside 1 to 3", "", {}},
      {"force_node_above_count", 3, Edit(t, "2 2 -10.0", "4 2 -10.0"), 1, Channel::Error,
       "FORC data: node 4 is outside 1 to 3", "", {}},
      {"force_dof_negative", 3, Edit(t, "2 2 -10.0", "2 -2 -10.0"), 1, Channel::Error,
       "FORC data: degree of freedom -2 is outside 1 to 3", "", {}},
      {"force_dof_above_count", 3, Edit(t, "2 2 -10.0", "2 4 -10.0"), 1, Channel::Error,
       "FORC data: degree of freedom 4 is outside 1 to 3", "", {}},
      {"temperature_node_above_count", 3, Edit(t, "2 0.0", "4 0.0"), 1, Channel::Error,
       "TEMP data: node 4 is outside 1 to 3", "", {}},
      {"element_load_element_above_count", 3, Edit(t, "1 1 0.00", "3 1 0.0"), 1, Channel::Error,
       "ELOA data: element 3 is outside 1 to 2", "", {}},
      {"element_load_face_zero", 3, Edit(t, "1 1 0.00", "1 0 1.0"), 1, Channel::Error,
       "ELOA data: face 0 is outside 1 to 6", "", {}},
      {"element_load_face_seven", 3, Edit(t, "1 1 0.00", "1 7 1.0"), 1, Channel::Error,
       "ELOA data: face 7 is outside 1 to 6", "", {}},
      {"coupled_master_node_above_count", 3, Edit(t, "2 1 2 1", "4 1 2 1"), 1, Channel::Error,
       "CDOF data: master node 4 is outside 1 to 3", "", {}},
      {"coupled_master_dof_above_count", 3, Edit(t, "2 1 2 1", "2 4 2 1"), 1, Channel::Error,
       "CDOF data: master degree of freedom 4 is outside 1 to 3", "", {}},
      {"coupled_node_above_count", 3, Edit(t, "2 1 2 1", "2 1 2 2 9 1"), 1, Channel::Error,
       "CDOF data: node 9 is outside 1 to 3", "", {}},
      {"coupled_dof_missing", 3, Edit(t, "2 1 2 1", "2 1 3"), 1, Channel::Error,
       "CDOF data: degree of freedom 0 is outside 1 to 3", "", {}},
      {"eleventh_coupled_set", 3, Edit(t, "2 1 2 1", sets), 1, Channel::Error,
       AtLine(LineOf(t, "2 1 2 1") + 10) + "CDOF data: coupled set 11 is outside 1 to 10", "", {}},
      {"plane_node_above_count", 2, Edit(p, "4 0.0 1.0", "5 0.0 1.0"), 1, Channel::Error,
       "NODE data: node 5 is outside 1 to 4", "", {}},
      {"plane_dof_three", 2, Edit(p, "4 1 0.0", "4 3 0.0"), 1, Channel::Error,
       "BOUN data: degree of freedom 3 is outside 1 to 2", "", {}},
  };
}

// ---------------------------------------------------------------------------
// Control lines: counts of zero, below zero, too large, too few values.

std::vector<BadInput> ControlLineCases() {
  const auto& t = kTruss3D;
  auto counts = [&](const std::string& line) { return Edit(t, "3 2 1 1 3 3 2 0 0", line); };
  const std::string refused = "Input error in the control line of the model file: ";
  const std::vector<std::string> firstPage = {kFirstPageLast};
  return {
      {"zero_nodes", 3, counts("0 2 1 1 3 3 2 0 0"), 1, Channel::Error, refused + "nodeCount = 0, must be at least 1", "", firstPage},
      {"negative_nodes", 3, counts("-3 2 1 1 3 3 2 0 0"), 1, Channel::Error, "nodeCount = -3, must be at least 1", "", {}},
      {"zero_elements", 3, counts("3 0 1 1 3 3 2 0 0"), 1, Channel::Error, "elementCount = 0, must be at least 1", "", {}},
      {"negative_materials", 3, counts("3 2 -1 1 3 3 2 0 0"), 1, Channel::Error, "materialCount = -1, must be at least 1", "", {}},
      {"zero_property_sets", 3, counts("3 2 1 0 3 3 2 0 0"), 1, Channel::Error, "propertySetCount = 0, must be at least 1", "",
       {"     No. of property sets...     0"}},
      {"zero_dofs_per_node", 3, counts("3 2 1 1 3 0 2 0 0"), 1, Channel::Error, "dofPerNode = 0, must be at least 1", "", {}},
      {"negative_nodes_per_element", 3, counts("3 2 1 1 3 3 -2 0 0"), 1, Channel::Error,
       "nodesPerElement = -2, must be at least 1", "", {}},
      // every element family joins two nodes or more
      {"one_node_per_element", 3, counts("3 2 1 1 3 3 1 0 2"), 1, Channel::Error, "nodesPerElement = 1, must be at least 2", "", firstPage},
      {"negative_extra_dofs", 3, counts("3 2 1 1 3 3 2 -1 0"), 1, Channel::Error, "extraElementDofs = -1, must not be negative", "", {}},
      {"negative_node_entries", 3, counts("3 2 1 1 3 3 2 0 -1"), 1, Channel::Error,
       "nodeEntriesPerElement = -1, must not be negative", "", {}},
      // the dimension is checked first: the refusal names the other program and the listing stays empty
      {"zero_dimension", 3, counts("3 2 1 1 0 3 2 0 0"), 1, Channel::Output, "EXECUTION TERMINATED DUE TO ABOVE ERROR",
       " RE-RUN USING 2D ANALYSIS MODULE.", {}},
      {"negative_dimension_in_2d", 2, counts("3 2 1 1 -2 3 2 0 0"), 1, Channel::Output, "EXECUTION TERMINATED DUE TO ABOVE ERROR",
       " RE-RUN USING 3D ANALYSIS MODULE.", {}},
      {"largest_node_count", 3, counts("2147483647 2 1 1 3 3 2 0 0"), 1, Channel::Error,
       "more words than a 32-bit position can address", "", firstPage},
      {"node_count_beyond_32_bits", 3, counts("2147483648 2 1 1 3 3 2 0 0"), 1, Channel::Error,
       "control line (nine counts): found \"2147483648\", expected an integer", "", {}},
      {"count_of_sixty_digits", 3, counts(std::string(60, '9') + " 2 1 1 3 3 2 0 0"), 1, Channel::Error,
       "expected an integer", "", {}},
      {"element_matrix_beyond_32_bits", 3, counts("3 2 1 1 3 65536 65536 0 0"), 1, Channel::Error,
       "more words than a 32-bit position can address", "", {}},
      {"every_count_at_the_32_bit_limit", 3,
       counts("2147483647 2147483647 2147483647 2147483647 3 2147483647 2147483647 2147483647 2147483647"), 1, Channel::Error,
       "more words than a 32-bit position can address", "", {}},
      // counts that a 32-bit position can address but the working area cannot hold
#if !defined(FEA_DOUBLE_PRECISION)  // the words of single precision
      {"nodes_beyond_the_working_area", 3, counts("2000000 2 1 1 3 3 2 0 0"), 1, Channel::Output, kGeneralStop,
       "MEMORY REQD:26000113    MEMORY AVAIL:   16000", {"     ** ERROR ** INSUFFICIENT MEMORY", "     REQUIRED= 26000113", "     AVAILABLE=    16000"}},
      {"element_matrix_beyond_the_working_area", 3, counts("3 2 1 1 3 3 2 200 0"), 1, Channel::Output, kGeneralStop,
       "MEMORY REQD:   43352    MEMORY AVAIL:   16000", {"     ** ERROR ** INSUFFICIENT MEMORY", "     REQUIRED=    43352", "     AVAILABLE=    16000"}},
#endif
      // a control line with too few values continues on the next line and meets a command word
      {"too_few_counts_before_a_command", 3, counts("3 2 1 1 3 3 2 0"), 1, Channel::Error,
       AtLine(3) + "the control line (nine counts): found \"NODE\", expected an integer", "", {}},
      // a slash leaves the remaining counts at zero: a missing dof count is refused
      {"slash_before_the_dof_count", 3, counts("3 2 1 1 3 /"), 1, Channel::Error, "dofPerNode = 0, must be at least 1", "", {}},
  };
}

// ---------------------------------------------------------------------------
// Odd text: empty and very long lines, bytes outside ASCII, lower case.

std::vector<BadInput> TextCases() {
  const auto& t = kTruss3D;
  const std::string longBlanks(10000, ' ');
  const std::string longDigits(10000, '7');
  std::string longList = "2 1.0 0.0 0.0";
  while (longList.size() < 10000) longList += " 9.5";
  std::string nonAscii = "Titel mit \xC3\xBC und \xFF\xFE";
  return {
      {"empty_lines_everywhere", 3, Joined(t, "\n\n"), 0, Channel::Output, kNormalExit, "", {}},
      {"empty_title_line", 3, Edit(t, "Two-bar truss with every block", ""), 0, Channel::Output, kNormalExit, "", {}},
      {"long_title_line", 3, Edit(t, "Two-bar truss with every block", std::string(10000, 'T')), 0, Channel::Output, kNormalExit, "", {}},
      {"long_blank_tail_on_a_data_line", 3, Edit(t, "2 1.0 0.0 0.0", "2 1.0 0.0 0.0" + longBlanks), 0, Channel::Output, kNormalExit, "", {}},
      {"long_list_of_surplus_values", 3, Edit(t, "2 1.0 0.0 0.0", longList), 0, Channel::Output, kNormalExit, "", {}},
      {"long_number_in_an_integer_field", 3, Edit(t, "2 1.0 0.0 0.0", longDigits + " 1.0 0.0 0.0"), 1, Channel::Error,
       "NODE data: found \"777", "", {}},
      {"long_number_in_a_real_field", 3, Edit(t, "2 1.0 0.0 0.0", "2 " + longDigits + " 0.0 0.0"), 1, Channel::Error,
       "expected a real number", "", {}},
      {"long_unknown_command_line", 3, Edit(t, "END", "XXXX" + longBlanks + "\nEND"), 0, Channel::Output, kNormalExit, "", {}},
      {"long_command_line", 3,
       Edit(t, "STAT         1       1       1       1       1", "STAT         1       1       1       1       1" + longDigits), 0,
       Channel::Output, kNormalExit, "", {}},
      {"non_ascii_title", 3, Edit(t, "Two-bar truss with every block", nonAscii), 0, Channel::Output, kNormalExit, "", {}},
      {"non_ascii_in_a_coordinate", 3, Edit(t, "2 1.0 0.0 0.0", "2 1.0 0.0 \xC2\xB5"), 1, Channel::Error,
       "NODE data: found \"\xC2\xB5\", expected a real number", "", {}},
      {"nul_byte_in_a_count", 3, Edit(t, "3 2 1 1 3 3 2 0 0", std::string("3 2 1 1 3 3 2 0 0\0", 18)), 1, Channel::Error,
       "found \"0\\x00\", expected an integer", "", {}},
      {"escape_sequence_in_a_field", 3, Edit(t, "2 1.0 0.0 0.0", "2 1.0 0.0 \x1b[2J"), 1, Channel::Error,
       "found \"\\x1B[2J\", expected a real number", "", {}},
      {"byte_order_mark_before_the_title", 3, "\xEF\xBB\xBF" + Lines(t), 0, Channel::Output, kNormalExit, "", {}},
      {"carriage_returns_inside_the_title", 3, Edit(t, "Two-bar truss with every block", "Two-bar\rtruss\fwith\x1b every block"), 0,
       Channel::Output, kNormalExit, "", {}},
      {"carriage_return_line_ends", 3, Joined(t, "\r\n"), 0, Channel::Output, kNormalExit, "",
       {kAbsSum}},
      // old line ends (a lone carriage return): the whole file is one title line
      {"lone_carriage_return_line_ends", 3, Joined(t, "\r"), 1, Channel::Error,
       "control line (nine counts): found the end of the file", "", {}},
      // lower-case command words are not commands: the nodes are never read and both bars have no length
      {"lower_case_mesh_command", 3, Edit(t, "NODE", "node"), 1, Channel::Output, kGeneralStop,
       " COINCIDENT END NODES FOR ELEM    1", {}},
      // a lower-case solution command is skipped: the run ends with no results
      {"lower_case_solution_command", 3,
       Edit(t, "STAT         1       1       1       1       1", "stat         1       1       1       1       1"), 0,
       Channel::Output, kNormalExit, "", {CoupledEcho()}},
      // a slash keeps the values of the line before, so slash lines repeat it; the block still ends with the file
      {"slash_lines_in_an_open_block", 3, Edit(t, "0 0 0", "/\n/\n/"), 1, Channel::Error,
       "BOUN data: found \"FORC\", expected an integer", "", {"         2       3      .0000000E+00"}},
      // a repeat count at the 32-bit limit delivers only the values the list asks for
      {"huge_repeat_count", 3, Edit(t, "1 1.0 9*0.0", "1 1.0 2147483647*0.0"), 0, Channel::Output, kNormalExit, "", {}},
  };
}

// ---------------------------------------------------------------------------
// Element types outside 1..100 and degenerate elements of every family.

std::string ErrorType(int type) {
  std::string number = std::to_string(type);
  return "     ** ERROR ** ELEM TYPE NO." + std::string(number.size() < 3 ? 3 - number.size() : 0, ' ') + number + "ENCOUNTERED";
}

std::vector<BadInput> ElementCases() {
  const auto& t = kTruss3D;
  const auto& p = kPlane2D;
  return {
      {"type_zero", 3, Edit(t, "2 3 2 0 0 0 0 0 0 1 1 10", "2 3 2 0 0 0 0 0 0 1 1 0"), 1, Channel::Output, kGeneralStop, "",
       {ErrorType(0)}},
      {"type_101", 3, Edit(t, "2 3 2 0 0 0 0 0 0 1 1 10", "2 3 2 0 0 0 0 0 0 1 1 101"), 1, Channel::Output, kGeneralStop, "",
       {ErrorType(101)}},
      {"type_negative", 3, Edit(t, "2 3 2 0 0 0 0 0 0 1 1 10", "2 3 2 0 0 0 0 0 0 1 1 -7"), 1, Channel::Output, kGeneralStop, "",
       {ErrorType(-7)}},
      {"plane_type_zero", 2, Edit(p, "1 1 2 3 4 0 0 0 0 1 1 1", "1 1 2 3 4 0 0 0 0 1 1 0"), 1, Channel::Output, kGeneralStop, "",
       {ErrorType(0)}},
      {"plane_type_101", 2, Edit(p, "1 1 2 3 4 0 0 0 0 1 1 1", "1 1 2 3 4 0 0 0 0 1 1 101"), 1, Channel::Output, kGeneralStop, "",
       {ErrorType(101)}},
      // an element that no ELEM line defines has type 0
      {"element_never_defined", 3, Edit(t, "2 3 2 0 0 0 0 0 0 1 1 10", "1 1 2 0 0 0 0 0 0 1 1 10"), 1, Channel::Output,
       kGeneralStop, "", {ErrorType(0)}},
      {"truss_with_coincident_nodes", 3, ReadModelFile("truss3d_coincident_nodes.dat"), 1, Channel::Output, kGeneralStop,
       " COINCIDENT END NODES FOR ELEM    2", {"         1       3      .0000000E+00"}},
      {"space_beam_with_coincident_nodes", 3, ReadModelFile("beam3d_coincident_nodes.dat"), 1, Channel::Output, kGeneralStop,
       "FOR ELEM    1", {"         1       1      .0000000E+00"}},
      {"space_beam_reference_on_its_axis", 3, ReadModelFile("beam3d_reference_on_axis.dat"), 1, Channel::Output, kGeneralStop,
       " REFERENCE POINT ON MEMBER AXIS FOR ELEM    1", {"         1       1      .0000000E+00"}},
      {"gap_with_coincident_nodes", 3, ReadModelFile("gap3d_coincident_nodes.dat"), 1, Channel::Output, kGeneralStop,
       "FOR ELEM    1", {"         1       1      .0000000E+00"}},
      {"shell_with_zero_area", 3, ReadModelFile("shell3d_zero_area.dat"), 1, Channel::Output, kGeneralStop,
       " ZERO AREA FOR SHELL ELEM    1",
       {"         1       1      .0000000E+00"}},
      // with two nodes per element the shell's third corner lies past the element tables
      {"shell_in_a_model_of_two_nodes_per_element", 3, ReadModelFile("shell3d_two_nodes_per_element.dat"), 1,
       Channel::Output, kGeneralStop, " ELEM    1", {"         1       1      .0000000E+00"}},
      // a shell corner beyond the nodes per element is never gathered: the triangle has no third corner
      {"shell_corner_beyond_nodes_per_element", 3, ReadModelFile("shell3d_corner_beyond_nodes_per_element.dat"), 1,
       Channel::Output, kGeneralStop, " ELEM    1", {"         1       1      .0000000E+00"}},
      {"mirrored_solid", 3, ReadModelFile("solid3d_mirrored.dat"), 1, Channel::Output, kGeneralStop,
       "\r\n\r\n NON-POSITIVE DETERMINATE FOR ELEM    1", {"         1       1      .0000000E+00"}},
      {"clockwise_axisymmetric_element", 2, ReadModelFile("axisymmetric2d_clockwise.dat"), 1, Channel::Output, kGeneralStop,
       "\r\n\r\n NON-POSITIVE DETERMINATE FOR ELEM    1", {"         1       2      .0000000E+00"}},
      {"plane_element_with_absent_corner", 2, ReadModelFile("plane2d_absent_corner.dat"), 1, Channel::Output, kGeneralStop,
       "FOR ELEM    1", {"         4       1      .0000000E+00"}},
      {"plane_element_with_zero_area", 2, ReadModelFile("plane2d_zero_area.dat"), 1, Channel::Output, kGeneralStop,
       "FOR ELEM    1", {"         1       1      .0000000E+00"}},
      {"plane_truss_with_coincident_nodes", 2, ReadModelFile("truss2d_coincident_nodes.dat"), 1, Channel::Output, kGeneralStop,
       "FOR ELEM    1", {"         1       1      .0000000E+00"}},
      {"plane_frame_with_coincident_nodes", 2, ReadModelFile("beam2d_coincident_nodes.dat"), 1, Channel::Output, kGeneralStop,
       "FOR ELEM    1", {"         1       1      .0000000E+00"}},
      // the plane gap acts along its angle, not along its nodes: coincident nodes are a valid gap
      {"plane_gap_with_coincident_nodes", 2, ReadModelFile("gap2d_coincident_nodes.dat"), 0, Channel::Output, kNormalExit,
       "ITERATION   1 COMPLETED WITH   0 NONCONVERGED  GAPS", {}},
  };
}

std::vector<BadInput> AllCases() {
  std::vector<BadInput> all;
  for (auto group : {TruncatedCases(), NonNumericCases(), OutOfRangeCases(), ControlLineCases(), TextCases(), ElementCases()}) {
    all.insert(all.end(), group.begin(), group.end());
  }
  return all;
}

class BadInputCatalogue : public WithFixedClock, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputCatalogue, EndsWithItsStatusMessageAndAWholeListing) { ExpectCleanEnd(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, BadInputCatalogue, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<BadInput>& param) { return param.param.name; });

// The file cut after every line and in the middle of every line: whatever the
// cut, the run ends normally or with an error stop and a message, and the
// listing is whole.
using TruncatedModel = WithFixedClock;

TEST_F(TruncatedModel, EveryCutEndsCleanly) {
  for (const auto* base : {&kTruss3D, &kPlane2D}) {
    const int program = base == &kTruss3D ? 3 : 2;
    const std::string text = Lines(*base);
    std::vector<std::size_t> cuts;
    for (std::size_t at = 0; at <= text.size(); ++at) {
      if (at == text.size() || text[at] == '\n' || (at > 0 && text[at - 1] == ' ')) cuts.push_back(at);
    }
    for (std::size_t cut : cuts) {
      const std::string model = text.substr(0, cut);
      SCOPED_TRACE("program " + std::to_string(program) + ", cut after " + std::to_string(cut) + " bytes");
      const ProcessResult r = RunProgram(program, model, "", {"MODEL", "LISTING"});
      ASSERT_TRUE(r.status == 0 || r.status == 1) << r.status;
      if (r.status == 0) {
        EXPECT_TRUE(r.err.empty()) << r.err;
        EXPECT_NE(r.out.find(kNormalExit), std::string::npos);
      } else {
        const bool named = r.err.find("Input error at line ") != std::string::npos || r.out.find(kGeneralStop) != std::string::npos;
        EXPECT_TRUE(named) << r.err << LastOf(r.out);
      }
      ExpectWholeListing(r.listing, Analyse(program, model).listing);
    }
  }
}

}  // namespace
}  // namespace fea::test
