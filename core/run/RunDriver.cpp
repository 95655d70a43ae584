#include "core/run/RunDriver.hpp"

#include <algorithm>
#include <csignal>
#include <istream>
#include <new>
#include <ostream>
#include <string>

#include "core/model/ArrayLayout.hpp"
#include "core/model/FreeFormat.hpp"
#include "core/model/ModelArrays.hpp"
#include "core/model/ModelReader.hpp"
#include "core/base/Console.hpp"
#include "core/base/NumberFormat.hpp"
#include "core/base/PageHeader.hpp"
#include "core/base/Stop.hpp"
#include "core/solution/AnalysisRun.hpp"
#include "core/solution/EquationNumbering.hpp"
#include "core/run/SolutionCommands.hpp"

namespace fea {
namespace {

// A name typed at the first prompt is cut to 30 characters, one typed at the second prompt to 80;
// command-line names are not cut.
constexpr std::size_t kFileNameLength = 30;
constexpr std::size_t kRuntimeNameLength = 80;
constexpr int kKeyboardChannel = 5;
// The channel numbers serve the prompts and stop messages; no stream is opened by number here.
constexpr int kModelChannel = 8;
constexpr int kListingChannel = 9;

// The 47-character notice on the bottom row of the banner.
constexpr const char* kBannerNotice = "Static analysis of structures, finite elements";

// Strips blanks only, not tabs. For "  ab " first is 2 and last is 3, so two characters are kept.
// A text of blanks returns early, because substr would throw on npos.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// The title heads every listing page: control characters in it (a carriage
// return inside the line, a form feed, an escape) would break the listing's
// lines and pages, so they print as blanks.
std::string PrintableTitle(const std::string& line) {
  std::string title = Padded(line, 80);
  for (char& c : title) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative, pass the test
    // below 0x20 and turn accented letters into blanks.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return title;
}

void ShowBanner(const ProgramProfile& profile, LineSink& screen, std::int32_t storageLimit) {
  SetAttribute(screen, 44);
  SetAttribute(screen, 1);
  ClearScreen(screen);
  CursorTo(screen, 3, 2);
  screen.write(Line('+').blanks(27).text(profile.bannerTitle));
  SetAttribute(screen, 36);
  CursorTo(screen, 8, 2);
  // The field of five places widens for an enlarged working area.
  const long long bytes = 4LL * storageLimit;
  // The default of 16000 words gives 64000 bytes, which fills the five places; 2147483647 words
  // give 8589934588 bytes and a width of 10. The 4LL above keeps that product out of 32-bit
  // arithmetic.
  const int width = std::max(5, static_cast<int>(std::to_string(bytes).size()));
  screen.write(Line('+').blanks(25).text("  WORKING AREA: ").integer(bytes, width).text(" BYTES  "));
  SetAttribute(screen, 33);
  SetAttribute(screen, 44);
  CursorTo(screen, 24, 2);
  screen.write(Line('+').blanks(9).text(Padded(kBannerNotice, 47)).blanks(4).text("Version 1.1"));
  CursorTo(screen, 15, 2);
  SetAttribute(screen, 1);
}

// The system's reason follows the request to re-enter, on row 21, which the
// dialogue clears once a name has opened.
void ReportOpenError(LineSink& screen, const std::string& name, const std::string& reason) {
  Beep(screen);
  CursorTo(screen, 20, 2);
  // The name is padded so that a short one also covers what a longer one left on this row after an
  // earlier failure.
  screen.write(Line('+').text("Error in opening file ").text(Padded(name, kFileNameLength)));
  Line request(' ');
  request.blanks(1).text("Please re-enter filename");
  if (!reason.empty()) request.text(" (").text(reason).text(")");
  screen.write(request);
}

// The file-name dialogue of one channel. A blank answer, or the end of the
// keyboard input, takes the next command-line argument not yet taken.
class FileNameDialogue {
 public:
  FileNameDialogue(const std::vector<std::string>& arguments, std::istream& keyboard, Screen& screen)
      : arguments_(arguments), keyboard_(keyboard), screen_(screen) {}

