// The PLOT command and its result files: a model without PLOT writes no file
// beyond its listing; with PLOT, wherever it stands in the command program,
// the listing stays byte for byte what it is without it. Also the cell that
// stands for each kind of element and the names of the result files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/output/PlotCommand.hpp"
#include "core/output/ResultCells.hpp"
#include "core/output/SvgWriter.hpp"
#include "elements2d/ElementTypes2D.hpp"
#include "elements3d/ElementTypes3D.hpp"
#include "tests/support/RunHarness.hpp"

namespace fea::test {
namespace {

class ResultFiles : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("SOURCE_DATE_EPOCH", "549882303", 1); }  // 5 June 1987 09:05:03
  void TearDown() override { ::unsetenv("SOURCE_DATE_EPOCH"); }
};

std::string ReadModel(const std::string& name) {
  std::ifstream in(std::string(TEST_MODELS_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

// The model without its PLOT lines, or with blank lines in their place
// (skipped, but counted like them in the command echo on the screen).
std::string WithoutPlot(const std::string& model, bool blankLines = false) {
  std::vector<std::string> kept;
  for (const auto& line : SplitLines(model)) {
    if (line.rfind("PLOT", 0) != 0) {
      kept.push_back(line);
    } else if (blankLines) {
      kept.push_back("");
    }
  }
  return JoinLines(kept);
}

// The mesh part of a model (through its END line), then the given commands.
std::string WithCommands(const std::string& model, const std::vector<std::string>& commands) {
  std::vector<std::string> lines;
  for (const auto& line : SplitLines(model)) {
    lines.push_back(line);
    if (line == "END") break;
  }
  lines.insert(lines.end(), commands.begin(), commands.end());
  return JoinLines(lines);
}

// The screen without the lines of the PLOT commands.
std::vector<std::string> ScreenWithoutPlot(const std::string& out) {
  std::vector<std::string> kept;
  for (const auto& line : SplitLines(out)) {
    if (line.find("MACRO INSTRUCTION") != std::string::npos && line.find("  PLOT") != std::string::npos) continue;
    if (line.rfind("Result files: ", 0) == 0 || line.rfind("PLOT: ", 0) == 0) continue;
    kept.push_back(line);
  }
  return kept;
}

int CountOf(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// Runs the model with and without its PLOT lines and compares the two runs.
void ExpectPlotChangesNothing(int dimension, const std::string& model, int plots) {
  const ProcessResult with = RunProgram(dimension, model, "", {"MODEL", "LISTING"});
  const ProcessResult without = RunProgram(dimension, WithoutPlot(model), "", {"MODEL", "LISTING"});
  const ProcessResult blanked = RunProgram(dimension, WithoutPlot(model, true), "", {"MODEL", "LISTING"});
  EXPECT_EQ(with.status, without.status);
  EXPECT_FALSE(without.listing.empty());
  EXPECT_TRUE(with.listing == without.listing) << "the listing changed with PLOT";
  // The screen differs only by the lines of the PLOT commands.
  EXPECT_EQ(ScreenWithoutPlot(with.out), ScreenWithoutPlot(blanked.out));
  EXPECT_TRUE(without.files.empty()) << "a run without PLOT wrote " << without.files.begin()->first;
  std::size_t expectedFiles = 0;
  for (int n = 1; n <= plots; ++n) {
    const std::string stem = n == 1 ? "model" : "model-" + std::to_string(n);
    for (const char* extension : {".vtu", ".svg"}) {
      const auto file = with.files.find(stem + extension);
      ASSERT_NE(file, with.files.end()) << stem << extension << " was not written";
      EXPECT_FALSE(file->second.empty());
      ++expectedFiles;
    }
  }
  EXPECT_EQ(with.files.size(), expectedFiles);
}

TEST_F(ResultFiles, ModelWithoutPlotWritesOnlyItsListing) {
  const ProcessResult r =
      RunProgram(3, WithCommands(ReadModel("tripod_truss.dat"), {"STAT         1       1       1       1       1", "END"}), "",
                 {"MODEL", "LISTING"});
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.listing.empty());
  EXPECT_TRUE(r.files.empty());
}

TEST_F(ResultFiles, PlotAfterStatLeavesListingAsItIs) {
  ExpectPlotChangesNothing(3, ReadModel("results/solid_tie_gap3d.dat"), 1);
  ExpectPlotChangesNothing(3, ReadModel("results/shell_frame3d.dat"), 1);
  ExpectPlotChangesNothing(2, ReadModel("results/plane_mix2d.dat"), 1);
  ExpectPlotChangesNothing(2, ReadModel("results/frame_gap2d.dat"), 1);
}

// Between LOAD and SOLV the force vector holds the right-hand side that the
// reaction pass of PLOT overwrites: the solution must not notice.
TEST_F(ResultFiles, PlotBetweenAnyTwoCommandsLeavesListingAsItIs) {
  const std::string model = WithCommands(
      ReadModel("tripod_truss.dat"),
      {"STIF", "PLOT", "LOAD", "PLOT", "SOLV", "PLOT", "DISP", "STRE", "REAC", "PLOT", "LOAD", "PLOT", "SOLV", "DISP",
       "REAC", "END"});
  ExpectPlotChangesNothing(3, model, 5);
  ExpectPlotChangesNothing(2, WithCommands(ReadModel("results/plane_mix2d.dat"),
                                           {"STIF", "LOAD", "PLOT", "SOLV", "STRE", "REAC", "PLOT", "END"}),
                           2);
}

// A gap that the model file starts closed, with an open initial gap: the
// element pass of PLOT before the solution finds it open. The stress pass
// after it must still report the status the model file gave as the old one.
TEST_F(ResultFiles, PlotKeepsTheGapStatuses) {
  std::string model = ReadModel("results/frame_gap2d.dat");
  const std::string open = "2 1.0E3 0.002 90.0 7*0.0";
  ASSERT_NE(model.find(open), std::string::npos);
  model.replace(model.find(open), open.size(), "2 1.0E3 0.002 90.0 2.0 6*0.0");
  model = WithCommands(model, {"STIF", "PLOT", "LOAD", "SOLV", "STRE", "PLOT", "STRE", "END"});
  const ProcessResult without = RunProgram(2, WithoutPlot(model), "", {"MODEL", "LISTING"});
  ASSERT_EQ(without.status, 0);
  // The first stress pass reports the status of the model file as the old one.
  const std::size_t gapLine = without.listing.find("NEWSTAT");
  ASSERT_NE(gapLine, std::string::npos);
  EXPECT_NE(without.listing.find("CLOSED   CLOSED", gapLine), std::string::npos) << without.listing.substr(gapLine, 200);
  ExpectPlotChangesNothing(2, model, 2);
}

// An element that stops the run: PLOT before the first stiffness meets it
// first, writes no file, and the run stops at STIF exactly as without PLOT.
TEST_F(ResultFiles, PlotBeforeAStoppingElementLeavesTheStopAsItIs) {
  std::string model = ReadModel("results/solid_tie_gap3d.dat");
  const std::string element = "1 11 10 7 8 5 4 1 2 1 1 30";
  ASSERT_NE(model.find(element), std::string::npos);
  model.replace(model.find(element), element.size(), "1 10 11 8 7 4 5 2 1 1 1 30");  // mirrored: negative Jacobian
  model = WithCommands(model, {"PLOT", "STIF", "END"});
  const ProcessResult with = RunProgram(3, model, "", {"MODEL", "LISTING"});
  const ProcessResult without = RunProgram(3, WithoutPlot(model), "", {"MODEL", "LISTING"});
  EXPECT_NE(without.out.find("NON-POSITIVE DETERMINATE FOR ELEM    1"), std::string::npos);
  EXPECT_EQ(with.status, without.status);
  EXPECT_TRUE(with.listing == without.listing);
  EXPECT_TRUE(with.files.empty());
  EXPECT_NE(with.out.find("PLOT: the element results could not be formed"), std::string::npos);
  EXPECT_EQ(CountOf(with.out, "NON-POSITIVE DETERMINATE FOR ELEM"), 1);
}

// An in-memory run has no listing file to write beside: PLOT writes nothing
// and the listing is that of the run without it.
TEST_F(ResultFiles, InMemoryRunWritesNoFile) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("fea-plot-memory-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  const std::string model = ReadModel("results/solid_tie_gap3d.dat");
  const AnalysisResult with = Analyse(3, model);
  const AnalysisResult without = Analyse(3, WithoutPlot(model));
  const bool empty = std::filesystem::is_empty(dir);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
  ASSERT_FALSE(with.stopped) << with.stopMessage;
  EXPECT_EQ(with.listing, without.listing);
  EXPECT_TRUE(empty);
}

// The picture holds one path per element in each of its two model groups.
TEST_F(ResultFiles, PictureHasOnePathPerElement) {
  const ProcessResult r = RunProgram(2, ReadModel("results/plane_mix2d.dat"), "", {"MODEL", "LISTING"});
  const auto svg = r.files.find("model.svg");
  ASSERT_NE(svg, r.files.end());
  const std::string& text = svg->second;
  const std::size_t undeformed = text.find("<g id=\"undeformed\"");
  const std::size_t deformed = text.find("<g id=\"deformed\"");
  ASSERT_NE(undeformed, std::string::npos);
  ASSERT_NE(deformed, std::string::npos);
  const std::size_t undeformedEnd = text.find("</g>", undeformed);
  const std::size_t deformedEnd = text.find("</g>", deformed);
  EXPECT_EQ(CountOf(text.substr(undeformed, undeformedEnd - undeformed), "<path "), 7);
  EXPECT_EQ(CountOf(text.substr(deformed, deformedEnd - deformed), "<path "), 7);
  for (int e = 1; e <= 7; ++e) EXPECT_NE(text.find("<path id=\"e" + std::to_string(e) + "\""), std::string::npos);
  EXPECT_EQ(text.find("<script"), std::string::npos);
  EXPECT_NE(text.find("viewBox=\"0 0 "), std::string::npos);
}

// The deformed element n's colour in a picture.
std::string Fill(const std::string& svg, int element) {
  const std::size_t at = svg.find("<path id=\"e" + std::to_string(element) + "\"");
  if (at == std::string::npos) return "";
  const std::size_t stroke = svg.find("stroke=\"", at) + 8;
  return svg.substr(stroke, svg.find('"', stroke) - stroke);
}

// A plane strip of three unit squares on a line of nodes 1-8 (and a truss
// below them), each square with its own stress state: the von Mises stresses
// are 2 (uniaxial 2), 1 (pure shear 1/sqrt 3) and, for the shell-like third
// square, 4 on its top surface (bending, middle surface free of stress).
ResultModel ThreeStressStates() {
  ResultModel m;
  m.dimension = 2;
  m.title = "three stress states";
  m.coordinates = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}};
  m.displacements.assign(8, Vec3{});
  m.displacements[7] = {FEA_R(0.0), FEA_R(0.1), FEA_R(0.0)};
  m.reactions.assign(8, Vec3{});
  auto square = [](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    ResultElement e;
    e.cell = {kVtkQuad, {a, b, c, d}};
    e.result.hasStress = true;
    return e;
  };
  ResultElement uniaxial = square(1, 2, 6, 5), shear = square(2, 3, 7, 6), bent = square(3, 4, 8, 7);
  uniaxial.result.stress[0] = FEA_R(2.0);
  shear.result.stress[3] = static_cast<Real>(1.0 / std::sqrt(3.0));
  bent.result.hasSurfaces = true;
  bent.result.top[0] = FEA_R(4.0);
  bent.result.bottom[0] = FEA_R(-4.0);
  ResultElement truss;
  truss.cell = {kVtkLine, {1, 4}};
  truss.result.hasAxialForce = true;
  truss.result.axialForce = FEA_R(5.0);
  m.elements = {uniaxial, shear, bent, truss};
  return m;
}

// Coloured by von Mises, each element's colour is its stress over the largest
// (4): 1/4, 1/2 and 1 fall on the scale's own stops; the truss has no stress.
TEST(ResultPicture, VonMisesColoursEachElementByItsStressOverTheLargest) {
  std::ostringstream out;
  WriteSvg(out, ThreeStressStates(), PictureField::VonMises);
  const std::string svg = out.str();
  EXPECT_EQ(Fill(svg, 1), "#1a9850");  // 2 / 4: the middle stop
  EXPECT_EQ(Fill(svg, 2), "#4575b4");  // 1 / 4: the second stop
  EXPECT_EQ(Fill(svg, 3), "#d73027");  // the largest: red
  EXPECT_EQ(Fill(svg, 4), "#808080");  // no stress: grey
  EXPECT_NE(svg.find("text-anchor=\"end\">4</text>"), std::string::npos) << "the legend ends at the largest stress";
  EXPECT_NE(svg.find("von Mises stress of the element"), std::string::npos);
  EXPECT_NE(svg.find("element 2, type 0, von Mises 1</title>"), std::string::npos);
}

// The default colours by displacement: only the elements at the moving node
// 8 take colour, the others stay at the scale's start whatever their stress.
TEST(ResultPicture, DisplacementIsTheDefaultField) {
  std::ostringstream byDefault, byDisplacement;
  WriteSvg(byDefault, ThreeStressStates());
  WriteSvg(byDisplacement, ThreeStressStates(), PictureField::Displacement);
  EXPECT_EQ(byDefault.str(), byDisplacement.str());
  const std::string svg = byDefault.str();
  EXPECT_EQ(Fill(svg, 1), "#313695");
  EXPECT_EQ(Fill(svg, 2), "#313695");
  EXPECT_EQ(Fill(svg, 3), "#4575b4");  // one of four nodes at the largest displacement
  EXPECT_NE(svg.find("mean displacement of the element"), std::string::npos);
  EXPECT_EQ(svg.find("von Mises"), std::string::npos);
}

// The setting through the program: von-mises colours by stress, an unknown
// value is named on the screen and leaves the picture of the default.
TEST_F(ResultFiles, PictureFieldSetting) {
  const std::string model = ReadModel("results/plane_mix2d.dat");
  ::unsetenv(kPictureFieldSettingName);
  const ProcessResult plain = RunProgram(2, model, "", {"MODEL", "LISTING"});
  struct Case {
    const char* value;
    bool sameAsDefault;
    bool named;
  };
  for (const Case& c : {Case{"", true, false}, Case{"displacement", true, false}, Case{"von-mises", false, false},
                        Case{"VonMises", true, true}}) {
    ::setenv(kPictureFieldSettingName, c.value, 1);
    const ProcessResult r = RunProgram(2, model, "", {"MODEL", "LISTING"});
    ::unsetenv(kPictureFieldSettingName);
    SCOPED_TRACE(c.value);
    EXPECT_EQ(r.status, plain.status);
    EXPECT_TRUE(r.listing == plain.listing);
    EXPECT_EQ(r.files.at("model.vtu"), plain.files.at("model.vtu"));
    EXPECT_EQ(r.files.at("model.svg") == plain.files.at("model.svg"), c.sameAsDefault);
    EXPECT_EQ(r.out.find("PLOT: ANALYSIS_PICTURE_FIELD is displacement or von-mises") != std::string::npos, c.named);
    if (!c.sameAsDefault) {
      EXPECT_NE(r.files.at("model.svg").find("von Mises stress of the element"), std::string::npos);
    }
  }
}

TEST(ResultFileName, BesideTheListingWithoutItsExtension) {
  EXPECT_EQ(ResultFileName("model.lst", 1, ".vtu"), "model.vtu");
  EXPECT_EQ(ResultFileName("out/model.lst", 1, ".svg"), "out/model.svg");
  EXPECT_EQ(ResultFileName("model", 1, ".vtu"), "model.vtu");
  EXPECT_EQ(ResultFileName("run.1/model", 1, ".vtu"), "run.1/model.vtu");
  EXPECT_EQ(ResultFileName("model.lst", 2, ".vtu"), "model-2.vtu");
  EXPECT_EQ(ResultFileName("model.lst", 12, ".svg"), "model-12.svg");
  // A listing that carries a result file's extension is never overwritten.
  EXPECT_EQ(ResultFileName("model.vtu", 1, ".vtu"), "model.vtu.vtu");
  EXPECT_EQ(ResultFileName("model.SVG", 1, ".svg"), "model.SVG.svg");
}

// The cell of an element of the type in analysis3d (dimension 3) or analysis2d (2).
ResultCell Cell(int dimension, int type, std::vector<std::int32_t> entries) {
  return ElementCell((dimension == 3 ? ElementTypes3D() : ElementTypes2D()).cell(type), entries);
}

TEST(ElementCell, MembersBeamsAndGapsAreLinesFromNodeOneToNodeTwo) {
  for (const int dimension : {3, 2}) {
    for (const int type : {10, 11, 19, 20, 21, 29, 35}) {
      const ResultCell c = Cell(dimension, type, {7, 3, 0, 0, 0, 0, 0, 0});
      EXPECT_EQ(c.type, kVtkLine) << dimension << "D type " << type;
      EXPECT_EQ(c.nodes, (std::vector<std::int32_t>{7, 3}));
    }
  }
  // The reference node of a space beam (stored negated) is not a point of its line.
  const ResultCell beam = Cell(3, 20, {4, 5, -9});
  EXPECT_EQ(beam.type, kVtkLine);
  EXPECT_EQ(beam.nodes, (std::vector<std::int32_t>{4, 5}));
}

TEST(ElementCell, SolidIsAHexahedronInVtkOrder) {
  // The element's nodes 5-8 lie on its face zeta = -1, nodes 1-4 on zeta = +1.
  for (const int type : {30, 34, 36, 39}) {
    const ResultCell c = Cell(3, type, {11, 12, 13, 14, 15, 16, 17, 18});
    EXPECT_EQ(c.type, kVtkHexahedron);
    EXPECT_EQ(c.nodes, (std::vector<std::int32_t>{15, 16, 17, 18, 11, 12, 13, 14}));
  }
  EXPECT_EQ(Cell(3, 30, {1, 2, 3, 4, 5, 6, 7, 0}).type, kVtkPolyVertex);
}

TEST(ElementCell, ShellIsATriangle) {
  const ResultCell c = Cell(3, 47, {5, 6, 7});
  EXPECT_EQ(c.type, kVtkTriangle);
  EXPECT_EQ(c.nodes, (std::vector<std::int32_t>{5, 6, 7}));
}

TEST(ElementCell, PlaneElementsByTheirNodes) {
  EXPECT_EQ(Cell(2, 1, {1, 2, 3, 0, 0, 0, 0, 0, 0}).type, kVtkTriangle);
  EXPECT_EQ(Cell(2, 2, {1, 2, 3, 4, 0, 0, 0, 0, 0}).type, kVtkQuad);
  const ResultCell eight = Cell(2, 1, {1, 2, 3, 4, 5, 6, 7, 8, 0});
  EXPECT_EQ(eight.type, kVtkQuadraticQuad);
  EXPECT_EQ(eight.nodes, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Cell(2, 40, {1, 2, 3, 4, 5, 6, 7, 8, 9}).type, kVtkBiquadraticQuad);
  // Some midside nodes only: the corner quad.
  const ResultCell six = Cell(2, 1, {1, 2, 3, 4, 5, 6, 0, 0, 0});
  EXPECT_EQ(six.type, kVtkQuad);
  EXPECT_EQ(six.nodes, (std::vector<std::int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(Cell(2, 6, {1, 2, 3, 4, 5, 0, 7, 8, 0}).type, kVtkQuad);
  EXPECT_EQ(Cell(2, 1, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0}).type, kVtkQuadraticQuad);
  for (const int type : {3, 4, 5}) {
    EXPECT_EQ(Cell(2, type, {1, 2, 3, 0}).type, kVtkTriangle);
    EXPECT_EQ(Cell(2, type, {1, 2, 3, 4}).type, kVtkQuad);
  }
}

TEST(ElementCell, InertTypesAreTheirNodes) {
  const ResultCell points = Cell(3, 55, {3, 0, 4});
  EXPECT_EQ(points.type, kVtkPolyVertex);
  EXPECT_EQ(points.nodes, (std::vector<std::int32_t>{3, 4}));
  EXPECT_EQ(Cell(3, 5, {9, 0}).type, kVtkVertex);
  EXPECT_EQ(Cell(2, 31, {9, 2}).type, kVtkPolyVertex);
  const ResultCell none = Cell(3, 100, {0, 0});
  EXPECT_EQ(none.type, kVtkEmptyCell);
  EXPECT_TRUE(none.nodes.empty());
}

}  // namespace
}  // namespace fea::test
