// Whole analysis3d runs of truss and spring models with closed-form
// answers: displacements, member forces and reactions, each model driven by
// STAT and by the equivalent explicit commands.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/support/SolutionTestSupport.hpp"

namespace fea {
namespace {

using test::AnalysisResult;
using test::Analyse;
using test::Command;
using test::DisplacementSections;
using test::ReactionSections;
using test::WithCommands;

// The two ways of running a linear analysis with every output.
const std::vector<std::string> kStat = {Command("STAT", {"1", "1", "1", "1", "1"}), Command("END")};
const std::vector<std::string> kCommands = {Command("STIF"), Command("LOAD"), Command("SOLV"), Command("DISP"),
                                            Command("STRE"), Command("REAC"), Command("END")};

struct Member {
  double strain, second, force;  // second: stress (truss) or stretch (spring)
};

// The element result lines: each follows its heading (ELEM ... FORCE).
std::map<int, Member> MemberResults(const AnalysisResult& r) {
  std::map<int, Member> members;
  for (std::size_t k = 0; k + 1 < r.listing.size(); ++k) {
    const std::string& heading = r.listing[k];
    if (heading.find("ELEM") == std::string::npos || heading.find("FORCE") == std::string::npos) continue;
    const std::vector<double> v = test::Numbers(r.listing[k + 1]);
    if (v.size() != 7u) continue;
    members[static_cast<int>(v[0])] = {v[4], v[5], v[6]};
  }
  return members;
}

struct Expected {
  std::vector<std::vector<double>> displacements;  // per node: the NF values
  std::map<int, Member> members;
  std::vector<std::vector<double>> reactions;      // per node
  double tolerance;  // absolute, for the rounding of the single-precision solution
};

// The printed values carry 4 significant digits: half a unit of the 4th
// digit on top of the model's own tolerance.
double Allowed(double want, double tolerance) { return tolerance + 5e-4 * std::fabs(want); }

// Checks one run against the closed form.
void ExpectResults(const AnalysisResult& r, const Expected& e) {
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  const int nn = static_cast<int>(e.displacements.size());
  const auto disp = DisplacementSections(r, nn);
  ASSERT_EQ(disp.size(), 1u);
  ASSERT_EQ(static_cast<int>(disp[0].size()), nn);
  for (int n = 0; n < nn; ++n) {
    const std::vector<double>& line = disp[0][static_cast<std::size_t>(n)];
    const std::size_t nf = e.displacements[static_cast<std::size_t>(n)].size();
    ASSERT_EQ(line.size(), 1 + 3 + nf);
    EXPECT_EQ(line[0], n + 1);
    for (std::size_t i = 0; i < nf; ++i) {
      const double want = e.displacements[static_cast<std::size_t>(n)][i];
      EXPECT_NEAR(line[4 + i], want, Allowed(want, e.tolerance))
          << "node " << n + 1 << " dof " << i + 1;
    }
  }
  const auto members = MemberResults(r);
  ASSERT_EQ(members.size(), e.members.size());
  for (const auto& [number, m] : e.members) {
    ASSERT_EQ(members.count(number), 1u) << "element " << number;
    const Member& got = members.at(number);
    EXPECT_NEAR(got.strain, m.strain, Allowed(m.strain, e.tolerance)) << "strain of element " << number;
    EXPECT_NEAR(got.second, m.second, Allowed(m.second, e.tolerance)) << "stress or stretch of element " << number;
    EXPECT_NEAR(got.force, m.force, Allowed(m.force, e.tolerance)) << "force of element " << number;
  }
  const auto reac = ReactionSections(r, nn);
  ASSERT_EQ(reac.size(), 1u);
  for (int n = 0; n < nn; ++n) {
    const std::vector<double>& line = reac[0][static_cast<std::size_t>(n)];
    const std::vector<double>& want = e.reactions[static_cast<std::size_t>(n)];
    ASSERT_EQ(line.size(), 1 + want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(line[1 + i], want[i], Allowed(want[i], e.tolerance))
          << "reaction at node " << n + 1 << " dof " << i + 1;
    }
  }
}

void ExpectBothWays(const std::string& model, const Expected& e) {
  {
    SCOPED_TRACE(model + " with STAT");
    ExpectResults(Analyse(3, WithCommands(model, kStat)), e);
  }
  {
    SCOPED_TRACE(model + " with explicit commands");
    ExpectResults(Analyse(3, WithCommands(model, kCommands)), e);
  }
}

// Three bars of EA = 1000 and length sqrt(2) from the corners of an
// equilateral triangle (circumradius 1) to an apex 1 above its centre; load
// P = 30 down at the apex. Each bar carries N = -P / (3 cos 45) = -10 sqrt(2);
// its shortening N L / EA seen along the vertical gives w = N L / (EA cos 45)
// = -2 sqrt(2) P / (3 EA). Each support takes P / 3 up and the bar's
// horizontal thrust, 10 outwards from the centre, back.
Expected Tripod() {
  const double s2 = std::sqrt(2.0), s3 = std::sqrt(3.0);
  const double N = -10.0 * s2, w = -2.0 * s2 * 30.0 / 3000.0;
  Expected e;
  e.displacements = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, w}};
  const Member bar = {N / 1000.0, N, N};
  e.members = {{1, bar}, {2, bar}, {3, bar}};
  e.reactions = {{-10, 0, 10}, {5, -5 * s3, 10}, {5, 5 * s3, 10}, {0, 0, -30}};
  e.tolerance = 1e-5;
  return e;
}