  // Shows the prompt at the row and returns the name to open.
  std::string ask(int row, const char* prompt, int channel) {
    // The row is blanked before the prompt is written, since a repeated question would otherwise
    // show the refused answer behind it.
    CursorTo(screen_, row, 2);
    screen_.write(Line('+').blanks(70));
    CursorTo(screen_, row, 2);
    screen_.write(Line('+').text(prompt));
    // The prompt must be out before getline blocks on the keyboard.
    screen_.flush();
    std::string answer;
    // A last line without a newline still counts as read; read is false only when nothing more
    // could be taken from the keyboard.
    const bool read = static_cast<bool>(std::getline(keyboard_, answer));
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    // The cut comes before the trimming, so leading blanks use up some of the 30 places.
    answer = answer.substr(0, kFileNameLength);
    if (read && !Trimmed(answer).empty()) return Trimmed(answer);
    // Arguments are returned as given. Each is used once: if the first fails to open, the next
    // blank answer for the same file takes the second.
    if (next_ < arguments_.size()) return arguments_[next_++];
    if (!read) {
      // Throws when an earlier open failed, so the StopRun below is reached only when there is no
      // failed name to report.
      StopAfterFailedOpen(channel);
      StopRun(std::string("No file name for unit ") + std::to_string(channel) +
              ": the keyboard input has ended and no command-line argument is left.");
    }
    screen_.write(Line(' ').text("File name missing or blank - please enter file name"));
    screen_.write(Line(' ').text("UNIT ").integer(channel, 1).text("? "));
    screen_.flush();
    std::string name;
    if (!std::getline(keyboard_, name) || Trimmed(name.substr(0, kRuntimeNameLength)).empty()) {
      StopAfterFailedOpen(channel);
      StopRun(std::string("No file name given for unit ") + std::to_string(channel) + ".");
    }
    if (!name.empty() && name.back() == '\r') name.pop_back();
    return Trimmed(name.substr(0, kRuntimeNameLength));
  }

  // Remembers a failed open, so that a dialogue left without names says
  // which name failed and why.
  void openFailed(const std::string& name, const std::string& reason) {
    failedName_ = name;
    failedReason_ = reason;
  }
  // Clearing the name is enough, as StopAfterFailedOpen looks at the reason only when a name is
  // set.
  void opened() { failedName_.clear(); }

 private:
  // Returns quietly when no failure is remembered; the caller must then stop the run itself.
  void StopAfterFailedOpen(int channel) const {
    if (failedName_.empty()) return;
    StopWithSystemError("Error in opening file " + failedName_ + " for unit " + std::to_string(channel) + ": " +
                        failedReason_ + "; the keyboard input has ended and no other name is left.");
  }

