// Double precision on request (ANALYSIS_PRECISION) and the error estimate of
// every solve: the setting and its refusals, the working area counted at two
// words a real, the accuracy warning on the models whose single-precision
// answers are wrong (and its silence in double precision), an estimate that
// changes nothing the run goes on with, and double-precision runs converging
// to closed-form answers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/run/PrecisionSetting.hpp"
#include "core/solution/ElementLoop.hpp"
#include "core/solution/ProfileSolver.hpp"
#include "elements2d/ElementDispatch2D.hpp"
#include "tests/support/ProgramProcess.hpp"
#include "tests/support/SolutionTestSupport.hpp"

namespace fea::test {
namespace {

const char* const kPrograms[] = {ANALYSIS3D_PATH, ANALYSIS2D_PATH};
const std::string kWarning = "ACCURACY WARNING:";
// Enough words for every generated model here, in either precision.
const std::string kLargeArea = "60000000";

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// ---------------------------------------------------------------- setting

struct Parsed {
  bool accepted = false;
  Precision precision = Precision::Single;
  std::string message;
};

Parsed Parse(const char* text) {
  Parsed p;
  std::ostringstream err;
  p.accepted = ParsePrecision(text, p.precision, err);
  p.message = err.str();
  return p;
}

TEST(PrecisionSetting, AbsentEmptySingleAndDoubleAreTakenSilently) {
  const struct {
    const char* text;
    Precision precision;
  } cases[] = {{nullptr, Precision::Single}, {"", Precision::Single}, {"single", Precision::Single},
               {"double", Precision::Double}};
  for (const auto& c : cases) {
    const Parsed p = Parse(c.text);
    EXPECT_TRUE(p.accepted) << (c.text ? c.text : "(absent)");
    EXPECT_EQ(p.precision, c.precision) << (c.text ? c.text : "(absent)");
    EXPECT_EQ(p.message, "");
  }
}

TEST(PrecisionSetting, RefusesEveryOtherValue) {
  for (const char* text : {"Double", "DOUBLE", "float", "quad", " double", "double ", "2", "64", "Single"}) {
    const Parsed p = Parse(text);
    EXPECT_FALSE(p.accepted) << text;
    EXPECT_EQ(p.message, "ANALYSIS_PRECISION=" + std::string(text) + " is refused: the precision must be single or double\n");
    EXPECT_EQ(p.precision, Precision::Single) << "a refused setting leaves single precision";
  }
}

// A model both programs finish: two springs in series along x (rate 100
// each, force 10 at the free end: u2 = 0.1, u3 = 0.2).
std::string SpringChain(int dimension) {
  if (dimension == 3) return ModelText("spring_chain_x.dat") + "STAT         1       1       1       1       1\nEND\n";
  return "Two springs in series along x\n3 2 1 1 2 2 2 0 0\nNODE\n1 0 0\n2 1 0\n3 2 0\nELEM\n"
         "1 1 2 0 0 0 0 0 0 1 1 11\n2 2 3 0 0 0 0 0 0 1 1 11\nMATE\n1 0.0 0.0 0.0 0.0\nPROP\n1 100.0 9*0.0\n"
         "BOUN\n1 1 0.0\n1 2 0.0\n2 2 0.0\n3 2 0.0\n0 0 0\nFORC\n3 1 10.0\n0 0 0\nEND\n"
         "STAT         1       1       1       1       1\nEND\n";
}

TEST(PrecisionSettingPrograms, RefusedValueStopsBeforeTheBanner) {
  for (const char* program : kPrograms) {
    for (const char* value : {"Double", "float", "1"}) {
      const ProcessRun run =
          RunProgramProcess(program, SpringChain(program == kPrograms[0] ? 3 : 2), std::nullopt, std::nullopt, value);
      EXPECT_EQ(run.status, 1) << program << " " << value;
      EXPECT_EQ(run.err, "ANALYSIS_PRECISION=" + std::string(value) + " is refused: the precision must be single or double\n");
      EXPECT_EQ(run.out, "") << "no banner for a refused setting";
      EXPECT_FALSE(run.wroteListing());
    }
  }
}

TEST(PrecisionSettingPrograms, EmptyAndSingleGiveTheDefaultRunByteForByte) {
  for (const char* program : kPrograms) {
    const std::string model = SpringChain(program == kPrograms[0] ? 3 : 2);
    const ProcessRun plain = RunProgramProcess(program, model, std::nullopt, std::string("0"));
    for (const char* value : {"", "single"}) {
      const ProcessRun run = RunProgramProcess(program, model, std::nullopt, std::string("0"), value);
      EXPECT_EQ(run.status, 0) << program << " '" << value << "'";
      EXPECT_EQ(run.out, plain.out) << program << " '" << value << "'";
      EXPECT_EQ(run.listing(), plain.listing()) << program << " '" << value << "'";
    }
  }
}

// The spring chain of analysis3d: NN 3, NE 2, NM 1, NP 1, ND 3, NF 3, NEN 2,
// so NENX 2, NEN1 5, NST 6, and NEQ 2 with a profile of 3 entries. Single
// precision, one word each: ElementDisplacements 1 (12 words), then bases
// 13, 19, 21, 27, 33, 69, 79, 89, 98, 107, 117, 119, 131, 140 and
// ProfilePointers 143: input 143 + 9 = 152; TotalDisplacements 145,
// ForceVector 147, profile 156 + 3 = 159. Double precision, two words a real
// and every real array at an odd position: reals 1 (24 words), 25 (12), 37
// (4), the equations 41 (6), reals 47 (12), 59 (72), 131 (20), 151 (20), the
// dof table 171 (9), coordinates 181 (one alignment word, 18), connectivity
// 199 (10), load flags 209 (2), reals 211 (24), 235 (18), 253 (6),
// ProfilePointers 259: input 259 + 9 = 268; TotalDisplacements 261 (4),
// ForceVector 265 (18), profile 283 + 2 * 3 = 289.
TEST(PrecisionSettingPrograms, DoublePrecisionCountsTwoWordsARealAndGivesTheSameAnswers) {
  const struct {
    std::optional<std::string> precision;
    const char* input;
    const char* solution;
  } cases[] = {{std::nullopt, "     152", "     159"}, {std::string("double"), "     268", "     289"}};
  for (const auto& c : cases) {
    const ProcessRun run = RunProgramProcess(ANALYSIS3D_PATH, SpringChain(3), std::nullopt, std::nullopt, c.precision);
    const std::string label = c.precision ? *c.precision : "single";
    ASSERT_EQ(run.status, 0) << label << "\n" << run.out << run.err;
    EXPECT_EQ(Count(run.out, std::string("MEMORY REQD:") + c.input + "    MEMORY AVAIL:   16000\r\n"), 1) << label;
    EXPECT_EQ(Count(run.out, std::string("MEMORY REQD:") + c.solution + "    MEMORY AVAIL:   16000\r\n"), 1) << label;
    EXPECT_EQ(Count(run.out, "  WORKING AREA: 64000 BYTES  "), 1) << label;
    // Exact in either precision: u2 = 0.1, u3 = 0.2, the same displacement lines.
    for (const char* line : {"         2    1.000        .0000E+00    .0000E+00    .1000        .0000E+00    .0000E+00\r\n",
                             "         3    2.000        .0000E+00    .0000E+00    .2000        .0000E+00    .0000E+00\r\n"}) {
      EXPECT_EQ(Count(run.listing(), line), 1) << label << ": " << line;
    }
    EXPECT_EQ(Count(run.out, kWarning), 0) << label;
  }
}

// A model that needs more than the default area only in double precision is
// refused there with the true requirement, and runs in a larger area.
TEST(PrecisionSettingPrograms, DoublePrecisionStorageCheckTellsTheTruth) {
  const std::string model = std::string(EXAMPLES_DIR) + "/plate3d-simply-supported.dat";
  std::FILE* in = std::fopen(model.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  std::string text;
  for (int ch = std::fgetc(in); ch != EOF; ch = std::fgetc(in)) text.push_back(static_cast<char>(ch));
  std::fclose(in);
  const ProcessRun single = RunProgramProcess(ANALYSIS3D_PATH, text, std::nullopt);
  EXPECT_NE(single.out.find(" Normal program exit point"), std::string::npos);
  const ProcessRun refused = RunProgramProcess(ANALYSIS3D_PATH, text, std::nullopt, std::nullopt, "double");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.listing().find("    ** ERROR ** INSUFFICIENT MEMORY"), std::string::npos);
  EXPECT_EQ(refused.out.find(" Normal program exit point"), std::string::npos);
  const ProcessRun larger = RunProgramProcess(ANALYSIS3D_PATH, text, std::string("32000"), std::nullopt, "double");
  EXPECT_NE(larger.out.find(" Normal program exit point"), std::string::npos) << larger.out;
  EXPECT_EQ(Count(larger.out, kWarning), 0);
}

// ------------------------------------------------- generated accuracy models

// The text of a model from scripts/accuracy-models.py (with a PLOT command,
// whose result file carries nine significant digits).
std::string AccuracyModel(const std::string& arguments) {
  const std::string command = "python3 " + std::string(SCRIPTS_DIR) + "/accuracy-models.py " + arguments + " --plot 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr) << command;
  std::string text;
  if (pipe == nullptr) return text;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0) << command;
  return text;
}

// The tuples of a point data array of the result file, in node order.
std::vector<std::array<double, 3>> PointArray(const ProcessRun& run, const std::string& name) {
  std::vector<std::array<double, 3>> tuples;
  const auto file = run.files.find("model.vtu");
  if (file == run.files.end()) {
    ADD_FAILURE() << "no result file";
    return tuples;
  }
  const std::string& vtu = file->second;
  std::size_t at = vtu.find("Name=\"" + name + "\"");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no array " << name;
    return tuples;
  }
  at = vtu.find('>', at) + 1;
  std::istringstream in(vtu.substr(at, vtu.find("</DataArray>", at) - at));
  std::array<double, 3> t{};
  while (in >> t[0] >> t[1] >> t[2]) tuples.push_back(t);
  return tuples;
}

