#pragma once
// The model file, read line by line as the reader asks for it, with the line
// number of what was read and a step back of one line (GRAV and STAT read
// their own line again). Only the line in hand and the one before it are
// kept, so the memory used does not grow with the size of the file.
#include <cstdint>
#include <memory>
#include <string>

#include "core/base/FileIdentity.hpp"

namespace fea {

class ModelFile {
 public:
  ModelFile() = default;
  ModelFile(const ModelFile&) = delete;
  ModelFile& operator=(const ModelFile&) = delete;
  ~ModelFile();

  // Opens a regular, readable file. Anything else (a directory, a FIFO, a
  // device) is refused without waiting on it; `reason` then says why.
  bool open(const std::string& path, std::string& reason);
  bool open(const std::string& path);
  void setText(std::string text);  // in-memory model, for tests and fuzzing
  // Reads the next line; false at the end of the file.
  bool next(std::string& line);
  void stepBack();  // the next call of next() gives the last line again
  int lineNumber() const { return position_; }  // number of the line last read (0 before the first)
  const FileIdentity& identity() const { return identity_; }
  const std::string& name() const { return name_; }

  // The longest line the reader takes; a longer one is an input error.
  static constexpr std::size_t kLongestLine = 1u << 20;

 private:
  bool readLine(std::string& line);
  bool refill();
  void closeFile();

  int descriptor_ = -1;
  std::string name_;
  FileIdentity identity_;
  std::string buffer_;      // bytes read and not yet taken
  std::unique_ptr<char[]> chunk_;  // what one read delivers
  std::size_t taken_ = 0;   // bytes of buffer_ already taken
  bool endOfFile_ = false;
  std::string last_;        // the line last read, for the step back
  bool steppedBack_ = false;
  int position_ = 0;
};

}  // namespace fea
