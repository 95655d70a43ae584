// Feeds arbitrary bytes as a model file through a whole analysis (reader,
// numbering, element loop, solver and the solution commands) of one program,
// with the listing and the screen checked and discarded. Error stops are
// expected outcomes; crashes, hangs, sanitizer reports, entries outside a
// table, broken listing records and stops without a message are faults.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <string_view>

#include "core/model/FreeFormat.hpp"
#include "core/model/ModelFile.hpp"
#include "core/run/LineRecords.hpp"
#include "core/run/Stop.hpp"
#if FUZZ_DIMENSION == 2
#include "elements2d/Program2D.hpp"
#define FUZZ_PROGRAM fea::Program2D()
#else
#include "elements3d/Program3D.hpp"
#define FUZZ_PROGRAM fea::Program3D()
#endif

namespace {

// Aborts the run: a listing or a stop that breaks the rules below is a fault
// as much as a crash is.
[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "fault: %s\n", what);
  std::abort();
}

// Checks every record and discards it, so that long runs stay small: no
// record may hold a line break of its own, and every page starts with the
// whole header (heading, 80-character title, empty record).
class CheckingSink : public fea::LineSink {
 public:
  explicit CheckingSink(bool pages) : pages_(pages) {}
  void record(std::string_view record) override {
    if (record.find_first_of("\r\n") != std::string_view::npos) Fault("a record holds a line break");
    if (!pages_) return;
    if (headerLeft_ == 2 && (record.size() != 81 || record[0] != ' ')) Fault("a page header has no title record");
    if (headerLeft_ == 1 && !record.empty()) Fault("a page header has no empty record");
    if (headerLeft_ > 0) {
      --headerLeft_;
    } else if (!record.empty() && record[0] == '1') {
      if (record != kHeading) Fault("a new page does not start with the heading");
      headerLeft_ = 2;
    }
  }
  bool midHeader() const { return headerLeft_ > 0; }

 private:
  static constexpr std::string_view kHeading =
      "1 VESKA  ANALYSIS MODULE  VERSION 1.1                                            ";
  bool pages_;
  int headerLeft_ = 0;
};

// A STAT command may legitimately ask for millions of load steps; such runs
// are bounded but long, so inputs asking for more than a few are skipped.
bool AsksForALongRun(const std::string& text) {
  constexpr std::int32_t kMostSteps = 50;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    if (line.substr(0, 4) == "STAT") {
      std::int32_t steps = 0;
      if (fea::ReadFixedInteger(line, 11, 18, steps) && (steps > kMostSteps || steps < -kMostSteps)) return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

// The result files of PLOT go to a directory of this process, so that the
// writers are exercised too; each run replaces the files of the last, and the
// directory goes when the fuzzer ends.
class ResultDirectory {
 public:
  ResultDirectory()
      : dir_(std::filesystem::temp_directory_path() / ("fuzz-results-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~ResultDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string listingPath() const { return (dir_ / "fuzz.lst").string(); }

 private:
  std::filesystem::path dir_;
};

const std::string& ResultListingPath() {
  static const ResultDirectory directory;
  static const std::string path = directory.listingPath();
  return path;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (AsksForALongRun(text)) return 0;
  fea::ModelFile file;
  file.setText(text);
  CheckingSink listing(true), screen(false);
  try {
    fea::RunAnalysis(FUZZ_PROGRAM, file, "fuzz.dat", listing, screen, 16000, ResultListingPath());
  } catch (const fea::ProgramStop& stop) {
    if (stop.status != 1) Fault("an error stop without status 1");
    if (stop.message.empty()) Fault("an error stop without a message");
    if (stop.message.find_first_of("\r\n") != std::string::npos) Fault("a stop message of more than one line");
  }
  if (listing.midHeader()) Fault("the listing ends inside a page header");
  return 0;
}