// The estimate that an accuracy warning line states.
double StatedEstimate(const std::string& screen) {
  const std::size_t at = screen.find(kWarning);
  if (at == std::string::npos) return 0.0;
  const std::string tail = screen.substr(at, screen.find('\n', at) - at);
  const std::size_t number = tail.find_first_of(".-", tail.find("SOLUTION"));
  return std::strtod(tail.c_str() + number, nullptr);
}

struct IllConditioned {
  const char* label;
  const char* program;
  std::string arguments;
};

// The models whose single-precision answers go wrong (each of them ends
// normally): the estimate must say so, within a factor of 4 of the error
// measured against the same mesh in double precision, once on the screen
// right after the solution step and once in the listing before the
// displacement page; the double-precision run must not warn.
TEST(AccuracyWarning, FiresOnWrongSinglePrecisionAnswersAndNotInDouble) {
  const IllConditioned cases[] = {
      {"clamped plate 24 x 24 x 2 (1 680 equations)", ANALYSIS3D_PATH, "plate 24"},
      {"clamped plate 48 x 48 x 2 (6 816 equations)", ANALYSIS3D_PATH, "plate 48"},
      {"portal frame, members of area 100", ANALYSIS2D_PATH, "frame 13 100"},
      {"plane strain cantilever 220 x 22 (10 120 equations)", ANALYSIS2D_PATH, "cantilever 220 22"},
      {"plane strain cantilever 500 x 50 (51 000 equations)", ANALYSIS2D_PATH, "cantilever 500 50"},
  };
  for (const IllConditioned& c : cases) {
    const std::string model = AccuracyModel(c.arguments);
    const ProcessRun single = RunProgramProcess(c.program, model, kLargeArea);
    const ProcessRun twice = RunProgramProcess(c.program, model, kLargeArea, std::nullopt, "double");
    ASSERT_NE(single.out.find(" Normal program exit point"), std::string::npos) << c.label;
    ASSERT_NE(twice.out.find(" Normal program exit point"), std::string::npos) << c.label;

    const std::vector<std::array<double, 3>> us = PointArray(single, "Displacement");
    const std::vector<std::array<double, 3>> ud = PointArray(twice, "Displacement");
    ASSERT_EQ(us.size(), ud.size()) << c.label;
    double difference = 0.0, size = 0.0;
    for (std::size_t n = 0; n < ud.size(); ++n) {
      for (int k = 0; k < 3; ++k) {
        difference = std::max(difference, std::fabs(us[n][k] - ud[n][k]));
        size = std::max(size, std::fabs(ud[n][k]));
      }
    }
    const double error = difference / size;
    ASSERT_GT(error, 1.0E-2) << c.label << ": the single-precision answer is wrong";

    EXPECT_EQ(Count(single.out, kWarning), 1) << c.label;
    EXPECT_EQ(Count(single.listing(), kWarning), 1) << c.label;
    const double estimate = StatedEstimate(single.out);
    EXPECT_GT(estimate, error / 4) << c.label << ": true error " << error;
    EXPECT_LT(estimate, error * 4) << c.label << ": true error " << error;
    // Right after the solution: on the screen behind the solution step line,
    // in the listing in front of the displacement page of the same iteration.
    const std::string line = single.out.substr(single.out.find(kWarning), single.out.find('\n', single.out.find(kWarning)) - single.out.find(kWarning) + 1);
    EXPECT_NE(single.out.find("       DISPL SOLUTION FOR ITER   1        TIME:"), std::string::npos);
    EXPECT_LT(single.out.find("       DISPL SOLUTION FOR ITER   1"), single.out.find(kWarning)) << c.label;
    EXPECT_LT(single.out.find(kWarning), single.out.find(" DISPL SOLUTION PRINT FOR ITER   1")) << c.label;
    EXPECT_NE(line.find("; THE RUN CAN BE REPEATED WITH ANALYSIS_PRECISION=double\r\n"), std::string::npos) << line;
    const std::string& listing = single.listing();
    EXPECT_NE(listing.find(" " + line.substr(0, line.size() - 2) + "\r\n1"), std::string::npos)
        << c.label << ": the warning record directly in front of the displacement page";

    EXPECT_EQ(Count(twice.out, kWarning), 0) << c.label;
    EXPECT_EQ(Count(twice.listing(), kWarning), 0) << c.label;
  }
}

