/*
 * Forks and runs a program in a scratch directory holding the model, with its standard streams
 * tied to files, then reads those files and whatever else it left there into a ProcessRun. The
 * arguments and environment are built before the fork, so that the child has little left to do but
 * make system calls. The parent waits for the child before reading, and deletes the directory
 * last.
 */
#include "tests/support/ProgramProcess.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace fea::test {
namespace {

// Binary mode keeps the bytes as written. A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The "=" belongs to the prefix, so a longer variable name that merely begins with `name` does not
// match.
bool Named(const std::string& entry, const std::string& name) { return entry.rfind(name + "=", 0) == 0; }

}  // namespace

ProcessRun RunProgramProcess(const std::string& program, const std::string& model,
                             const std::optional<std::string>& storageWords,
                             const std::optional<std::string>& sourceDateEpoch,
                             const std::optional<std::string>& precision) {
  // The process id separates test processes running at the same time, the counter separates calls
  // within one process.
  static int serial = 0;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("fea-process-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(dir / "model.dat", std::ios::binary);
    out << model;
  }

  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    if (!Named(text, "ANALYSIS_STORAGE_WORDS") && !Named(text, "SOURCE_DATE_EPOCH") &&
        !Named(text, "ANALYSIS_PRECISION")) {
      environment.push_back(text);
    }
  }
  if (precision) environment.push_back("ANALYSIS_PRECISION=" + *precision);
  if (storageWords) environment.push_back("ANALYSIS_STORAGE_WORDS=" + *storageWords);
  if (sourceDateEpoch) environment.push_back("SOURCE_DATE_EPOCH=" + *sourceDateEpoch);
  // These pointers refer to the strings in `environment`, so that vector must not change from here
  // until the exec.
  std::vector<char*> envp;
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::string programPath = program, modelName = "model.dat", listingName = "model.lst";
  char* argv[] = {programPath.data(), modelName.data(), listingName.data(), nullptr};

  const std::string outPath = (dir / ".stdout").string(), errPath = (dir / ".stderr").string();
  ProcessRun run;
  const pid_t child = ::fork();
  if (child == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
        ::chdir(dir.c_str()) != 0) {
      ::_exit(127);
    }
    ::execve(programPath.c_str(), argv, envp.data());
    ::_exit(127);
  }
  // The status stays -1 when the fork fails or a signal ends the child. A failed redirection,
  // chdir or exec shows up as 127.
  if (child > 0) {
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  }
  run.out = ReadFile(outPath);
  run.err = ReadFile(errPath);
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name == "model.dat" || name == ".stdout" || name == ".stderr") continue;
    run.files[name] = ReadFile(entry.path());
  }
  std::filesystem::remove_all(dir);
  return run;
}

}  // namespace fea::test