TEST(TrussAnalysis, TripodUnderApexLoad) { ExpectBothWays("tripod_truss.dat", Tripod()); }

// The same tripod through RunProgram: file names from the keyboard,
// the listing written to its file with CR LF line ends, normal exit.
TEST(TrussAnalysis, TripodThroughRunProgram) {
  const test::ProcessResult p = test::RunProgram(3, WithCommands("tripod_truss.dat", kStat), "MODEL\nLISTING\n", {});
  EXPECT_EQ(p.status, 0);
  const std::string exit = " Normal program exit point\r\n";
  ASSERT_GE(p.out.size(), exit.size());
  EXPECT_EQ(p.out.substr(p.out.size() - exit.size()), exit);
  AnalysisResult r;
  for (std::size_t at = 0; at < p.listing.size();) {
    const std::size_t end = p.listing.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "every record ends with CR LF";
    r.listing.push_back(p.listing.substr(at, end - at));
    at = end + 2;
  }
  ExpectResults(r, Tripod());
}

// Springs of rate 100 in series, force 10 at the end: each stretches 0.1 and
// carries 10; the support takes -10.
TEST(TrussAnalysis, SpringsInSeries) {
  Expected e;
  e.displacements = {{0, 0, 0}, {0.1, 0, 0}, {0.2, 0, 0}};
  e.members = {{1, {0.1, 0.1, 10}}, {2, {0.1, 0.1, 10}}};
  e.reactions = {{-10, 0, 0}, {0, 0, 0}, {10, 0, 0}};
  e.tolerance = 1e-6;
  ExpectBothWays("spring_chain_x.dat", e);
}

