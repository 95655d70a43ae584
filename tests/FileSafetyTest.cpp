// The files of a run: the listing is never the model file, the model file
// is a regular file read as the reader needs it, the listing appears whole,
// every write is checked and every failure ends with status 1.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunHarness.hpp"

namespace fea::test {
namespace {

namespace fs = std::filesystem;

const std::string kModel = Lines({"Two bars", "3 2 1 1 3 3 2 0 0", "NODE", "1 0.0 0.0 0.0", "2 1.0 0.0 0.0",
                                  "3 0.0 1.0 0.0", "ELEM", "1 1 2 0 0 0 0 0 0 1 1 10", "2 3 2 0 0 0 0 0 0 1 1 10",
                                  "MATE", "1 1000.0 0.3 0.0 0.0", "PROP", "1 1.0 9*0.0", "BOUN", "1 1 0.0", "1 2 0.0",
                                  "1 3 0.0", "3 1 0.0", "3 2 0.0", "3 3 0.0", "2 3 0.0", "0 0 0", "FORC",
                                  "2 2 -10.0", "0 0 0", "END", "STAT         1       1       1       1       1",
                                  "END"});
const std::string kRefusedAtThePrompt =
    "Error in opening file model.dat" + std::string(21, ' ') + "\r\n Please re-enter filename (it is the input file)";
const std::string kNormalExit = " Normal program exit point\r\n";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A fresh directory holding model.dat, removed at the end of the test.
class RunDirectory {
 public:
  RunDirectory() {
    static int serial = 0;
    dir_ = fs::temp_directory_path() / ("fea-files-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteBytes(dir_ / "model.dat", kModel);
  }
  ~RunDirectory() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  const fs::path& path() const { return dir_; }
  fs::path operator/(const std::string& name) const { return dir_ / name; }
  // Every name in the directory but the model's.
  std::vector<std::string> others() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path().filename() != "model.dat") names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path dir_;
};

struct EntryRun {
  int status = -1;
  std::string out, err;
};

// The program entry in this process, run in the directory.
EntryRun RunEntry(const RunDirectory& dir, const std::string& keyboard, const std::vector<std::string>& arguments) {
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  std::istringstream in(keyboard);
  std::ostringstream out, err;
  EntryRun r;
  r.status = RunProgram(Profile3D(), arguments, in, out, err, kDefaultStorageLimit);
  fs::current_path(previous);
  r.out = out.str();
  r.err = err.str();
  return r;
}

struct ChildSetup {
  bool closedPipeAsStdout = false;  // standard output is a pipe nobody reads
  rlim_t fileSizeLimit = RLIM_INFINITY;
  rlim_t addressSpaceLimit = RLIM_INFINITY;
};

// The built analysis3d as a child process in the directory, standard input
// empty; standard output and error go to files outside the directory.
EntryRun RunChild(const RunDirectory& dir, const std::vector<std::string>& arguments, const ChildSetup& setup = {}) {
  const std::string outPath = dir.path().string() + ".stdout", errPath = dir.path().string() + ".stderr";
  std::vector<std::string> args = {ANALYSIS3D_PATH};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeEnds[2] = {-1, -1};
  if (setup.closedPipeAsStdout) {
    if (::pipe(pipeEnds) != 0) return {};
    // The read end is closed before the child starts, so its first write
    // already finds no reader (closed after the fork, a quick child could
    // fill the pipe's buffer with its whole screen first).
    ::close(pipeEnds[0]);
  }
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = setup.closedPipeAsStdout ? pipeEnds[1] : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
        ::chdir(dir.path().c_str()) != 0) {
      ::_exit(127);
    }
    ::signal(SIGPIPE, SIG_DFL);  // as a shell starts it
    ::signal(SIGXFSZ, SIG_IGN);  // a write beyond the size limit fails instead of ending the program
    const rlimit size{setup.fileSizeLimit, setup.fileSizeLimit};
    const rlimit space{setup.addressSpaceLimit, setup.addressSpaceLimit};
    if (::setrlimit(RLIMIT_FSIZE, &size) != 0 || ::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (setup.closedPipeAsStdout) ::close(pipeEnds[1]);
  EntryRun r;
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child) r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadBytes(outPath);
  r.err = ReadBytes(errPath);
  fs::remove(outPath);
  fs::remove(errPath);
  return r;
}

// ---------------------------------------------------------------------------
// The listing is never the model file.

struct SameFileCase {
  const char* name;
  std::function<void(const RunDirectory&)> prepare;
  std::string keyboard;
  std::vector<std::string> arguments;
  int status;
  std::string expected;  // on standard error (status 1) or the screen (status 0)
};

TEST(FileSafety, TheListingIsNeverTheModelFile) {
  const SameFileCase cases[] = {
      {"same name", nullptr, "", {"model.dat", "model.dat"}, 1,
       "Error in opening file model.dat for unit 9: it is the input file; the keyboard input has ended"},
      {"dot slash", nullptr, "", {"model.dat", "./model.dat"}, 1, "Error in opening file ./model.dat for unit 9: it is the input file"},
      {"symbolic link", [](const RunDirectory& d) { fs::create_symlink("model.dat", d / "link.lst"); }, "",
       {"model.dat", "link.lst"}, 1, "Error in opening file link.lst for unit 9: it is the input file"},
      {"hard link", [](const RunDirectory& d) { fs::create_hard_link(d / "model.dat", d / "hard.lst"); }, "",
       {"model.dat", "hard.lst"}, 1, "Error in opening file hard.lst for unit 9: it is the input file"},
      // typed at the prompt: a failed open of channel 9, and the prompt again
      {"typed", nullptr, "model.dat\nmodel.dat\nmodel.lst\n", {}, 0,
       kRefusedAtThePrompt},
      // the end of the keyboard input hands the first argument, the model, to channel 9
      {"keyboard ends", nullptr, "model.dat\n", {"model.dat", "model.lst"}, 0,
       kRefusedAtThePrompt},
  };
  for (const SameFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunDirectory dir;
    if (c.prepare) c.prepare(dir);
    const EntryRun r = RunEntry(dir, c.keyboard, c.arguments);
    EXPECT_EQ(ReadBytes(dir / "model.dat"), kModel) << "the model file is intact";
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    if (c.status == 1) {
      EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
      EXPECT_EQ(r.out.find("Normal program exit point"), std::string::npos);
    } else {
      EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
      EXPECT_TRUE(EndsWith(r.out, kNormalExit));
      EXPECT_NE(ReadBytes(dir / "model.lst").find(" INPUT FILE: model.dat"), std::string::npos);
    }
  }
}

// ---------------------------------------------------------------------------
// Channel 8 takes only a regular, readable file, and never waits on one.

TEST(FileSafety, TheModelMustBeARegularFile) {
  struct Case {
    const char* name;
    std::function<std::string(const RunDirectory&)> prepare;  // gives the name to open
    const char* reason;
  };
  const Case cases[] = {
      {"directory", [](const RunDirectory& d) { fs::create_directory(d / "models"); return std::string("models"); },
       "Is a directory"},
      {"fifo without a writer",
       [](const RunDirectory& d) { ::mkfifo((d / "pipe.dat").c_str(), 0600); return std::string("pipe.dat"); },
       "not a regular file (a FIFO)"},
      {"endless device", [](const RunDirectory&) { return std::string("/dev/zero"); }, "not a regular file (a device)"},
      {"missing", [](const RunDirectory&) { return std::string("absent.dat"); }, "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunDirectory dir;
    const std::string name = c.prepare(dir);
    ::alarm(20);  // a blocking open would otherwise hold the test for ever
    const EntryRun r = RunEntry(dir, "", {name});
    ::alarm(0);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Error in opening file " + name), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string("Please re-enter filename (") + c.reason + ")"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("Error in opening file " + name + " for unit 8: " + c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Normal program exit point"), std::string::npos);
  }
}

