#pragma once
// Line records. A record's first character is its carriage control:
// '1' new page, '0' one blank line before the text, ' ' a normal line,
// '+' overprint the current line. The listing stores the control as the
// first character and ends every line with CR LF; the screen acts on it.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/FileIdentity.hpp"

namespace fea {

// Builds one record from texts and number fields.
class Line {
 public:
  Line() { text_.reserve(kTypicalLength); }  // a whole record: the text supplies position 1
  explicit Line(char control) {              // control character, then the text
    text_.reserve(kTypicalLength);
    text_.push_back(control);
  }
  Line& text(std::string_view s);
  Line& blanks(int n);
  Line& integer(long long value, int w);
  Line& integer(long long value, int w, int m);
  Line& fixed(double value, int w, int d);
  Line& exponent(double value, int w, int d);
  Line& general(double value, int w, int d);
  const std::string& str() const { return text_; }

 private:
  // Room for the longest lines of the listings (132 columns) from the
  // start, so that building one grows the text once at most.
  static constexpr std::size_t kTypicalLength = 136;
  std::string text_;
};

class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void record(std::string_view record) = 0;
  void write(const Line& line) { record(line.str()); }
  void empty() { record(std::string_view()); }
  void line(char control, std::string_view text);
};

// The listing file: the record as it stands, then CR LF. A listing at a
// path is written to a temporary file beside it and renamed into place when
// it is closed, so that the name only ever holds a whole listing; a device
// or a FIFO is written directly. Every write is checked: a failed one stops
// the run (ProgramStop) with the file's name and the system's reason.
class ListingFile : public LineSink {
 public:
  ListingFile() = default;
  ListingFile(const ListingFile&) = delete;
  ListingFile& operator=(const ListingFile&) = delete;
  ~ListingFile();  // an unfinished temporary file is removed

  // Refuses the file that `input` identifies (the model file), under any
  // name; `reason` says why an open failed.
  bool open(const std::string& path, const FileIdentity& input, std::string& reason);
  bool open(const std::string& path);
  bool isOpen() const { return descriptor_ >= 0; }
  void record(std::string_view record) override;
  // Writes out the rest, closes the file and puts it in place. False when
  // that failed or an earlier write had failed; error() then says why.
  bool close();
  const std::string& error() const { return error_; }

 private:
  bool writeOut();
  void fail(const std::string& what, int error);
  void discard();

  int descriptor_ = -1;
  std::string name_;       // as given, for the messages
  std::string finalPath_;  // where the temporary file goes when closed
  std::string tempPath_;   // empty when written directly
  std::string buffer_;
  std::string error_;
};

// The console: acts on the carriage control. A line stays pending until the
// next record (or the end of the run) ends it, so prompts keep the cursor.
// A failed write (a closed pipe) does not stop the run: it is remembered,
// and the program ends with status 1 once the run is over.
class Screen : public LineSink {
 public:
  explicit Screen(std::ostream& out) : out_(out) {}
  void record(std::string_view record) override;
  void endPendingLine();
  void flush();
  // The program's last line, written as it stands with CR LF.
  void finalLine(std::string_view text);
  std::ostream& stream() { return out_; }
  bool failed() const { return failed_; }
  const std::string& failure() const { return failure_; }  // the system's reason

 private:
  void check();

  std::ostream& out_;
  bool pending_ = false;
  bool failed_ = false;
  std::string failure_;
};

// Keeps the records in memory, for tests and in-process runs.
class MemorySink : public LineSink {
 public:
  void record(std::string_view record) override { records.emplace_back(record); }
  std::string joined() const;  // records separated by '\n'
  std::vector<std::string> records;
};

}  // namespace fea
