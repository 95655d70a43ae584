#pragma once
// Runs whole analyses inside the test process: a model given as text, the
// listing and the screen captured in memory, the stop (if any) caught.
#include <map>
#include <string>
#include <vector>

#include "core/run/RunDriver.hpp"

namespace fea::test {

const ProgramProfile& Profile3D();
const ProgramProfile& Profile2D();

struct AnalysisResult {
  std::vector<std::string> listing;  // records as written (control character first)
  std::vector<std::string> screen;   // records as written
  bool stopped = false;              // an error stop ended the run
  int status = 0;                    // 0, or the status of the stop
  std::string stopMessage;
  bool toStandardError = false;

  // Index of the first listing record equal to `record`, or -1.
  int find(const std::string& record, int from = 0) const;
  // Index of the first listing record containing `text`, or -1.
  int findContaining(const std::string& text, int from = 0) const;
  int screenFind(const std::string& record) const;
  std::string listingText() const;
};

// Runs RunAnalysis on the model text (dimension 3 or 2 selects the program).
AnalysisResult Analyse(int dimension, const std::string& model, int storageLimit = kDefaultStorageLimit,
                       const std::string& inputName = "model.dat");

struct ProcessResult {
  int status = 0;
  std::string out;      // standard output (the screen)
  std::string err;      // standard error
  std::string listing;  // the listing file's bytes
  // Every other file the run left in its directory (name -> bytes).
  std::map<std::string, std::string> files;
};

// Runs the program entry in-process: the model is written to a temporary
// file; `keyboard` is the standard input; arguments are the command line.
// The run happens in a fresh directory holding model.dat; the tokens MODEL
// and LISTING in keyboard and arguments stand for model.dat and model.lst.
ProcessResult RunProgram(int dimension, const std::string& model, const std::string& keyboard,
                         const std::vector<std::string>& arguments);

// Joins lines with '\n' and a trailing newline, for model texts.
std::string Lines(const std::vector<std::string>& lines);

}  // namespace fea::test
