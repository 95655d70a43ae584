// Feeds arbitrary bytes as a model file through the program entry of one
// program, the way a user or a script runs it: a real model file and a real
// listing file in a directory of this process, the file-name dialogue with
// names from the keyboard or the command line, a storage setting, a screen
// that can fail at a chosen byte (a closed pipe), and the precision: the
// single-precision build or the one with every real double.
//
// The last two bytes of the input choose the run (they stay in the model
// text too): the last one the storage setting (bits 0-1), the dialogue
// (bits 2-4) and the precision (bit 5 set: double), the one before it the
// screen byte at which writing fails.
//
// Error stops are expected outcomes; crashes, hangs, sanitizer reports,
// entries outside a table, a changed model file, a temporary file left
// behind, a listing that breaks the line and page rules, a failure ending
// with status 0 or a success without the normal exit line are faults.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/model/FreeFormat.hpp"
#include "core/run/StorageSetting.hpp"
#if FUZZ_DIMENSION == 2
#include "programs/Program2D.hpp"
#define FUZZ_RUN_PROGRAM RunProgram2D
#else
#include "programs/Program3D.hpp"
#define FUZZ_RUN_PROGRAM RunProgram3D
#endif

// The same program built with every real in double precision: the core and
// element libraries compiled a second time under this namespace.
namespace fea_double {
int FUZZ_RUN_PROGRAM(const std::vector<std::string>& arguments, std::istream& keyboard, std::ostream& out,
                     std::ostream& err, std::int32_t storageLimit);
}  // namespace fea_double

namespace {

namespace fs = std::filesystem;

// Aborts the run: a listing or an ending that breaks the rules above is a
// fault as much as a crash is.
[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "fault: %s\n", what);
  std::abort();
}

// Takes bytes until its limit, then fails every write, as a closed pipe does.
class FailingBuffer : public std::streambuf {
 public:
  explicit FailingBuffer(std::size_t limit) : limit_(limit) {}
  const std::string& text() const { return text_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (text_.size() >= limit_) return traits_type::eof();
    text_.push_back(traits_type::to_char_type(c));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::size_t room = limit_ - std::min(limit_, text_.size());
    const std::size_t taken = std::min(room, static_cast<std::size_t>(n));
    text_.append(s, taken);
    return static_cast<std::streamsize>(taken);
  }

 private:
  std::size_t limit_;
  std::string text_;
};

// Every record of the listing: no line break inside, and every page starts
// with the whole header (heading, 80-character title, empty record).
void CheckListing(const std::string& bytes) {
  static constexpr std::string_view kHeading =
      "1 VESKA  ANALYSIS MODULE  VERSION 1.1                                            ";
  if (!bytes.empty() && (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0)) {
    Fault("the listing ends inside a line");
  }
  int headerLeft = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    const std::string_view record(bytes.data() + start, end - start);
    start = end + 2;
    if (record.find_first_of("\r\n") != std::string_view::npos) Fault("a record holds a line break");
    if (headerLeft == 2 && (record.size() != 81 || record[0] != ' ')) Fault("a page header has no title record");
    if (headerLeft == 1 && !record.empty()) Fault("a page header has no empty record");
    if (headerLeft > 0) {
      --headerLeft;
    } else if (!record.empty() && record[0] == '1') {
      if (record != kHeading) Fault("a new page does not start with the heading");
      headerLeft = 2;
    }
  }
  if (headerLeft > 0) Fault("the listing ends inside a page header");
}

// A STAT command may legitimately ask for millions of load steps; such runs
// are bounded but long, so the steps are capped at a few. The steps field
// (columns 11-18) may end early with the line; the line is read as the model
// reader reads it, without the carriage return of a CR LF line end.
std::string WithStatCapped(std::string text) {
  constexpr std::int32_t kMostSteps = 50;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    const bool crlf = !line.empty() && line.back() == '\r';
    if (crlf) line.remove_suffix(1);
    std::int32_t steps = 0;
    if (line.substr(0, 4) == "STAT" && fea::ReadFixedInteger(line, 11, 18, steps) &&
        (steps > kMostSteps || steps < -kMostSteps)) {
      std::string capped(line.substr(0, 10));
      capped.resize(10, ' ');
      capped += steps > 0 ? "      50" : "     -50";
      if (line.size() > 18) capped += line.substr(18);
      if (crlf) capped += '\r';
      text.replace(start, end - start, capped);
      end = start + capped.size();
    }
    start = end + 1;
  }
  return text;
}

