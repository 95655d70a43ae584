#include "core/model/FreeFormat.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/base/Stop.hpp"

namespace fea {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsDelimiter(char c) { return IsBlank(c) || c == ',' || c == '/'; }

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (!IsBlank(c)) out.push_back(c);
  }
  return out;
}

// Splits [sign] digits [. digits] [exponent]; false when the text is not of
// that form. The parts are pieces of the text (the exponent with its sign).
struct RealParts {
  std::string_view sign, whole, fraction, exponent;
  bool point = false;
};

bool SplitReal(std::string_view t, RealParts& p) {
  std::size_t k = 0;
  auto digitsFrom = [&t, &k](std::size_t from) {
    while (k < t.size() && IsDigit(t[k])) ++k;
    return t.substr(from, k - from);
  };
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) p.sign = t.substr(k++, 1);
  p.whole = digitsFrom(k);
  if (k < t.size() && t[k] == '.') {
    p.point = true;
    ++k;
    p.fraction = digitsFrom(k);
  }
  // 5. and .5 pass, but a lone point or sign has no digits to convert.
  if (p.whole.empty() && p.fraction.empty()) return false;
  if (k < t.size()) {
    // A sign alone may open the exponent: 1.5-3 splits into whole 1, fraction 5 and exponent -3,
    // the same as 1.5E-3.
    if (t[k] == 'E' || t[k] == 'e' || t[k] == 'D' || t[k] == 'd') ++k;
    else if (t[k] != '+' && t[k] != '-') return false;
    const std::size_t start = k;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
    const std::size_t digits = k;
    while (k < t.size() && IsDigit(t[k])) ++k;
    if (k == digits || k != t.size()) return false;
    p.exponent = t.substr(start, k - start);
  }
  return true;
}