// SOLV warns too, and only when it solved: a solve without a load formed
// (factorisation only) has nothing to estimate.
TEST(AccuracyWarning, SolvCommandWarnsOnlyWhenItSolves) {
  std::string model = AccuracyModel("frame 13 100");
  model = model.substr(0, model.find("STAT"));
  const struct {
    std::vector<std::string> commands;
    int warnings;
  } cases[] = {
      {{"STIF", "SOLV", "END"}, 0},
      {{"STIF", "LOAD", "SOLV", "END"}, 1},
      {{"STIF", "LOAD", "SOLV", "LOAD", "SOLV", "END"}, 2},
  };
  for (const auto& c : cases) {
    const ProcessRun run = RunProgramProcess(ANALYSIS2D_PATH, model + Lines(c.commands), std::nullopt);
    EXPECT_EQ(Count(run.out, kWarning), c.warnings) << c.commands.size() << " commands";
    EXPECT_EQ(Count(run.listing(), kWarning), c.warnings) << c.commands.size() << " commands";
  }
}

// ----------------------------------------- the estimate changes nothing

// A plane cantilever of two beams of length 10 rising at 3 in 4 with a gap
// below its tip: node 1 (0, 0) held, nodes 2 (6, 8) and 3 (12, 16), node 4
// (12, 15) held, the gap from 4 up to 3 with rate 1000 and opening
// `opening`; a load of 10 down at the tip. A member area of 1.0E+6 against
// I = 1 makes the system ill-conditioned in single precision.
void BuildGapCantilever(SolutionBench& b, float area, float opening) {
  ModelArrays& a = b.run.arrays;
  const float xy[4][2] = {{0, 0}, {6, 8}, {12, 16}, {12, 15}};
  for (int n = 1; n <= 4; ++n) {
    a.nodeCoordinates(1, n) = xy[n - 1][0];
    a.nodeCoordinates(2, n) = xy[n - 1][1];
  }
  b.element(1, {1, 2}, 20, 1, 1);
  b.element(2, {2, 3}, 20, 1, 1);
  b.element(3, {4, 3}, 35, 1, 2);
  a.materialTable(1, 1) = 1000.0f;
  a.propertyTable(1, 1) = area;
  a.propertyTable(2, 1) = 1.0f;
  a.propertyTable(1, 2) = 1000.0f;
  a.propertyTable(2, 2) = opening;
  for (int dof = 1; dof <= 3; ++dof) {
    b.restrain(1, dof);
    b.restrain(4, dof);
  }
  a.nodalLoadTable(2, 3) = -10.0f;
  b.shared.gapStatus.count = 1;
  b.shared.gapStatus.at(1) = 1;
  b.number();
  b.placeProfile();
}