// The private directory: the model file, a directory and a link to the
// model as wrong answers, and whatever the run writes beside them.
class RunDirectory {
 public:
  RunDirectory() : dir_(fs::temp_directory_path() / ("fuzz-entry-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "models");
    std::ofstream(dir_ / "model.dat").flush();
    fs::create_symlink("model.dat", dir_ / "link.lst");
    fs::current_path(dir_);
  }
  ~RunDirectory() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // Removes what the last run wrote.
  void clear() const {
    std::vector<fs::path> written;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name != "model.dat" && name != "models" && name != "link.lst") written.push_back(e.path());
    }
    for (const auto& p : written) fs::remove_all(p);
  }
  void checkNothingLeftHalfWritten() const {
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path().filename().string().rfind(".model.lst.", 0) == 0) Fault("a temporary listing is left behind");
    }
  }

 private:
  fs::path dir_;
};

struct Dialogue {
  const char* keyboard;
  std::vector<std::string> arguments;
};

const Dialogue kDialogues[8] = {
    {"", {"model.dat", "model.lst"}},
    {"model.dat\nmodel.lst\n", {}},
    {"", {"model.dat", "model.dat", "model.lst"}},          // the model offered as the listing first
    {"model.dat\n./model.dat\nlink.lst\nmodel.lst\n", {}},  // the model under other names at the prompt
    {"", {"model.dat", "/dev/full"}},                       // every listing write fails
    {"", {"models", "model.dat", "model.lst"}},             // a directory offered as the model
    {"  \nmodel.dat\n\nmodel.lst\n", {}},                   // blank answers: the unit prompt
    {"model.dat\n", {"link.lst"}},                          // no name left for the listing
};

const char* const kStorageSettings[4] = {"", "20000", "16000 words", "250000"};

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const RunDirectory directory;
  const std::string model = WithStatCapped(std::string(reinterpret_cast<const char*>(data), size));
  const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
  const std::uint8_t screenByte = size > 1 ? data[size - 2] : 255;
  const Dialogue& dialogue = kDialogues[(choice >> 2) & 7];
  const char* setting = kStorageSettings[choice & 3];
  const bool doublePrecision = (choice & 0x20) != 0;
  // Half the runs have a screen that never fails.
  const std::size_t screenLimit = screenByte < 128 ? static_cast<std::size_t>(screenByte) * 24 : std::string::npos;

  directory.clear();
  {
    std::ofstream out("model.dat", std::ios::binary | std::ios::trunc);
    out << model;
  }
  std::ostringstream err;
  std::int32_t limit = fea::kDefaultStorageLimit;
  if (!fea::ParseStorageLimit(setting, fea::kDefaultStorageLimit, 0, limit, err)) return 0;

  std::istringstream keyboard(dialogue.keyboard);
  FailingBuffer screen(screenLimit);
  std::ostream out(&screen);
  const int status = doublePrecision ? fea_double::FUZZ_RUN_PROGRAM(dialogue.arguments, keyboard, out, err, limit)
                                     : fea::FUZZ_RUN_PROGRAM(dialogue.arguments, keyboard, out, err, limit);

  if (status != 0 && status != 1) Fault("an exit status other than 0 and 1");
  const std::string& shown = screen.text();
  static constexpr std::string_view kNormalExit = " Normal program exit point\r\n";
  const bool normalExit =
      shown.size() >= kNormalExit.size() && shown.compare(shown.size() - kNormalExit.size(), kNormalExit.size(), kNormalExit) == 0;
  if (status == 0 && !normalExit) Fault("status 0 without the normal exit line");
  if (status == 1 && normalExit) Fault("the normal exit line with status 1");
  if (!out.good() && status == 0) Fault("a failed screen reported as success");
  if (ReadAll("model.dat") != model) Fault("the model file was changed");
  directory.checkNothingLeftHalfWritten();
  struct stat st {};
  if (::stat("model.lst", &st) == 0 && S_ISREG(st.st_mode)) CheckListing(ReadAll("model.lst"));
  return 0;
}
