#pragma once
// Runs one of the built programs as a child process, in a directory of its
// own, with a chosen environment: the way a user or a script runs it.
#include <map>
#include <optional>
#include <string>

namespace fea::test {

struct ProcessRun {
  int status = -1;                            // exit status, -1 when it did not exit normally
  std::string out;                            // standard output (the screen)
  std::string err;                            // standard error
  std::map<std::string, std::string> files;   // every file the run left beside the model, by name
  // The listing (model.lst), empty when the run wrote none.
  std::string listing() const {
    const auto it = files.find("model.lst");
    return it == files.end() ? std::string() : it->second;
  }
  bool wroteListing() const { return files.count("model.lst") != 0; }
};

// Writes `model` as model.dat into a fresh directory and runs `program`
// there with the arguments model.dat and model.lst and an empty standard
// input. The environment is the test's own, except for the three variables
// given (ANALYSIS_STORAGE_WORDS, SOURCE_DATE_EPOCH, ANALYSIS_PRECISION): each
// is removed when not given and set to the text when given.
ProcessRun RunProgramProcess(const std::string& program, const std::string& model,
                             const std::optional<std::string>& storageWords,
                             const std::optional<std::string>& sourceDateEpoch = std::nullopt,
                             const std::optional<std::string>& precision = std::nullopt);

}  // namespace fea::test