// ---------------------------------------------------------------------------
// The listing appears whole, in place, when the run ends.

TEST(FileSafety, TheListingIsPutInPlaceWholeAtTheEnd) {
  RunDirectory dir;
  WriteBytes(dir / "model.lst", "an older listing\r\n");
  const EntryRun r = RunEntry(dir, "", {"model.dat", "model.lst"});
  EXPECT_EQ(r.status, 0);
  const std::string listing = ReadBytes(dir / "model.lst");
  EXPECT_EQ(listing.rfind("1 VESKA  ANALYSIS MODULE", 0), 0u);
  EXPECT_NE(listing.find("REACTION"), std::string::npos);
  EXPECT_EQ(dir.others(), std::vector<std::string>{"model.lst"}) << "no temporary file is left";

  // an input error stop: the echo up to the error is there
  RunDirectory bad;
  WriteBytes(bad / "model.dat", Lines({"Bad", "3 2 1 1 3 3 2 0 0", "NODE", "1 0 0 0", "2 one 0 0"}));
  const EntryRun stopped = RunEntry(bad, "", {"model.dat", "model.lst"});
  EXPECT_EQ(stopped.status, 1);
  const std::string echo = ReadBytes(bad / "model.lst");
  EXPECT_NE(echo.find("     NODAL COORDINATES\r\n"), std::string::npos) << echo;
  EXPECT_TRUE(EndsWith(echo, "\r\n"));
  EXPECT_EQ(bad.others(), std::vector<std::string>{"model.lst"});
}