// The value of sign whole.fraction e exponent (an empty whole part reads as
// 0), converted once, correctly rounded; false when it is not finite. The
// text is put together on the stack unless it is unusually long.
bool ToReal(std::string_view sign, std::string_view whole, std::string_view fraction, std::string_view exponent,
            Real& value) {
  // std::from_chars takes a minus but no leading plus, so the plus is dropped here; one in the
  // exponent may stay.
  if (sign == "+") sign = std::string_view();
  if (whole.empty()) whole = "0";
  // Must be the exact count, because put copies without a bounds check: -2.5D3 needs 1 + 1 + 1 + 1
  // + 2 = 6 characters.
  const std::size_t length = sign.size() + whole.size() + 1 + fraction.size() + (exponent.empty() ? 0 : 1 + exponent.size());
  char shortText[128];
  std::string longText;
  char* const text = length <= sizeof shortText ? shortText : (longText.resize(length), longText.data());
  char* at = text;
  auto put = [&at](std::string_view part) { at = std::copy(part.begin(), part.end(), at); };
  put(sign);
  put(whole);
  *at++ = '.';
  put(fraction);
  if (!exponent.empty()) {
    *at++ = 'e';
    put(exponent);
  }
  Real v = FEA_R(0.0);
  const auto [end, error] = std::from_chars(text, at, v);
  if (error != std::errc() || end != at || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace

bool ParseInteger(std::string_view text, std::int32_t& value) {
  std::size_t k = 0;
  bool negative = false;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
  if (k == text.size()) return false;
  long long v = 0;
  for (; k < text.size(); ++k) {
    if (!IsDigit(text[k])) return false;
    v = v * 10 + (text[k] - '0');
    // The bound lets 2147483648 through so that -2147483648 can be read; the range check after the
    // loop refuses the positive one. Stopping here also keeps v from overflowing on a long run of
    // digits.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min()) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

bool ParseReal(std::string_view text, Real& value) {
  RealParts p;
  if (!SplitReal(text, p)) return false;
  return ToReal(p.sign, p.whole, p.fraction, p.exponent, value);
}

bool ReadFixedInteger(std::string_view line, int firstColumn, int lastColumn, std::int32_t& value) {
  const std::size_t from = static_cast<std::size_t>(firstColumn - 1);
  // substr stops at the end of the line, so a short line gives a shortened field. Blanks inside
  // the field vanish too: 1 2 reads as 12.
  const std::string field = from < line.size() ? WithoutBlanks(line.substr(from, static_cast<std::size_t>(lastColumn - firstColumn + 1))) : std::string();
  if (field.empty() || field == "+" || field == "-") {
    value = 0;
    return true;
  }
  return ParseInteger(field, value);
}

bool ReadFixedReal(std::string_view line, int firstColumn, int lastColumn, int impliedDecimals, Real& value) {
  const std::size_t from = static_cast<std::size_t>(firstColumn - 1);
  const std::string field = from < line.size() ? WithoutBlanks(line.substr(from, static_cast<std::size_t>(lastColumn - firstColumn + 1))) : std::string();
  if (field.empty() || field == "+" || field == "-") {
    value = FEA_R(0.0);
    return true;
  }
  RealParts p;
  if (!SplitReal(field, p)) return false;
  std::string whole(p.whole), fraction(p.fraction);
  if (!p.point) {
    // No decimal point: the last d digits are the decimals.
    if (static_cast<int>(whole.size()) < impliedDecimals) whole.insert(0, static_cast<std::size_t>(impliedDecimals) - whole.size(), '0');
    // With 4 implied decimals 12345 becomes 1 and 2345, so 1.2345; 12 is first padded to 0012 and
    // gives 0.0012. A written exponent still applies afterwards.
    fraction = whole.substr(whole.size() - static_cast<std::size_t>(impliedDecimals));
    whole.resize(whole.size() - static_cast<std::size_t>(impliedDecimals));
  }
  return ToReal(p.sign, whole, fraction, p.exponent, value);
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('"');
  quoted.append(text);
  quoted.push_back('"');
  return quoted;
}

namespace {

// The text found is quoted from the model file: control characters in it are
// shown as \xNN, so that the message stays one line and sends nothing to the
// terminal but text.
std::string Shown(const std::string& text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string shown;
  for (char c : text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
    // escaped like control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xf];
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

void ReportInputError(int lineNumber, const std::string& statement, const std::string& found,
                      const std::string& expected) {
  StopWithInputError("Input error at line " + std::to_string(lineNumber) + " of the model file, reading " + statement +
                     ": found " + Shown(found) + ", expected " + expected + ".");
}

ListRead::ListRead(ModelFile& file, std::string statement) : file_(file), statement_(std::move(statement)) {}

ListRead ListRead::SingleLine(ModelFile& file, std::string statement) {
  ListRead read(file, std::move(statement));
  read.singleLine_ = true;
  return read;
}

bool ListRead::fetchLine() {
  if (!file_.next(line_)) return false;
  column_ = 0;
  haveLine_ = true;
  return true;
}

bool ListRead::begin() {
  if (haveLine_) return true;
  return fetchLine();
}

void ListRead::fail(const std::string& found, const std::string& expected) const {
  ReportInputError(file_.lineNumber(), statement_, found, expected);
}

ListRead::Kind ListRead::nextItem(std::string_view& text) {
  // Pending copies come before any new text: after 3*1.5 has given its first 1.5, repeat_ is 2 and
  // the next two calls end here.
  if (repeat_ > 0) {
    --repeat_;
    text = repeatText_;
    return repeatNull_ ? Kind::Null : Kind::Value;
  }
  if (ended_) return Kind::Ended;
  for (;;) {
    if (!haveLine_ && !fetchLine()) {
      ReportInputError(file_.lineNumber() + 1, statement_, "the end of the file", "more values");
    }
    while (column_ < line_.size() && IsBlank(line_[column_])) ++column_;
    if (column_ >= line_.size()) {
      if (singleLine_) {
        ended_ = true;
        return Kind::Ended;
      }
      // lastWasComma_ is kept across the line change, so a comma ending one line and a comma
      // opening the next enclose a null value.
      haveLine_ = false;  // the list continues on the next line
      continue;
    }
    const char c = line_[column_];
    if (c == '/') {
      ended_ = true;
      return Kind::Ended;
    }
    if (c == ',') {
      ++column_;
      // The comma after a value only separates. The flag stays set after a null, so 1,,,2 gives 1,
      // null, null, 2.
      if (lastWasComma_) return Kind::Null;
      lastWasComma_ = true;
      continue;
    }
    const std::size_t start = column_;
    while (column_ < line_.size() && !IsDelimiter(line_[column_])) ++column_;
    text = std::string_view(line_).substr(start, column_ - start);
    lastWasComma_ = false;
    const std::size_t star = text.find('*');
    if (star == std::string_view::npos) return Kind::Value;
    std::int32_t r = 0;
    // The text before the star must be a positive integer: *5 and 0*5 both stop the run.
    if (!ParseInteger(text.substr(0, star), r) || r < 1) fail(Quoted(text), "a repeat count r*v with r >= 1");
    repeatText_ = text.substr(star + 1);
    repeatNull_ = repeatText_.empty();
    // This call delivers the first copy itself.
    repeat_ = r - 1;
    text = repeatText_;
    return repeatNull_ ? Kind::Null : Kind::Value;
  }
}

void ListRead::integer(std::int32_t& item) {
  std::string_view text;
  // Null and Ended leave the item alone, so a value preset by the caller stands as the default.
  if (nextItem(text) != Kind::Value) return;
  if (!ParseInteger(text, item)) fail(Quoted(text), "an integer");
}

void ListRead::real(Real& item) {
  std::string_view text;
  if (nextItem(text) != Kind::Value) return;
  if (!ParseReal(text, item)) fail(Quoted(text), "a real number");
}

}  // namespace fea