std::vector<std::int32_t> Words(AnalysisRun& run) {
  std::vector<std::int32_t> words;
  for (int p = 1; p <= run.area.limit(); ++p) words.push_back(run.area.at(p)->i);
  return words;
}

// Two identical analyses, one solved by SolveEquations (which estimates the
// error), the other by the solver alone: the working area, word for word,
// and every shared record must come out the same, and the listing may differ
// only by the warning. Then a stress pass with gap status updates and a
// second solve must agree as well.
TEST(SolutionAccuracy, TheEstimateChangesNothingTheRunGoesOnWith) {
  const struct {
    float area;
    float opening;
    bool warns;
  } cases[] = {{1.0f, 0.01f, false}, {1.0f, -0.01f, false}, {1.0e6f, 0.01f, true}, {1.0e6f, -0.5f, true}};
  const SolutionBench::Counts counts{4, 3, 2, 3, 2, 0, 1, 2};
  for (const auto& c : cases) {
    NoElement none;
    SolutionBench a(counts, none), b(counts, none);
    // Each bench's element routine works on that bench's shared records.
    ElementDispatch2D elementsA(a.shared), elementsB(b.shared);
    BuildGapCantilever(a, c.area, c.opening);
    BuildGapCantilever(b, c.area, c.opening);
    for (int pass = 1; pass <= 2; ++pass) {
      for (SolutionBench* bench : {&a, &b}) {
        AnalysisRun& run = bench->run;
        ElementDispatch2D& elements = bench == &a ? elementsA : elementsB;
        ResetGapPass(run);
        for (int k = 1; k <= run.control.profileLength; ++k) run.arrays.profileMatrix(k) = 0.0f;
        AnalysisRun local{run.file, run.listing, run.screen, bench->shared, elements, run.area, run.control, run.layout, run.arrays};
        FormStiffnessMatrix(local, bench->state);
        NodalLoadVector(local);
        ElementLoop(local, FormResidual, {false, true, false});
        bench->state.loadFormed = true;
        if (bench == &a) {
          SolveEquations(local, bench->state);
        } else {
          RunProfileSolver(ProfileStep::FactorAndSolve, run.arrays.profileMatrix, run.arrays.forceVector,
                           run.arrays.profilePointers, run.control.equationCount, bench->shared.strainEnergyIncrement);
          bench->state.stiffnessFormed = bench->state.loadFormed = false;
          for (int k = 1; k <= run.control.equationCount; ++k) run.arrays.totalDisplacements(k) += run.arrays.forceVector(k);
        }
        ElementLoop(local, ReportStresses, {});
      }
      const std::string label = "area " + std::to_string(c.area) + ", opening " + std::to_string(c.opening) +
                                ", pass " + std::to_string(pass);
      EXPECT_EQ(Words(a.run), Words(b.run)) << label;
      EXPECT_EQ(a.shared.gapStatus.status, b.shared.gapStatus.status) << label;
      EXPECT_EQ(a.shared.gapStatus.changes, b.shared.gapStatus.changes) << label;
      EXPECT_EQ(a.shared.gapStatus.counter, b.shared.gapStatus.counter) << label;
      EXPECT_EQ(a.shared.currentElement.number, b.shared.currentElement.number) << label;
      EXPECT_EQ(a.shared.loadFactor, b.shared.loadFactor) << label;
      EXPECT_EQ(a.shared.strainEnergyIncrement, b.shared.strainEnergyIncrement) << label;
      std::vector<std::string> listing;
      for (const std::string& record : a.listing.records) {
        if (record.find(kWarning) == std::string::npos) listing.push_back(record);
      }
      EXPECT_EQ(listing, b.listing.records) << label;
      EXPECT_EQ(static_cast<int>(a.listing.records.size() - listing.size()), c.warns ? pass : 0) << label;
    }
  }
}

