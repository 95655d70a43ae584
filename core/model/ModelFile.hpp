#pragma once
// The model file, read line by line with the line number of what was read
// and a step back of one line (GRAV and STAT read their own line again).
#include <string>
#include <vector>

namespace fea {

class ModelFile {
 public:
  bool open(const std::string& path);
  void setText(const std::string& text);  // in-memory model, for tests and fuzzing
  // Reads the next line; false at the end of the file.
  bool next(std::string& line);
  void stepBack();
  int lineNumber() const { return position_; }  // number of the line last read (0 before the first)
  bool atEnd() const { return position_ >= static_cast<int>(lines_.size()); }

 private:
  std::vector<std::string> lines_;
  int position_ = 0;
};

}  // namespace fea
