// The static solution loop (STAT): its parameters and their defaults, the
// proportional load ramp, the output intervals and the step lines of the
// screen. Driven through whole analysis3d runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/SolutionTestSupport.hpp"

namespace fea {
namespace {

using test::AnalysisResult;
using test::Analyse;
using test::Command;
using test::DisplacementSections;
using test::TimingSteps;
using test::WithCommands;

// spring_chain_x.dat: u2 = 0.1, u3 = 0.2 under the full load.
constexpr const char* kChain = "spring_chain_x.dat";

AnalysisResult RunChain(const std::vector<std::string>& commands) {
  return Analyse(3, WithCommands(kChain, commands));
}

const std::string kStiffness = "STIFFNESS MATRIX CALC ", kLoad = "LOAD VECTOR CALC ", kSolution = "DISPL SOLUTION ",
                  kPrint = "DISPL SOLUTION PRINT ", kStress = "STRESS SOLUTION CALC ",
                  kReaction = "REACTION FORCE CALC ";

std::string Step(const std::string& label, int i) { return label + std::to_string(i); }

// The clock as SOURCE_DATE_EPOCH sets it, for the time of day of the step lines.
class FixedClock {
 public:
  explicit FixedClock(const char* epoch) {
    if (const char* old = std::getenv("SOURCE_DATE_EPOCH")) old_ = old;
    ::setenv("SOURCE_DATE_EPOCH", epoch, 1);
  }
  ~FixedClock() {
    if (old_) ::setenv("SOURCE_DATE_EPOCH", old_->c_str(), 1);
    else ::unsetenv("SOURCE_DATE_EPOCH");
  }