// ------------------------------------------- convergence in double precision

double ValueAt(const ProcessRun& run, const std::string& array, std::size_t node, int component) {
  const std::vector<std::array<double, 3>> tuples = PointArray(run, array);
  if (node < 1 || node > tuples.size()) {
    ADD_FAILURE() << "node " << node << " outside " << tuples.size();
    return 0.0;
  }
  return tuples[node - 1][static_cast<std::size_t>(component)];
}

// The centre deflection of the clamped square plate, w = 0.00126 q a^4 / D
// (Timoshenko and Woinowsky-Krieger), approached from above as the quarter
// mesh is refined: each refinement closer, the finest within 0.5 %.
TEST(DoublePrecisionConvergence, ClampedPlateCentreDeflection) {
  const double reference = 0.00126;
  double previous = 1.0;
  for (int n : {12, 24, 48}) {
    const ProcessRun run =
        RunProgramProcess(ANALYSIS3D_PATH, AccuracyModel("plate " + std::to_string(n)), kLargeArea, std::nullopt, "double");
    ASSERT_NE(run.out.find(" Normal program exit point"), std::string::npos) << n;
    EXPECT_EQ(Count(run.out, kWarning), 0) << n;
    const double w = -ValueAt(run, "Displacement", static_cast<std::size_t>((n + 1) * (n + 1)), 2);
    const double error = std::fabs(w / reference - 1.0);
    EXPECT_LT(error, previous) << n << " per quarter side: w = " << w;
    previous = error;
  }
  EXPECT_LT(previous, 5.0E-3);
}

