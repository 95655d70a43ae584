#pragma once
// Reading numbers from the model file.
//
// Free format (control counts and data lines): values separated by blanks or
// commas; a list continues over lines until it is complete; a slash ends the
// list and leaves the remaining items as they were; "r*v" stands for r copies
// of v and "r*" for r null values; two commas in a row give a null value that
// leaves its item unchanged. Integer items need integer text; real items take
// integer, fixed or exponent text (E or D). A read consumes whole lines.
//
// Fixed columns (GRAV and the solution command lines): blanks are ignored; a
// real without a decimal point has its last d digits as decimals.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/model/ModelFile.hpp"
#include "core/base/Real.hpp"

namespace fea {

class ListRead {
 public:
  // `statement` names what is being read, for the input error report.
  ListRead(ModelFile& file, std::string statement);
  // A list that ends with its line: items the line does not give are left
  // as they were, as if the line ended with a slash.
  static ListRead SingleLine(ModelFile& file, std::string statement);
  // Each call fills one item, unless the list has ended (slash) or the item is null.
  void integer(std::int32_t& item);
  void real(Real& item);
  // Reads the first line of the list (when no item has been read yet);
  // false at the end of the file. Used where the end of file is not an error.
  bool begin();
  int lineNumber() const { return file_.lineNumber(); }

 private:
  enum class Kind { Value, Null, Ended };
  // The item's text stays valid until the next call.
  Kind nextItem(std::string_view& text);
  [[noreturn]] void fail(const std::string& found, const std::string& expected) const;
  bool fetchLine();

  ModelFile& file_;
  std::string statement_;
  std::string line_;
  std::size_t column_ = 0;
  bool haveLine_ = false;
  bool ended_ = false;
  bool singleLine_ = false;
  bool lastWasComma_ = false;  // a comma was the last separator seen
  int repeat_ = 0;             // copies of repeatText_ still to deliver
  std::string repeatText_;
  bool repeatNull_ = false;
};

// Parses a whole free-format token as an integer or a real; false if it is not one.
bool ParseInteger(std::string_view text, std::int32_t& value);
bool ParseReal(std::string_view text, Real& value);

// Fixed-column fields, columns counted from 1 and both ends included.
// A field past the end of the line is blank. False when the text is not a number.
bool ReadFixedInteger(std::string_view line, int firstColumn, int lastColumn, std::int32_t& value);
bool ReadFixedReal(std::string_view line, int firstColumn, int lastColumn, int impliedDecimals, Real& value);

// The text in double quotes, as the input error report shows what it found.
std::string Quoted(std::string_view text);

// The input error report: line number, statement, text found and what was expected.
[[noreturn]] void ReportInputError(int lineNumber, const std::string& statement, const std::string& found,
                                   const std::string& expected);

}  // namespace fea