  // The arguments, keyboard and screen are borrowed and must outlive the dialogue.
  const std::vector<std::string>& arguments_;
  std::istream& keyboard_;
  Screen& screen_;
  // Index of the next unused argument, shared by the questions for both files and never moved
  // back.
  std::size_t next_ = 0;
  std::string failedName_, failedReason_;
};

// Returns only for a matching dimension. It runs before the first page is written, so a refused
// model leaves no page header in the listing.
void CheckModelDimension(const ProgramProfile& profile, LineSink& screen, std::int32_t dimensionCount) {
  if (dimensionCount == profile.dimension) return;
  screen.empty();
  screen.write(Line(' ').text("ERROR: INPUT FILE CONTAINS A ").text(profile.refusedDimension).text(" MODEL."));
  screen.write(Line(' ').blanks(7).text(" RE-RUN USING ").text(profile.otherModule).text(" ANALYSIS MODULE."));
  StopRun("EXECUTION TERMINATED DUE TO ABOVE ERROR");
}

void ReadControlLine(ModelFile& file, ModelControl& c) {
  ListRead read(file, "the control line (nine counts)");
  // The order of the pointers is the order of the nine counts in the file; swapping two would load
  // them into the wrong fields without an error here.
  std::int32_t* counts[9] = {&c.nodeCount,      &c.elementCount,    &c.materialCount,
                             &c.propertySetCount, &c.dimensionCount, &c.dofPerNode,
                             &c.nodesPerElement, &c.extraElementDofs, &c.nodeEntriesPerElement};
  for (std::int32_t* count : counts) read.integer(*count);
}

void FirstPage(LineSink& listing, const SharedRecords& s, const std::string& inputName, const ModelControl& c) {
  WritePageHeader(listing, s.title);
  listing.empty();
  listing.empty();
  const ClockRecord& t = s.clock;
  listing.write(Line(' ').text("INPUT FILE: ").text(Padded(inputName, kFileNameLength)).blanks(2).text("DATE:")
                    .integer(t.month, 4).text("/").integer(t.day, 2).text("/").integer(t.year, 4).text(" TIME:")
                    .integer(t.hour, 4, 2).text(":").integer(t.minute, 2, 2).text(":").integer(t.second, 2, 2));
  listing.empty();
  listing.empty();
  listing.write(Line(' ').blanks(4).text("No. of nodes...........").integer(c.nodeCount, 6));
  listing.write(Line(' ').blanks(4).text("No. of elements........").integer(c.elementCount, 6));
  listing.write(Line(' ').blanks(4).text("No. of materials.......").integer(c.materialCount, 6));
  listing.write(Line(' ').blanks(4).text("No. of property sets...").integer(c.propertySetCount, 6));
}

}  // namespace

void RunAnalysis(const ProgramProfile& profile, ModelFile& file, const std::string& inputName, LineSink& listing,
                 LineSink& screen, std::int32_t storageLimit, const std::string& listingPath,
                 const SolverSettings& solver) {
  SharedRecords shared;
  shared.listing = &listing;
  shared.screen = &screen;
  shared.listingPath = listingPath;
  shared.elementTypes = profile.elementTypes;
  std::string title;
  if (!file.next(title)) {
    // Nothing was analysed: the run ends as an error stop.
    screen.write(Line(' ').text("End of data on input file - terminating analysis"));
    StopRun();
  }
  shared.title = PrintableTitle(title);
  ReadDate(shared.clock.year, shared.clock.month, shared.clock.day);
  ReadTime(shared.clock.hour, shared.clock.minute, shared.clock.second, shared.clock.hundredth);
  ModelControl control;
  ReadControlLine(file, control);
  CheckModelDimension(profile, screen, control.dimensionCount);
  FirstPage(listing, shared, inputName, control);
  CheckControlCounts(control);
  // Every element family of both programs joins two nodes or more and reads
  // node 2: with one node per element it would read past the element tables.
  if (control.nodesPerElement < 2) {
    StopWithInputError("Input error in the control line of the model file: nodesPerElement = " +
                       std::to_string(control.nodesPerElement) + ", must be at least 2.");
  }

  ArrayLayout layout = LayoutInputArrays(control);
  screen.write(Line(' ').text("Memory check for input data storage requirements"));
  CheckStorage(layout.firstFree, storageLimit, screen, listing);
  WorkingArea area(storageLimit);
  area.ClearReals(1, layout.profilePointers);

  std::unique_ptr<ElementRoutine> routine = profile.makeElementRoutine(shared);
  AnalysisRun run{file, listing, screen, shared, *routine, area, control, layout, {}, solver};
  ViewInputArrays(area, run.layout, run.control, run.arrays);
  ReadModel(file, listing, run.control, run.arrays, shared);
  EquationNumbering(run.arrays, shared.coupledDofs, run.control);
  LayoutSolutionArrays(run.control, run.layout);
  // The solution vectors lie behind the input arrays: check that they fit
  // before anything is written to them.
  if (run.layout.firstFree > storageLimit) CheckStorage(run.layout.firstFree, storageLimit, screen, listing);
  ViewSolutionArrays(area, run.layout, run.arrays);
  SolutionCommandInterpreter(run);
}

int RunProgram(const ProgramProfile& profile, const std::vector<std::string>& arguments, std::istream& keyboard,
                 std::ostream& out, std::ostream& err, std::int32_t storageLimit, const SolverSettings& solver) {
  // A closed screen pipe is a failed write, seen and reported, not a signal
  // that ends the program half-way through its listing.
  std::signal(SIGPIPE, SIG_IGN);
  Screen screen(out);
  ListingFile listing;
  int status = 0;
  std::string message = " Normal program exit point";
  bool toStandardError = false;
  bool normalEnd = true;
  try {
    FileNameDialogue dialogue(arguments, keyboard, screen);
    ShowBanner(profile, screen, storageLimit);
    ModelFile file;
    std::string inputName, reason;
    for (;;) {
      inputName = dialogue.ask(10, "Enter name of input file: ", kModelChannel);
      if (file.open(inputName, reason)) break;
      dialogue.openFailed(inputName, reason);
      ReportOpenError(screen, inputName, reason);
    }
    dialogue.opened();
    CursorTo(screen, 20, 1);
    screen.write(Line('+').blanks(70));
    screen.write(Line(' ').blanks(70));
    std::string listingName;
    for (;;) {
      listingName = dialogue.ask(12, "Enter name of output file: ", kListingChannel);
      if (listing.open(listingName, file.identity(), reason)) break;
      dialogue.openFailed(listingName, reason);
      ReportOpenError(screen, listingName, reason);
    }
    ClearScreen(screen);
    RunAnalysis(profile, file, inputName, listing, screen, storageLimit, listingName, solver);
  } catch (const ProgramStop& stop) {
    status = stop.status;
    message = stop.message;
    toStandardError = stop.toStandardError;
    normalEnd = false;
  } catch (const std::bad_alloc&) {
    status = 1;
    message = "Stop - the working area of " + std::to_string(storageLimit) + " words cannot be allocated.";
    normalEnd = false;
  }
  screen.endPendingLine();
  // The listing is complete and in place before the last screen line.
  if (!listing.close()) {
    status = 1;
    if (normalEnd) {
      message = listing.error();
      toStandardError = true;
    } else if (listing.error() != message) {
      err << listing.error() << "\n";
    }
  }
  if (toStandardError) {
    err << message << "\n";
  } else {
    screen.finalLine(message);
  }
  if (screen.failed()) {
    status = 1;
    if (!toStandardError && !normalEnd) err << message << "\n";
    err << "Error writing the screen (standard output): " << screen.failure() << "\n";
  }
  err.flush();
  (void)kKeyboardChannel;
  return status;
}

}  // namespace fea
