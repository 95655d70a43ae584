#include "core/run/SolutionCommands.hpp"

#include <array>
#include <string_view>

#include "core/model/FreeFormat.hpp"
#include "core/output/PlotCommand.hpp"
#include "core/output/ResultTables.hpp"
#include "core/solution/ElementLoop.hpp"
#include "core/solution/ResultListings.hpp"
#include "core/solution/SolutionSteps.hpp"

namespace fea {
namespace {

// PLOT, behind the 24 commands of the language, writes the result files.
constexpr std::array<std::string_view, 25> kKeywords = {
    "TOL ", "DT  ", "STRE", "DISP", "STIF", "LOAD", "LOOP", "NEXT", "PROP", "DATA", "TIME", "CONV", "SOLV",
    "LMAS", "CMAS", "BCDA", "EIGE", "EXCD", "UTAN", "REAC", "CHEC", "END ", "STAT", "DYNA", "PLOT"};

struct CommandLine {
  std::string text;
  std::string keyword;
  Real field[8] = {};
};

int KeywordNumber(const std::string& keyword);

// False at the end of the file, or when a line that is no command has a
// numeric field that cannot be read (the command program then ends). A
// command word with such a field is an input error, but for END and BCDA:
// they end the command program whatever follows them, so a note behind them
// skips nothing.
bool ReadCommandLine(ModelFile& file, CommandLine& command) {
  if (!file.next(command.text)) return false;
  command.keyword = command.text.substr(0, 4);
  command.keyword.resize(4, ' ');
  for (int k = 0; k < 8; ++k) {
    const int first = 11 + 8 * k;
    if (ReadFixedReal(command.text, first, first + 7, 4, command.field[k])) continue;
    if (KeywordNumber(command.keyword) == 0) return false;
    if (command.keyword == "END " || command.keyword == "BCDA") continue;
    const std::string field = command.text.substr(static_cast<std::size_t>(first - 1), 8);
    ReportInputError(file.lineNumber(),
                     command.keyword.substr(0, command.keyword.find_last_not_of(' ') + 1) + " (field " + std::to_string(k + 1) + ", columns " + std::to_string(first) +
                         "-" + std::to_string(first + 7) + ")",
                     Quoted(field), "a number");
  }
  return true;
}

int KeywordNumber(const std::string& keyword) {
  for (std::size_t k = 0; k < kKeywords.size(); ++k) {
    if (keyword == kKeywords[k]) return static_cast<int>(k) + 1;
  }
  return 0;
}

void LoadCommand(AnalysisRun& run, SolutionState& state, Real firstField) {
  NodalLoadVector(run);
  if (firstField == FEA_R(0.0)) ElementLoop(run, FormResidual, {false, true, false});
  state.loadFormed = true;
}

void DispCommand(AnalysisRun& run, SolutionState& state) {
  DisplacementPageHeader(run, state.solveCounter);
  DisplacementListing(run, 1);
}

void PropCommand(AnalysisRun& run, Real factor) {
  run.shared.loadFactor = factor;
  run.screen.write(Line(' ').text("Proportional load factor: ").general(factor, 15, 5));
}

}  // namespace

static void RunCommandProgram(AnalysisRun& run) {
  SolutionState state;
  state.firstFree = run.layout.firstFree;
  state.nodalDofCount = run.control.dofPerNode * run.control.nodeCount;
  std::int32_t plots = 0;
  CommandLine command;
  while (ReadCommandLine(run.file, command)) {
    const int number = KeywordNumber(command.keyword);
    if (number == 0) {
      ++state.commandCounter;
      continue;
    }
    run.screen.write(Line(' ').blanks(1).text("MACRO INSTRUCTION").integer(state.commandCounter, 3).blanks(2).text(command.keyword));
    const std::string_view keyword = kKeywords[static_cast<std::size_t>(number - 1)];
    if (keyword == "END " || keyword == "BCDA") return;
    if (keyword == "STIF") {
      PlaceProfile(run, state);
      FormStiffnessMatrix(run, state);
    } else if (keyword == "LOAD") {
      LoadCommand(run, state, command.field[0]);
    } else if (keyword == "SOLV") {
      if (state.profileUnplaced) {
        // Nothing has been assembled to solve: the command is refused.
        run.screen.write(Line(' ').text("SOLV refused: no stiffness matrix has been formed (use STIF or STAT first)"));
      } else {
        SolveEquations(run, state);
        ++state.solveCounter;
      }
    } else if (keyword == "DISP") {
      DispCommand(run, state);
    } else if (keyword == "STRE") {
      ResetGapPass(run);
      ElementLoop(run, ReportStresses, {});
    } else if (keyword == "REAC") {
      ComputeReactions(run);
    } else if (keyword == "PROP") {
      PropCommand(run, command.field[0]);
    } else if (keyword == "STAT") {
      StaticSolution(run, state);
    } else if (keyword == "PLOT") {
      PlotCommand(run, ++plots);
    }
    ++state.commandCounter;
  }
}

// The command program, then, on request, the result tables of the state it
// ended in.
void SolutionCommandInterpreter(AnalysisRun& run) {
  RunCommandProgram(run);
  if (ResultTablesRequested()) ResultTablesCommand(run);
}

}  // namespace fea
