#include "core/run/LineRecords.hpp"

#include "core/run/NumberFormat.hpp"

namespace fea {

Line& Line::text(std::string_view s) {
  text_.append(s);
  return *this;
}
Line& Line::blanks(int n) {
  if (n > 0) text_.append(static_cast<std::size_t>(n), ' ');
  return *this;
}
Line& Line::integer(long long value, int w) { return text(FormatInteger(value, w)); }
Line& Line::integer(long long value, int w, int m) { return text(FormatInteger(value, w, m)); }
Line& Line::fixed(double value, int w, int d) { return text(FormatFixed(value, w, d)); }
Line& Line::exponent(double value, int w, int d) { return text(FormatExponent(value, w, d)); }
Line& Line::general(double value, int w, int d) { return text(FormatGeneral(value, w, d)); }

void LineSink::line(char control, std::string_view text) {
  std::string r(1, control);
  r.append(text);
  record(r);
}

bool ListingFile::open(const std::string& path) {
  file_.open(path, std::ios::binary | std::ios::trunc);
  return file_.is_open();
}

void ListingFile::record(std::string_view record) {
  if (!file_.is_open()) return;
  file_.write(record.data(), static_cast<std::streamsize>(record.size()));
  file_.write("\r\n", 2);
}

void ListingFile::close() {
  if (file_.is_open()) file_.close();
}

void Screen::record(std::string_view record) {
  const char control = record.empty() ? ' ' : record[0];
  const std::string_view text = record.empty() ? std::string_view() : record.substr(1);
  switch (control) {
    case '1':
      out_ << "\r\n\f\b \r";
      break;
    case '0':
      out_ << (pending_ ? "\r\n\r\n" : "\r\n");
      break;
    case '+':
      out_ << '\r';
      break;
    default:
      if (pending_) out_ << "\r\n";
      break;
  }
  out_ << text;
  pending_ = true;
}

void Screen::endPendingLine() {
  if (pending_) out_ << "\r\n";
  pending_ = false;
  out_.flush();
}

std::string MemorySink::joined() const {
  std::string all;
  for (const auto& r : records) {
    all += r;
    all += '\n';
  }
  return all;
}

}  // namespace fea