// The portal frame with members of area 100 (I = 1, h = L = 100): axial
// shortening changes the sway by about I / (A h^2) = 1.0E-6, so the frame
// must give the inextensible slope-deflection answer, sway 5 H h^3 / (84 E I)
// and base moment 2 H h / 7, within 1.0E-4.
TEST(DoublePrecisionConvergence, StiffPortalFrameMatchesSlopeDeflection) {
  const ProcessRun run = RunProgramProcess(ANALYSIS2D_PATH, AccuracyModel("frame 13 100"), std::nullopt, std::nullopt, "double");
  ASSERT_NE(run.out.find(" Normal program exit point"), std::string::npos) << run.out;
  EXPECT_EQ(Count(run.out, kWarning), 0);
  const double h = 100.0, H = 1.0, E = 1000.0, I = 1.0;
  const double sway = ValueAt(run, "Displacement", 14, 0);
  EXPECT_NEAR(sway / (5.0 * H * h * h * h / (84.0 * E * I)), 1.0, 1.0E-4) << sway;
  for (std::size_t base : {std::size_t{1}, std::size_t{40}}) {
    const double moment = ValueAt(run, "ReactionMoment", base, 2);
    EXPECT_NEAR(std::fabs(moment) / (2.0 * H * h / 7.0), 1.0, 1.0E-4) << "base node " << base << ": " << moment;
  }
}

// The plane strain cantilever (L = 10, depth 1, E = 1000, nu = 0.3, end
// load 1) on 500 x 50 four-node elements, 51 000 equations: the tip
// deflection at mid-depth against beam theory with shear,
// P L^3 / (3 E' I) + P L / (k G A) = 3.6712. The continuum with its root held
// in both directions is a little stiffer than the beam (0.4 % here, 0.5 % on
// 220 x 22 elements, falling as the mesh is refined).
TEST(DoublePrecisionConvergence, LargePlaneCantileverMatchesBeamTheoryWithShear) {
  const double E = 1000.0, nu = 0.3, L = 10.0, I = 1.0 / 12.0, A = 1.0, P = 1.0;
  const double beam = P * L * L * L / (3.0 * E / (1.0 - nu * nu) * I) + P * L / (5.0 / 6.0 * E / (2.0 * (1.0 + nu)) * A);
  double previous = 1.0;
  for (const auto& [nx, ny] : {std::pair{220, 22}, std::pair{500, 50}}) {
    const ProcessRun run = RunProgramProcess(ANALYSIS2D_PATH, AccuracyModel("cantilever " + std::to_string(nx) + " " + std::to_string(ny)),
                                             kLargeArea, std::nullopt, "double");
    ASSERT_NE(run.out.find(" Normal program exit point"), std::string::npos) << nx;
    EXPECT_EQ(Count(run.out, kWarning), 0) << nx;
    const double tip = -ValueAt(run, "Displacement", static_cast<std::size_t>(nx * (ny + 1) + ny / 2 + 1), 1);
    const double error = std::fabs(tip / beam - 1.0);
    EXPECT_LT(error, previous) << nx << " x " << ny << ": tip " << tip << " against " << beam;
    EXPECT_LT(error, 5.0E-3) << nx << " x " << ny << ": tip " << tip << " against " << beam;
    previous = error;
  }
}

}  // namespace
}  // namespace fea::test