TEST(FileSafety, ASymbolicLinkKeepsPointingAtTheListing) {
  RunDirectory dir;
  fs::create_directory(dir / "out");
  WriteBytes(dir / "out/real.lst", "old\r\n");
  fs::create_symlink("out/real.lst", dir / "link.lst");
  EXPECT_EQ(RunEntry(dir, "", {"model.dat", "link.lst"}).status, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "link.lst"));
  EXPECT_NE(ReadBytes(dir / "out/real.lst").find("REACTION"), std::string::npos);
}

TEST(FileSafety, ADeviceListingIsWrittenDirectly) {
  RunDirectory dir;
  const EntryRun r = RunChild(dir, {"model.dat", "/dev/stderr"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("1 VESKA  ANALYSIS MODULE"), std::string::npos);
  EXPECT_NE(r.err.find("REACTION"), std::string::npos);
  EXPECT_TRUE(EndsWith(r.out, kNormalExit));
}

// ---------------------------------------------------------------------------
// Every write is checked.

TEST(FileSafety, AFullDeviceIsAFailedRun) {
  RunDirectory dir;
  const EntryRun r = RunEntry(dir, "", {"model.dat", "/dev/full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error writing the listing file /dev/full: No space left on device"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("Normal program exit point"), std::string::npos);
}

TEST(FileSafety, AListingBeyondTheFileSizeLimitLeavesTheOlderOne) {
  RunDirectory dir;
  WriteBytes(dir / "model.lst", "an older listing\r\n");
  ChildSetup setup;
  setup.fileSizeLimit = 2000;  // the listing of the model is about 5000 bytes
  const EntryRun r = RunChild(dir, {"model.dat", "model.lst"}, setup);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error writing the listing file model.lst: File too large"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("Normal program exit point"), std::string::npos);
  EXPECT_EQ(ReadBytes(dir / "model.lst"), "an older listing\r\n");
  EXPECT_EQ(dir.others(), std::vector<std::string>{"model.lst"}) << "the unfinished listing is removed";
}

TEST(FileSafety, AClosedScreenPipeEndsCleanlyWithStatusOne) {
  RunDirectory dir;
  ChildSetup setup;
  setup.closedPipeAsStdout = true;
  const EntryRun r = RunChild(dir, {"model.dat", "model.lst"}, setup);
  EXPECT_EQ(r.status, 1) << "no death by SIGPIPE (141), no success either";
  EXPECT_NE(r.err.find("Error writing the screen (standard output): Broken pipe"), std::string::npos) << r.err;
  // the run went on to its end: the listing is whole
  EXPECT_NE(ReadBytes(dir / "model.lst").find("REACTION"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Failures never end with status 0.

TEST(FileSafety, AnEmptyModelFileIsAFailedRun) {
  RunDirectory dir;
  WriteBytes(dir / "model.dat", "");
  const EntryRun r = RunEntry(dir, "", {"model.dat", "model.lst"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("End of data on input file - terminating analysis"), std::string::npos);
  EXPECT_TRUE(EndsWith(r.out, "Stop - Program terminated.\r\n")) << r.out;
}

// ---------------------------------------------------------------------------
// The memory a run takes follows the model, not the size of its file.

#if defined(__SANITIZE_ADDRESS__)
#define FEA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FEA_ADDRESS_SANITIZER 1
#endif
#endif

TEST(FileSafety, AFileOfManyEmptyLinesRunsInSmallMemory) {
#ifdef FEA_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
  RunDirectory dir;
  // eight million empty lines inside the mesh section, the rest as before
  const std::string mesh = kModel.substr(0, kModel.find("END\n"));
  {
    std::ofstream out(dir / "model.dat", std::ios::binary);
    out << mesh << std::string(8'000'000, '\n') << kModel.substr(kModel.find("END\n"));
  }
  ChildSetup setup;
  setup.addressSpaceLimit = 256u << 20;
  const EntryRun r = RunChild(dir, {"model.dat", "model.lst"}, setup);
  EXPECT_EQ(r.status, 0) << r.err << r.out.substr(r.out.size() > 300 ? r.out.size() - 300 : 0);
  EXPECT_NE(ReadBytes(dir / "model.lst").find("REACTION"), std::string::npos);
#endif
}

}  // namespace
}  // namespace fea::test
