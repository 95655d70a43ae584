#pragma once
// Line records. A record's first character is its carriage control:
// '1' new page, '0' one blank line before the text, ' ' a normal line,
// '+' overprint the current line. The listing stores the control as the
// first character and ends every line with CR LF; the screen acts on it.
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace fea {

// Builds one record from texts and number fields.
class Line {
 public:
  Line() = default;                                  // a whole record: the text supplies position 1
  explicit Line(char control) : text_(1, control) {}  // control character, then the text
  Line& text(std::string_view s);
  Line& blanks(int n);
  Line& integer(long long value, int w);
  Line& integer(long long value, int w, int m);
  Line& fixed(double value, int w, int d);
  Line& exponent(double value, int w, int d);
  Line& general(double value, int w, int d);
  const std::string& str() const { return text_; }

 private:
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

// The listing file: the record as it stands, then CR LF.
class ListingFile : public LineSink {
 public:
  bool open(const std::string& path);
  bool isOpen() const { return file_.is_open(); }
  void record(std::string_view record) override;
  void close();

 private:
  std::ofstream file_;
};

// The console: acts on the carriage control. A line stays pending until the
// next record (or the end of the run) ends it, so prompts keep the cursor.
class Screen : public LineSink {
 public:
  explicit Screen(std::ostream& out) : out_(out) {}
  void record(std::string_view record) override;
  void endPendingLine();
  std::ostream& stream() { return out_; }

 private:
  std::ostream& out_;
  bool pending_ = false;
};

// Keeps the records in memory, for tests and in-process runs.
class MemorySink : public LineSink {
 public:
  void record(std::string_view record) override { records.emplace_back(record); }
  std::string joined() const;  // records separated by '\n'
  std::vector<std::string> records;
};

}  // namespace fea