// Bars of EA/L = 1000 (E 1000, A 2, L 2), alpha = 2^-10, temperature 16
// where given, so alpha T = 1/64:
// 1. truss free to expand: u = alpha T L = 0.03125, no stress;
// 2. truss held at both ends: strain -1/64, stress -15.625, force -31.25, the
//    supports push back with +-31.25;
// 3. truss with initial strain 1/64 (no temperature), free: u = -eps0 L, no stress;
// 4. spring of rate 1000 with initial strain 1/64 and the temperature: no
//    stretch, no force; the printed strain is the initial strain.
TEST(TrussAnalysis, ThermalExpansionAndInitialStrain) {
  Expected e;
  e.displacements = {{0, 0, 0}, {0.03125, 0, 0}, {0, 0, 0}, {0, 0, 0},
                     {0, 0, 0}, {-0.03125, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  e.members = {{1, {0, 0, 0}}, {2, {-0.015625, -15.625, -31.25}}, {3, {0, 0, 0}}, {4, {0.015625, 0, 0}}};
  e.reactions = {{0, 0, 0}, {0, 0, 0}, {31.25, 0, 0}, {-31.25, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  e.tolerance = 1e-6;
  ExpectBothWays("thermal_and_initial_strain_bars.dat", e);
}

// Gravity 4 in -y on members of length 2 hanging from fixed nodes; density
// 0.5 and property entry 1 = 2 give each end W = 0.5 * 2 * 4 * 2 / 2 = 4.
// The truss (EA/L = 1000) sinks 4/1000 and carries 4; its support holds both
// halves, 8. The type-12 spring (rate 2) sinks 2 and its support holds 8 as
// well. The type-15 spring gets no gravity load at all. The y reactions sum
// to 16, the weight: gravity is an element load, not a nodal one.
TEST(TrussAnalysis, GravityOnTrussAndSpringsExceptType15) {
  Expected e;
  e.displacements = {{0, 0, 0}, {0, -0.004, 0}, {0, 0, 0}, {0, -2, 0}, {0, 0, 0}, {0, 0, 0}};
  e.members = {{1, {0.002, 2, 4}}, {2, {1, 2, 4}}, {3, {0, 0, 0}}};
  e.reactions = {{0, 8, 0}, {0, 0, 0}, {0, 8, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  e.tolerance = 1e-6;
  ExpectBothWays("hanging_members_gravity.dat", e);
  const AnalysisResult r = Analyse(3, WithCommands("hanging_members_gravity.dat", kStat));
  EXPECT_GE(r.find(" " + std::string(6, ' ') + "SUM" + "    .0000E+00    .1600E+02    .0000E+00"), 0);
}

// Two parallel springs of rate 100 whose loaded ends are coupled in x, each
// end loaded by 5: the coupled equation carries both loads, u = 10 / 200.
TEST(TrussAnalysis, CoupledEndsCarryTheLoadsOfMasterAndSlave) {
  Expected e;
  e.displacements = {{0, 0, 0}, {0.05, 0, 0}, {0, 0, 0}, {0.05, 0, 0}};
  e.members = {{1, {0.05, 0.05, 5}}, {2, {0.05, 0.05, 5}}};
  e.reactions = {{-5, 0, 0}, {5, 0, 0}, {-5, 0, 0}, {5, 0, 0}};
  e.tolerance = 1e-6;
  ExpectBothWays("coupled_parallel_springs.dat", e);
}

// The middle node of a chain of springs (rate 100) is moved by a specified
// 0.02 times the load factor; the free end follows without force.
TEST(TrussAnalysis, SpecifiedDisplacementScalesWithTheLoadFactor) {
  struct Case {
    const char* name;
    std::vector<std::string> commands;
    double factor;
  };
  const Case cases[] = {
      {"full", kCommands, 1.0},
      {"PROP .5 then commands", {Command("PROP", {".5"}), Command("STIF"), Command("LOAD"), Command("SOLV"),
                                  Command("DISP"), Command("STRE"), Command("REAC")}, 0.5},
      {"PROP 5000 (implied decimals) then STAT", {Command("PROP", {"5000"}), kStat[0]}, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double d = 0.02 * c.factor;
    Expected e;
    e.displacements = {{0, 0, 0}, {d, 0, 0}, {d, 0, 0}};
    e.members = {{1, {d, d, 100 * d}}, {2, {0, 0, 0}}};
    e.reactions = {{-100 * d, 0, 0}, {100 * d, 0, 0}, {0, 0, 0}};
    e.tolerance = 1e-6;
    ExpectResults(Analyse(3, WithCommands("prescribed_displacement_chain.dat", c.commands)), e);
  }
}

// The ramp of STAT after PROP 0 moves the specified node by 0.01 in
// iteration 1 and 0.02 in iteration 2; the free end follows each time.
TEST(TrussAnalysis, SpecifiedDisplacementRampedByStat) {
  const AnalysisResult r = Analyse(3, WithCommands("prescribed_displacement_chain.dat",
                                                   {Command("PROP"), Command("STAT", {"2", "0", "1", "0", "2"})}));
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE("iteration " + std::to_string(i));
    const auto sections = DisplacementSections(r, 3, i);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_NEAR(sections[0][1][4], 0.01 * i, 1e-7);
    EXPECT_NEAR(sections[0][2][4], 0.01 * i, 1e-7);
  }
  const auto reactions = ReactionSections(r, 3);
  ASSERT_EQ(reactions.size(), 1u);
  EXPECT_NEAR(reactions[0][0][1], -2.0, 1e-5);
  EXPECT_NEAR(reactions[0][1][1], 2.0, 1e-5);
}

// No free dof: the profile is empty (the second storage report adds
// nothing to the first), nothing is solved, and the listings still show the
// specified displacement and the spring's reactions k * 0.1 = 10.
TEST(TrussAnalysis, ModelWithoutFreeDofs) {
  Expected e;
  e.displacements = {{0, 0, 0}, {0.1, 0, 0}};
  e.members = {{1, {0.1, 0.1, 10}}};
  e.reactions = {{-10, 0, 0}, {10, 0, 0}};
  e.tolerance = 1e-6;
  ExpectBothWays("all_dofs_prescribed_spring.dat", e);
  const AnalysisResult r = Analyse(3, WithCommands("all_dofs_prescribed_spring.dat", kStat));
  std::vector<std::string> memory;
  for (const std::string& record : r.screen) {
    if (record.find("MEMORY REQD:") != std::string::npos) memory.push_back(record);
  }
  // Input arrays up to ProfilePointers at word 121, NF * NN = 6 words each for
  // it and the force vector, NEQ = 0: both requirements are 127 (in single
  // precision; in double the force vector takes twice the words).
  if constexpr (kWordsPerReal == 1) {
    EXPECT_EQ(memory, (std::vector<std::string>(2, " MEMORY REQD:     127    MEMORY AVAIL:   16000")));
  }
  EXPECT_GE(r.find(" " + std::string(5, ' ') + "ELASTIC STRAIN ENERGY INCREMENT=" + "    .000000E+00"), 0);
}

// A truss whose end nodes coincide stops the run with a screen line naming
// the element; nothing is solved.
TEST(TrussAnalysis, CoincidentEndNodesStopTheRun) {
  const AnalysisResult r = Analyse(3, WithCommands("truss_with_coincident_end_nodes.dat", kStat));
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.toStandardError);
  ASSERT_FALSE(r.screen.empty());
  const std::string& message = r.screen.back();
  EXPECT_EQ(message.substr(message.size() - 4), "   2") << message;
  EXPECT_LT(r.findContaining("NODAL DISPLACEMENT SOLUTION"), 0);
}

}  // namespace
}  // namespace fea
