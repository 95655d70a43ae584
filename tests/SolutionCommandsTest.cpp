// The solution command program: the echo and its counter, the fixed-column
// fields with implied decimals, and the bookkeeping that ties STIF, LOAD and
// SOLV together. Driven through whole analysis3d runs of small spring and
// truss models whose answers are known in closed form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/SolutionTestSupport.hpp"

namespace fea {
namespace {

using test::AnalysisResult;
using test::Analyse;
using test::Command;
using test::DisplacementSections;
using test::WithCommands;

// spring_chain_x.dat: springs of rate 100 from node 1 (fixed) to 2 and from
// 2 to 3, force 10 at node 3 in x: u2 = 10/100 = 0.1, u3 = 0.2.
constexpr const char* kChain = "spring_chain_x.dat";

AnalysisResult RunChain(const std::vector<std::string>& commands) {
  return Analyse(3, WithCommands(kChain, commands));
}

std::vector<std::string> Echoes(const AnalysisResult& r) {
  std::vector<std::string> echoes;
  for (const std::string& record : r.screen) {
    if (record.find("MACRO INSTRUCTION") != std::string::npos) echoes.push_back(record);
  }
  return echoes;
}

int CountScreen(const AnalysisResult& r, const std::string& text) {
  int n = 0;
  for (const std::string& record : r.screen) n += record.find(text) != std::string::npos;
  return n;
}

// The x displacements of nodes 2 and 3 in each displacement section.
std::vector<std::vector<double>> ChainDisplacements(const AnalysisResult& r) {
  std::vector<std::vector<double>> result;
  for (const auto& section : DisplacementSections(r, 3)) {
    EXPECT_EQ(section.size(), 3u);
    if (section.size() != 3u) continue;
    result.push_back({section[1][4], section[2][4]});
  }
  return result;
}

// The ITERATION line of the DISP page header.
std::string IterationLine(int solves) {
  const std::string n = std::to_string(solves);
  return " " + std::string(12, ' ') + "ITERATION" + std::string(5 - n.size(), ' ') + n;
}

TEST(SolutionCommands, EchoCountsEveryLineReadAndSkipsUnknownKeywords) {
  // Lines 1-3 are not commands (an unknown word, a lower-case keyword, a blank
  // line); each still advances the counter. DISP is the first command echoed.
  const AnalysisResult r = RunChain({"XYZW", "disp", "", Command("DISP"), "stif", Command("END")});
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  EXPECT_EQ(Echoes(r), (std::vector<std::string>{"  MACRO INSTRUCTION  4  DISP", "  MACRO INSTRUCTION  6  END "}));
  // Only the one DISP wrote its header, before any solve.
  EXPECT_EQ(r.find(IterationLine(0)), r.findContaining("ITERATION"));
  EXPECT_EQ(DisplacementSections(r, 3).size(), 1u);
}

TEST(SolutionCommands, PropReadsItsFieldWithImpliedDecimals) {
  struct Case {
    const char* field;               // right-justified in columns 11-18
    const char* screenValue;         // the factor in general form, width 15, 5 digits
    const char* headerValue;         // the same in width 13
    double u2, u3;                   // 0.1 and 0.2 times the factor
  };
  const Case cases[] = {
      {"5", "     .50000E-03", "   .50000E-03", 0.00005, 0.0001},
      {"5.", "     5.0000    ", "   5.0000    ", 0.5, 1.0},
      {"12500", "     1.2500    ", "   1.2500    ", 0.125, 0.25},
      {"1 25 00", "     1.2500    ", "   1.2500    ", 0.125, 0.25},  // embedded blanks are ignored
      {"", "     .00000E+00", "   .00000E+00", 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("field '") + c.field + "'");
    const AnalysisResult r =
        RunChain({Command("PROP", {c.field}), Command("STIF"), Command("LOAD"), Command("SOLV"), Command("DISP")});
    ASSERT_FALSE(r.stopped) << r.stopMessage;
    EXPECT_GE(r.screenFind(std::string(" Proportional load factor: ") + c.screenValue), 0);
    EXPECT_GE(r.find(" " + std::string(4, ' ') + "PROPORTIONAL LOAD" + c.headerValue), 0);
    const auto u = ChainDisplacements(r);
    ASSERT_EQ(u.size(), 1u);
    EXPECT_NEAR(u[0][0], c.u2, 1e-4 * c.u2 + 1e-12);
    EXPECT_NEAR(u[0][1], c.u3, 1e-4 * c.u3 + 1e-12);
  }
}

// STIF forms K; LOAD forms a right-hand side; SOLV factors K only when a new
// one was formed, solves only when a new load was formed, and adds the
// solution into the displacements. The chain's K = [200 -100; -100 100] has
// an off-diagonal term, so factoring the factors again would change the
// answer (u3 of a second solve would come out as 0.1005, not 0.2).
TEST(SolutionCommands, SolvFactorsOnceAndAddsEverySolution) {
  struct Case {
    const char* name;
    std::vector<std::string> commands;
    double u2, u3;
    int solves;               // ITERATION of the DISP header
    const char* energy;       // of the last solve, general form width 15, 6 digits
  };
  const std::string load = Command("LOAD"), nodalOnly = Command("LOAD", {"1."}), stif = Command("STIF"),
                    solv = Command("SOLV");
  const Case cases[] = {
      {"second LOAD is the residual of the first solution: nothing to add",
       {stif, load, solv, load, solv}, 0.1, 0.2, 2, "    .000000E+00"},
      {"two nodal loads solved with the same factors: both added",
       {stif, nodalOnly, solv, nodalOnly, solv}, 0.2, 0.4, 2, "    1.00000    "},
      {"SOLV right after STIF factors only and counts as a solve",
       {stif, solv}, 0.0, 0.0, 1, "    .000000E+00"},
      {"a load after a factor-only SOLV is solved with those factors",
       {stif, solv, load, solv}, 0.1, 0.2, 2, "    1.00000    "},
      {"a second STIF is factored again",
       {stif, nodalOnly, solv, stif, nodalOnly, solv}, 0.2, 0.4, 2, "    1.00000    "},
      {"a SOLV with neither a new K nor a new load adds nothing and no energy",
       {stif, nodalOnly, solv, solv}, 0.1, 0.2, 2, "    .000000E+00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> commands = c.commands;
    commands.push_back(Command("DISP"));
    const AnalysisResult r = RunChain(commands);
    ASSERT_FALSE(r.stopped) << r.stopMessage;
    const auto u = ChainDisplacements(r);
    ASSERT_EQ(u.size(), 1u);
    EXPECT_NEAR(u[0][0], c.u2, 1e-6);
    EXPECT_NEAR(u[0][1], c.u3, 1e-6);
    EXPECT_GE(r.find(IterationLine(c.solves)), 0);
    EXPECT_GE(r.find(" " + std::string(5, ' ') + "ELASTIC STRAIN ENERGY INCREMENT=" + c.energy), 0);
  }
}

TEST(SolutionCommands, SolvBeforeAnyStiffnessIsRefusedAndTheProgramGoesOn) {
  const AnalysisResult r = RunChain({Command("SOLV"), Command("DISP"), Command("STIF"), Command("LOAD"),
                                     Command("SOLV"), Command("DISP")});
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  const int echo = r.screenFind("  MACRO INSTRUCTION  1  SOLV");
  ASSERT_GE(echo, 0);
  ASSERT_LT(echo + 1, static_cast<int>(r.screen.size()));
  EXPECT_NE(r.screen[static_cast<std::size_t>(echo + 1)].find("SOLV"), std::string::npos)
      << "the refusal names the command: " << r.screen[static_cast<std::size_t>(echo + 1)];
  EXPECT_EQ(Echoes(r).size(), 6u);
  // The refused SOLV is no solve: the headers count 0, then 1.
  const int first = r.find(IterationLine(0));
  EXPECT_GE(first, 0);
  EXPECT_GT(r.find(IterationLine(1)), first);
  const auto u = ChainDisplacements(r);
  ASSERT_EQ(u.size(), 2u);
  EXPECT_EQ(u[0], (std::vector<double>{0.0, 0.0}));
  EXPECT_NEAR(u[1][0], 0.1, 1e-6);
  EXPECT_NEAR(u[1][1], 0.2, 1e-6);
}

// The profile is placed by the first STIF only. The chain's layout ends with
// the force vector at word 155 (input arrays up to ProfilePointers at 143,
// NEQ = 2, NF * NN = 9), so the first free word is 156 and the 3-word
// profile brings the requirement to 159. A second STIF clears the profile
// before it assembles again (else K would be doubled and u halved).
TEST(SolutionCommands, SecondStifReusesThePlacedProfile) {
  const AnalysisResult r =
      RunChain({Command("STIF"), Command("STIF"), Command("LOAD"), Command("SOLV"), Command("DISP")});
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  EXPECT_EQ(CountScreen(r, "Memory check for problem solution storage requirements"), 1);
  std::vector<std::string> memory;
  for (const std::string& record : r.screen) {
    if (record.find("MEMORY REQD:") != std::string::npos) memory.push_back(record);
  }
  if constexpr (kWordsPerReal == 1) {  // the words of single precision
    EXPECT_EQ(memory, (std::vector<std::string>{" MEMORY REQD:     152    MEMORY AVAIL:   16000",
                                                " MEMORY REQD:     159    MEMORY AVAIL:   16000"}));
  }
  const auto u = ChainDisplacements(r);
  ASSERT_EQ(u.size(), 1u);
  EXPECT_NEAR(u[0][0], 0.1, 1e-6);
  EXPECT_NEAR(u[0][1], 0.2, 1e-6);
}

// thermal_and_initial_strain_bars.dat has no nodal forces: only the element
// loads (thermal expansion, initial strain) move it. A LOAD whose first field
// is 0.0 (blank) includes them; any other value forms the nodal loads only.
TEST(SolutionCommands, LoadFieldSelectsTheElementLoads) {
  struct Case {
    const char* field;
    double u2, u6;  // bar 1 free to expand: alpha T L = 2^-10 * 16 * 2; bar 3: -eps0 L
  };
  const Case cases[] = {{"", 0.03125, -0.03125}, {"0.", 0.03125, -0.03125}, {"1.", 0.0, 0.0}, {"1", 0.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("LOAD field '") + c.field + "'");
    const AnalysisResult r = Analyse(3, WithCommands("thermal_and_initial_strain_bars.dat",
                                                     {Command("STIF"), Command("LOAD", {c.field}), Command("SOLV"),
                                                      Command("DISP")}));
    ASSERT_FALSE(r.stopped) << r.stopMessage;
    const auto sections = DisplacementSections(r, 8);
    ASSERT_EQ(sections.size(), 1u);
    ASSERT_EQ(sections[0].size(), 8u);
    EXPECT_EQ(sections[0][1][4], c.u2);
    EXPECT_EQ(sections[0][5][4], c.u6);
  }
}

TEST(SolutionCommands, EndBcdaAndTheEndOfTheFileEndTheProgram) {
  for (const char* end : {"END", "BCDA"}) {
    SCOPED_TRACE(end);
    const AnalysisResult r = RunChain({Command("STIF"), Command(end), Command("DISP")});
    EXPECT_FALSE(r.stopped) << r.stopMessage;
    EXPECT_EQ(Echoes(r).back(), std::string("  MACRO INSTRUCTION  2  ") + (std::string(end) + "    ").substr(0, 4));
    EXPECT_TRUE(DisplacementSections(r, 3).empty()) << "nothing after " << end << " runs";
  }
  const AnalysisResult r = RunChain({Command("STIF")});
  EXPECT_FALSE(r.stopped) << r.stopMessage;
  EXPECT_EQ(Echoes(r).size(), 1u);
}

// A command word with a numeric field that cannot be read is an input
// error naming the line and the field; nothing behind it runs. A line that
// is no command (a note) with such a field still ends the command program
// quietly.
TEST(SolutionCommands, UnreadableFieldOfACommandIsAnInputError) {
  struct Case {
    std::string line;
    const char* message;
  };
  const Case cases[] = {
      {Command("LOAD", {"abc"}), "line 28 of the model file, reading LOAD (field 1, columns 11-18): found \"     abc\", expected a number."},
      {"STAT           abc   1", "reading STAT (field 1, columns 11-18): found \"     abc\""},
      {"DISP      all nodes", "reading DISP (field 1, columns 11-18): found \"all node\""},
      {Command("PROP", {"1", "."}), "reading PROP (field 2, columns 19-26): found \"       .\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const AnalysisResult r = RunChain({Command("STIF"), c.line, Command("DISP")});
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.toStandardError);
    EXPECT_NE(r.stopMessage.find(c.message), std::string::npos) << r.stopMessage;
    EXPECT_EQ(Echoes(r), (std::vector<std::string>{"  MACRO INSTRUCTION  1  STIF"}));
    EXPECT_TRUE(DisplacementSections(r, 3).empty());
  }
  // END and BCDA end the command program whatever follows them: a note in
  // their fields is no error, and the run ends normally.
  for (const char* end : {"END       of the run", "BCDA      the end"}) {
    SCOPED_TRACE(end);
    const AnalysisResult r = RunChain({Command("STIF"), end, Command("DISP")});
    EXPECT_FALSE(r.stopped) << r.stopMessage;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Echoes(r).size(), 2u);
    EXPECT_TRUE(DisplacementSections(r, 3).empty());
  }
  const AnalysisResult note = RunChain({Command("STIF"), "NOTE      the load case", Command("DISP")});
  EXPECT_FALSE(note.stopped) << note.stopMessage;
  EXPECT_EQ(Echoes(note), (std::vector<std::string>{"  MACRO INSTRUCTION  1  STIF"}));
  EXPECT_TRUE(DisplacementSections(note, 3).empty());
}

// Commands without an action are echoed and counted, and do nothing else.
TEST(SolutionCommands, CommandsWithoutActionAreEchoedOnly) {
  const std::vector<std::string> words = {"TOL", "DT", "LOOP", "NEXT", "DATA", "TIME", "CONV",
                                          "LMAS", "CMAS", "EIGE", "EXCD", "UTAN", "CHEC", "DYNA"};
  std::vector<std::string> commands;
  std::vector<std::string> expected;
  for (std::size_t k = 0; k < words.size(); ++k) {
    commands.push_back(Command(words[k], {"1."}));
    const std::string n = std::to_string(k + 1);
    expected.push_back("  MACRO INSTRUCTION" + std::string(3 - n.size(), ' ') + n + "  " +
                       (words[k] + "   ").substr(0, 4));
  }
  const std::size_t listingBefore = Analyse(3, test::ModelText(kChain)).listing.size();
  const AnalysisResult r = RunChain(commands);
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  EXPECT_EQ(Echoes(r), expected);
  EXPECT_EQ(r.listing.size(), listingBefore) << "nothing is written to the listing";
}

// STRE starts each stress pass with the running gap counter and the change
// count at 0, whatever the previous pass left.
TEST(SolutionCommands, StreResetsTheGapCounters) {
  struct Probe : ElementRoutine {
    void operator()(ElementArguments& a) override {
      if (a.operation != ReportStresses) return;
      seen.push_back({shared->gapStatus.counter, shared->gapStatus.changes});
      shared->gapStatus.counter = 5;
      shared->gapStatus.changes = 3;
    }
    SharedRecords* shared = nullptr;
    std::vector<std::vector<int>> seen;
  } probe;
  test::SolutionBench b({2, 1, 3, 1, 2}, probe);
  probe.shared = &b.shared;
  b.element(1, {1, 2}, 35);
  b.shared.gapStatus.count = 1;
  b.number();
  b.file.setText(test::Lines({Command("STRE"), Command("STRE"), Command("END")}));
  SolutionCommandInterpreter(b.run);
  EXPECT_EQ(probe.seen, (std::vector<std::vector<int>>{{0, 0}, {0, 0}}));
  EXPECT_TRUE(b.listing.records.empty()) << "STRE writes no page header of its own";
}

}  // namespace
}  // namespace fea
