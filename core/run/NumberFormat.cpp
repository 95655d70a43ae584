#include "core/run/NumberFormat.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fea {
namespace {

std::string Fit(const std::string& text, int w) {
  if (w <= 0) return std::string();
  if (static_cast<int>(text.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

// A positive value as 0.D1D2D3... times 10^exponent, D1 nonzero; an empty
// digit string stands for zero. The expansion of a float is exact, so
// rounding it half away from zero is exact too.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

Decimal ExactDecimal(float magnitude) {
  Decimal d;
  if (magnitude == 0.0f) return d;
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "%.120e", static_cast<double>(magnitude));
  std::string text(buffer);
  const std::size_t e = text.find('e');
  d.digits.push_back(text[0]);
  d.digits.append(text.substr(2, e - 2));
  d.exponent = std::atoi(text.c_str() + e + 1) + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
Decimal RoundTo(const Decimal& d, int keep) {
  Decimal r;
  if (d.digits.empty() || keep < 0) return r;
  if (keep == 0) {
    if (d.digits[0] >= '5') {
      r.digits.assign(1, '1');
      r.exponent = d.exponent + 1;
    }
    return r;
  }
  r.exponent = d.exponent;
  r.digits = d.digits.substr(0, static_cast<std::size_t>(keep));
  const bool up = static_cast<int>(d.digits.size()) > keep && d.digits[static_cast<std::size_t>(keep)] >= '5';
  if (up) {
    int i = static_cast<int>(r.digits.size()) - 1;
    while (i >= 0 && r.digits[static_cast<std::size_t>(i)] == '9') r.digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++r.digits[static_cast<std::size_t>(i)];
    } else {
      r.digits.insert(r.digits.begin(), '1');
      r.digits.pop_back();
      ++r.exponent;
    }
  }
  while (!r.digits.empty() && r.digits.back() == '0') r.digits.pop_back();
  if (r.digits.empty()) r.exponent = 0;
  return r;
}

char DigitAt(const Decimal& d, int index) {
  return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)] : '0';
}

std::string NonFinite(float value, int w) {
  if (std::isnan(value)) return Fit("NaN", w);
  const char* name = w >= 9 ? "Infinity" : "Inf";
  return Fit(std::string(value < 0 ? "-" : "+") + name, w);
}

}  // namespace

std::string FormatInteger(long long value, int w, int m) {
  const bool negative = value < 0;
  unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(magnitude);
  if (static_cast<int>(digits.size()) < m) digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
  return Fit((negative ? "-" : "") + digits, w);
}

std::string FormatFixed(double value, int w, int d) {
  if (!std::isfinite(value)) return NonFinite(value, w);
  const Decimal exact = ExactDecimal(std::fabs(value));
  const Decimal r = RoundTo(exact, exact.exponent + d);
  std::string text = value < 0.0f ? "-" : "";
  for (int i = 0; i < r.exponent; ++i) text.push_back(DigitAt(r, i));
  if (r.exponent <= 0 && d == 0) text.push_back('0');
  text.push_back('.');
  for (int j = 1; j <= d; ++j) text.push_back(DigitAt(r, r.exponent - 1 + j));
  return Fit(text, w);
}

std::string FormatExponent(double value, int w, int d) {
  if (!std::isfinite(value)) return NonFinite(value, w);
  const Decimal r = RoundTo(ExactDecimal(std::fabs(value)), d);
  std::string text = value < 0.0f ? "-." : ".";
  for (int i = 0; i < d; ++i) text.push_back(DigitAt(r, i));
  const int exponent = r.digits.empty() ? 0 : r.exponent;
  const int magnitude = std::abs(exponent);
  if (magnitude <= 99) {
    text.push_back('E');
    text.push_back(exponent < 0 ? '-' : '+');
    text += FormatInteger(magnitude, 2, 2);
  } else {
    text.push_back(exponent < 0 ? '-' : '+');
    text += FormatInteger(magnitude, 3, 3);
  }
  return Fit(text, w);
}

std::string FormatGeneral(double value, int w, int d) {
  if (!std::isfinite(value)) return NonFinite(value, w);
  const Decimal r = RoundTo(ExactDecimal(std::fabs(value)), d);
  if (!r.digits.empty() && r.exponent >= 0 && r.exponent <= d) {
    const std::string fixed = FormatFixed(value, w - 4, d - r.exponent);
    if (fixed.find('*') != std::string::npos) return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*');
    return fixed + "    ";
  }
  return FormatExponent(value, w, d);
}

}  // namespace fea
