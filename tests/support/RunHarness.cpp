#include "tests/support/RunHarness.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "core/base/Stop.hpp"
#include "programs/Program2D.hpp"
#include "programs/Program3D.hpp"

namespace fea::test {

const ProgramProfile& Profile3D() { return Program3D(); }
const ProgramProfile& Profile2D() { return Program2D(); }

// The whole record must match, control character included. `from` must not be negative; pass the
// last hit plus one to find the next.
int AnalysisResult::find(const std::string& record, int from) const {
  for (int k = from; k < static_cast<int>(listing.size()); ++k) {
    if (listing[static_cast<std::size_t>(k)] == record) return k;
  }
  return -1;
}

int AnalysisResult::findContaining(const std::string& text, int from) const {
  for (int k = from; k < static_cast<int>(listing.size()); ++k) {
    if (listing[static_cast<std::size_t>(k)].find(text) != std::string::npos) return k;
  }
  return -1;
}

int AnalysisResult::screenFind(const std::string& record) const {
  for (int k = 0; k < static_cast<int>(screen.size()); ++k) {
    if (screen[static_cast<std::size_t>(k)] == record) return k;
  }
  return -1;
}

std::string AnalysisResult::listingText() const {
  std::string all;
  for (const auto& r : listing) all += r + "\n";
  return all;
}

AnalysisResult Analyse(int dimension, const std::string& model, int storageLimit, const std::string& inputName) {
  MemorySink listing, screen;
  ModelFile file;
  file.setText(model);
  AnalysisResult result;
  try {
    RunAnalysis(dimension == 2 ? Profile2D() : Profile3D(), file, inputName, listing, screen, storageLimit);
  } catch (const ProgramStop& stop) {
    result.stopped = true;
    result.status = stop.status;
    result.stopMessage = stop.message;
    result.toStandardError = stop.toStandardError;
  }
  // Copied after the catch, so a stopped run still shows the records written before the stop.
  // Exceptions of other types pass through to the caller.
  result.listing = listing.records;
  result.screen = screen.records;
  return result;
}

namespace {

std::string Replace(std::string text, const std::string& token, const std::string& value) {
  // The search resumes behind the inserted value, so a value that contains the token is not
  // replaced again and the loop ends.
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) {
    text.replace(at, token.size(), value);
  }
  return text;
}

}  // namespace

ProcessResult RunProgram(int dimension, const std::string& model, const std::string& keyboard,
                         const std::vector<std::string>& arguments) {
  static int serial = 0;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("fea-run-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
  std::filesystem::create_directories(dir);
  // The run works in its own directory, so the names stay short enough to type.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  const std::string modelPath = "model.dat";
  const std::string listingPath = "model.lst";
  {
    std::ofstream out(modelPath, std::ios::binary);
    out << model;
  }
  auto substitute = [&](std::string s) { return Replace(Replace(s, "MODEL", modelPath), "LISTING", listingPath); };
  std::vector<std::string> args;
  for (const auto& a : arguments) args.push_back(substitute(a));
  std::istringstream in(substitute(keyboard));
  std::ostringstream out, err;
  ProcessResult result;
  result.status = RunProgram(dimension == 2 ? Profile2D() : Profile3D(), args, in, out, err, kDefaultStorageLimit);
  result.out = out.str();
  result.err = err.str();
  std::ifstream listing(listingPath, std::ios::binary);
  std::ostringstream bytes;
  bytes << listing.rdbuf();
  result.listing = bytes.str();
  listing.close();
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name == modelPath || name == listingPath) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    result.files[name] = content.str();
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
  return result;
}

// An empty list gives an empty string, and an empty element gives a blank line.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

}  // namespace fea::test