 private:
  std::optional<std::string> old_;
};

TEST(StaticSolution, BlankParametersGiveOneIterationWithoutOutput) {
  const FixedClock clock("32703");  // 09:05:03 UTC
  const AnalysisResult r = RunChain({Command("STAT"), Command("END")});
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  EXPECT_GE(r.screenFind(" Parameters:    0    0    0    0    0"), 0);
  EXPECT_EQ(TimingSteps(r), (std::vector<std::string>{Step(kStiffness, 1), Step(kLoad, 1), Step(kSolution, 1)}));
  // Each step line follows an empty record: label, iteration (width 3), 8
  // blanks, the time of day with a two-digit hour in a field of 3.
  for (const std::string line : {" STIFFNESS MATRIX CALC FOR ITER   1        TIME: 09:05:03",
                                 "      LOAD VECTOR CALC FOR ITER   1        TIME: 09:05:03",
                                 "        DISPL SOLUTION FOR ITER   1        TIME: 09:05:03"}) {
    const int at = r.screenFind(line);
    ASSERT_GT(at, 0) << line;
    EXPECT_EQ(r.screen[static_cast<std::size_t>(at - 1)], "");
  }
  EXPECT_LT(r.findContaining("NODAL DISPLACEMENT SOLUTION"), 0);
  EXPECT_LT(r.findContaining("ELEMENT STRESS SOLUTION"), 0);
  EXPECT_LT(r.findContaining("NODAL REACTIONS"), 0);
  // The solution is there all the same: a DISP behind STAT shows it.
  const AnalysisResult d = RunChain({Command("STAT"), Command("DISP")});
  const auto sections = DisplacementSections(d, 3);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_NEAR(sections[0][2][4], 0.2, 1e-6);
}

TEST(StaticSolution, OnesEverywhereGiveEveryOutputInOrder) {
  const AnalysisResult r = RunChain({Command("STAT", {"1", "1", "1", "1", "1"}), Command("END")});
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  EXPECT_GE(r.screenFind(" Parameters:    1    1    1    1    1"), 0);
  EXPECT_EQ(TimingSteps(r), (std::vector<std::string>{Step(kStiffness, 1), Step(kLoad, 1), Step(kSolution, 1),
                                                      Step(kPrint, 1), Step(kStress, 1), Step(kReaction, 1)}));
  const int disp = r.findContaining("NODAL DISPLACEMENT SOLUTION");
  const int stress = r.findContaining("ELEMENT STRESS SOLUTION");
  const int reactions = r.findContaining("NODAL REACTIONS");
  EXPECT_GT(disp, 0);
  EXPECT_GT(stress, disp);
  EXPECT_GT(reactions, stress);
}

// The stress page header: page header, the section line, two empty records.
TEST(StaticSolution, StressPageHeader) {
  const AnalysisResult r = RunChain({Command("STAT", {"3", "0", "0", "3"})});
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  const std::string section = " " + std::string(4, ' ') + "ELEMENT STRESS SOLUTION" + std::string(5, ' ') + "TIME" +
                              "   .00000E+00" + std::string(3, ' ') + "LOAD STEP  1   ITERATION" + "   3";
  const int at = r.find(section);
  ASSERT_GE(at, 3);
  const std::string title = "Two springs in series along x, rate 100 each, force 10 at the free end";
  const std::vector<std::string> expected = {"1 VESKA  ANALYSIS MODULE  VERSION 1.1" + std::string(44, ' '),
                                             " " + title + std::string(80 - title.size(), ' '), "", section, "", ""};
  EXPECT_EQ(std::vector<std::string>(r.listing.begin() + at - 3, r.listing.begin() + at + 3), expected);
  EXPECT_EQ(r.findContaining("ELEMENT STRESS SOLUTION"), at) << "only iteration 3 prints stresses";
}

// Steps 4 after PROP 0: the factor runs 0.25, 0.5, 0.75, 1.0 and every
// iteration solves for the residual of the ramped load, so the displacement
// grows in proportion. Without the PROP the factor stays 1.0 and every
// iteration shows the full solution.
TEST(StaticSolution, ProportionalRampAfterPropZero) {
  struct Case {
    const char* name;
    std::vector<std::string> commands;
    std::vector<std::string> factors;  // general form, width 13, 5 digits
    std::vector<double> u3;
  };
  const std::string stat = Command("STAT", {"4", "0", "1"});
  const Case cases[] = {
      {"ramp", {Command("PROP"), stat},
       {"   .25000    ", "   .50000    ", "   .75000    ", "   1.0000    "}, {0.05, 0.1, 0.15, 0.2}},
      {"no ramp", {stat},
       {"   1.0000    ", "   1.0000    ", "   1.0000    ", "   1.0000    "}, {0.2, 0.2, 0.2, 0.2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> commands = c.commands;
    commands.push_back(Command("DISP"));
    const AnalysisResult r = RunChain(commands);
    ASSERT_FALSE(r.stopped) << r.stopMessage;
    int from = -1;
    for (int i = 1; i <= 4; ++i) {
      SCOPED_TRACE("iteration " + std::to_string(i));
      // The DISP page header of iteration i, then the section of iteration i.
      const int factor = r.find(" " + std::string(4, ' ') + "PROPORTIONAL LOAD" + c.factors[i - 1], from + 1);
      ASSERT_GT(factor, from);
      EXPECT_EQ(r.listing[static_cast<std::size_t>(factor + 2)],
                " " + std::string(12, ' ') + "ITERATION    " + std::to_string(i));
      const auto sections = DisplacementSections(r, 3, i);
      ASSERT_EQ(sections.size(), i == 1 ? 2u : 1u);  // the DISP command's section also says iteration 1
      EXPECT_NEAR(sections[0][2][4], c.u3[static_cast<std::size_t>(i - 1)], 1e-6);
      from = factor;
    }
    // STAT leaves the last factor and does not count as a SOLV.
    const int last = r.find(" " + std::string(4, ' ') + "PROPORTIONAL LOAD" + "   1.0000    ", from + 1);
    ASSERT_GT(last, from);
    EXPECT_EQ(r.listing[static_cast<std::size_t>(last + 2)], " " + std::string(12, ' ') + "ITERATION    0");
  }
}

// Each output comes in the iterations that are multiples of its interval
// (a negative interval acts like its absolute value, one beyond n never
// comes); the stiffness is formed in iteration 1 and at multiples of its
// interval.
TEST(StaticSolution, IntervalsSelectTheIterations) {
  struct Case {
    std::vector<std::string> fields;
    const char* parameters;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {{"4", "0", "2", "0", "3"}, " Parameters:    4    0    2    0    3",
       {Step(kStiffness, 1), Step(kLoad, 1), Step(kSolution, 1),
        Step(kLoad, 2), Step(kSolution, 2), Step(kPrint, 2),
        Step(kLoad, 3), Step(kSolution, 3), Step(kReaction, 3),
        Step(kLoad, 4), Step(kSolution, 4), Step(kPrint, 4)}},
      {{"3", "2"}, " Parameters:    3    2    0    0    0",
       {Step(kStiffness, 1), Step(kLoad, 1), Step(kSolution, 1),
        Step(kStiffness, 2), Step(kLoad, 2), Step(kSolution, 2),
        Step(kLoad, 3), Step(kSolution, 3)}},
      {{"4", "0", "-2"}, " Parameters:    4    0   -2    0    0",
       {Step(kStiffness, 1), Step(kLoad, 1), Step(kSolution, 1),
        Step(kLoad, 2), Step(kSolution, 2), Step(kPrint, 2),
        Step(kLoad, 3), Step(kSolution, 3),
        Step(kLoad, 4), Step(kSolution, 4), Step(kPrint, 4)}},
      {{"-2", "0", "0", "1"}, " Parameters:   -2    0    0    1    0",
       {Step(kStiffness, 1), Step(kLoad, 1), Step(kSolution, 1), Step(kStress, 1),
        Step(kLoad, 2), Step(kSolution, 2), Step(kStress, 2)}},
      {{"2", "0", "3", "3", "3"}, " Parameters:    2    0    3    3    3",
       {Step(kStiffness, 1), Step(kLoad, 1), Step(kSolution, 1),
        Step(kLoad, 2), Step(kSolution, 2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    std::string line = "STAT      ";
    for (const std::string& f : c.fields) line += std::string(8 - f.size(), ' ') + f;
    const AnalysisResult r = RunChain({line, Command("END")});
    ASSERT_FALSE(r.stopped) << r.stopMessage;
    EXPECT_GE(r.screenFind(c.parameters), 0);
    EXPECT_EQ(TimingSteps(r), c.steps);
  }
}

// STAT reads its fields as integers: a decimal point is an input error that
// stops the run (reported on the standard error).
TEST(StaticSolution, DecimalPointInAParameterIsAnInputError) {
  const AnalysisResult r = RunChain({Command("STAT", {"1", "1."}), Command("END")});
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.toStandardError);
  EXPECT_NE(r.stopMessage.find("STAT"), std::string::npos) << r.stopMessage;
  EXPECT_LT(r.screenFind(" Parameters:    1    0    0    0    0"), 0);
  EXPECT_TRUE(TimingSteps(r).empty());
}

// An element of stiffness 2 whose residual is always 1, whatever its
// displacement: every iteration adds 1/2, so the displacement after STAT
// shows where the loop started from and how many solutions it added.
class ConstantResidualElement : public ElementRoutine {
 public:
  void operator()(ElementArguments& a) override {
    for (int i = 1; i <= a.nst; ++i) {
      if (a.operation == FormStiffness) a.elementMatrix(i, i) = 2.0f;
      if (a.operation == FormResidual) a.elementVector(i) = 1.0f;
    }
  }
};

TEST(StaticSolution, EveryStatStartsFromZeroAndAddsEveryIteration) {
  ConstantResidualElement element;
  test::SolutionBench b({1, 1, 3, 1, 1}, element);
  b.element(1, {1}, 1);
  b.number();
  b.startCommands();
  b.run.arrays.totalDisplacements(1) = 10.0f;  // left by earlier commands
  b.file.setText(test::Lines({Command("STAT", {"3"})}));
  std::string line;
  ASSERT_TRUE(b.file.next(line));  // the interpreter has read the STAT line
  StaticSolution(b.run, b.state);
  EXPECT_EQ(b.run.arrays.totalDisplacements(1), 1.5f);
  EXPECT_EQ(b.screen.records[0], " Parameters:    3    0    0    0    0");
  EXPECT_EQ(b.state.solveCounter, 0);
}

// A stand-in for a gap element: stiffness 1, no load, and a status that
// changes in each of its first two stress passes. It notes the running gap
// counter it finds at every stress call.
class SettlingGap : public ElementRoutine {
 public:
  void operator()(ElementArguments& a) override {
    if (a.operation == FormStiffness) a.elementMatrix(1, 1) = 1.0f;
    if (a.operation != ReportStresses) return;
    counters.push_back(shared->gapStatus.counter);
    ++shared->gapStatus.counter;
    if (++passes <= 2) ++shared->gapStatus.changes;
  }
  SharedRecords* shared = nullptr;
  std::vector<int> counters;
  int passes = 0;
};

std::string GapReportLine(int i, int changes) {
  const std::string n = std::to_string(i), m = std::to_string(changes);
  return " " + std::string(9, ' ') + "ITERATION" + std::string(4 - n.size(), ' ') + n + " COMPLETED WITH" +
         std::string(4 - m.size(), ' ') + m + " NONCONVERGED  GAPS";
}

// The four records around each gap report line.
std::vector<std::string> GapReports(const std::vector<std::string>& records) {
  std::vector<std::string> reports;
  for (std::size_t k = 2; k + 1 < records.size(); ++k) {
    if (records[k].find("NONCONVERGED") != std::string::npos) {
      const auto at = records.begin() + static_cast<long>(k);
      reports.insert(reports.end(), at - 2, at + 2);
    }
  }
  return reports;
}

// With gap elements every iteration re-forms the stiffness, computes the
// stresses (with the gap counters reset) and reports the status changes on
// the listing and the screen; negative steps end the loop after the first
// iteration without changes.
TEST(StaticSolution, GapIterationReportsAndEndsEarlyOnlyForNegativeSteps) {
  struct Case {
    const char* steps;
    int iterations;
  };
  for (const Case& c : {Case{"-10", 3}, Case{"10", 10}, Case{"-2", 2}}) {
    SCOPED_TRACE(std::string("steps ") + c.steps);
    SettlingGap gap;
    test::SolutionBench b({2, 1, 3, 1, 2}, gap);
    gap.shared = &b.shared;
    b.element(1, {1, 2}, 35);
    b.restrain(1, 1);
    b.shared.gapStatus.count = 1;
    b.number();
    b.startCommands();
    b.file.setText(test::Lines({Command("STAT", {c.steps})}));
    std::string line;
    ASSERT_TRUE(b.file.next(line));  // the interpreter has read the STAT line
    StaticSolution(b.run, b.state);

    std::vector<std::string> steps, reports;
    for (int i = 1; i <= c.iterations; ++i) {
      for (const std::string& label : {kStiffness, kLoad, kSolution, kStress}) steps.push_back(Step(label, i));
      reports.insert(reports.end(), {"", "", GapReportLine(i, i <= 2 ? 1 : 0), ""});
    }
    test::AnalysisResult r;
    r.screen = b.screen.records;
    EXPECT_EQ(TimingSteps(r), steps);
    EXPECT_EQ(GapReports(b.listing.records), reports);
    EXPECT_EQ(GapReports(b.screen.records), reports);
    EXPECT_EQ(gap.counters, std::vector<int>(static_cast<std::size_t>(c.iterations), 0));
    int stressPages = 0;
    for (const std::string& record : b.listing.records) {
      stressPages += record.find("ELEMENT STRESS SOLUTION") != std::string::npos;
    }
    EXPECT_EQ(stressPages, c.iterations);
  }
}

// After earlier SOLVs, STAT on a linear model gives the same solution; it
// does not place the profile again and does not change the solve count.
TEST(StaticSolution, AfterSolvCommands) {
  const AnalysisResult r = RunChain({Command("STIF"), Command("LOAD"), Command("SOLV"), Command("SOLV"),
                                     Command("STAT", {"1", "0", "1"}), Command("DISP")});
  ASSERT_FALSE(r.stopped) << r.stopMessage;
  int memory = 0;
  for (const std::string& record : r.screen) {
    memory += record == " Memory check for problem solution storage requirements";
  }
  EXPECT_EQ(memory, 1);
  const auto sections = DisplacementSections(r, 3);
  ASSERT_EQ(sections.size(), 2u);  // STAT's iteration 1, then the DISP command
  for (const auto& s : sections) {
    EXPECT_NEAR(s[1][4], 0.1, 1e-6);
    EXPECT_NEAR(s[2][4], 0.2, 1e-6);
  }
  const int header = r.findContaining("PROPORTIONAL LOAD", r.findContaining("PROPORTIONAL LOAD") + 1);
  ASSERT_GT(header, 0);
  EXPECT_EQ(r.listing[static_cast<std::size_t>(header + 2)], " " + std::string(12, ' ') + "ITERATION    2");
}

}  // namespace
}  // namespace fea
