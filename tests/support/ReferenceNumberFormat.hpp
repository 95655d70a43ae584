#pragma once
// The number forms as first built, kept as the reference that the tests and
// the benchmark hold the program's forms against.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/base/NumberFormat.hpp"

namespace fea::test {

// The exact decimal expansion by snprintf, rounded half away from zero on its digits, the
// general form converting twice. For float the expansion has 121 significant
// digits (every float's expansion has fewer), as the program had it; for
// double 801, which hold any double's expansion (at most 767 digits).

inline std::string ReferenceFit(const std::string& text, int w) {
  if (w <= 0) return std::string();
  if (static_cast<int>(text.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

inline std::string ReferenceFormatInteger(long long value, int w, int m) {
  const bool negative = value < 0;
  unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(magnitude);
  if (static_cast<int>(digits.size()) < m) digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
  return ReferenceFit((negative ? "-" : "") + digits, w);
}

struct ReferenceDecimal {
  std::string digits;
  int exponent = 0;
};

template <typename Real>
ReferenceDecimal ReferenceExactDecimal(Real magnitude) {
  ReferenceDecimal d;
  if (magnitude == Real(0)) return d;
  char buffer[1000];
  std::snprintf(buffer, sizeof buffer, sizeof(Real) == sizeof(float) ? "%.120e" : "%.800e", static_cast<double>(magnitude));
  std::string text(buffer);
  const std::size_t e = text.find('e');
  d.digits.push_back(text[0]);
  d.digits.append(text.substr(2, e - 2));
  d.exponent = std::atoi(text.c_str() + e + 1) + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

inline ReferenceDecimal ReferenceRoundTo(const ReferenceDecimal& d, int keep) {
  ReferenceDecimal r;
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

inline char ReferenceDigitAt(const ReferenceDecimal& d, int index) {
  return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)] : '0';
}

template <typename Real>
std::string ReferenceNonFinite(Real value, int w) {
  if (std::isnan(value)) return ReferenceFit("NaN", w);
  const char* name = w >= 9 ? "Infinity" : "Inf";
  return ReferenceFit(std::string(value < 0 ? "-" : "+") + name, w);
}

template <typename Real>
std::string ReferenceFormatFixed(Real value, int w, int d) {
  if (!std::isfinite(value)) return ReferenceNonFinite(value, w);
  const ReferenceDecimal exact = ReferenceExactDecimal(std::fabs(value));
  const ReferenceDecimal r = ReferenceRoundTo(exact, exact.exponent + d);
  std::string text = value < Real(0) ? "-" : "";
  for (int i = 0; i < r.exponent; ++i) text.push_back(ReferenceDigitAt(r, i));
  if (r.exponent <= 0 && d == 0) text.push_back('0');
  text.push_back('.');
  for (int j = 1; j <= d; ++j) text.push_back(ReferenceDigitAt(r, r.exponent - 1 + j));
  return ReferenceFit(text, w);
}

template <typename Real>
std::string ReferenceFormatExponent(Real value, int w, int d) {
  if (!std::isfinite(value)) return ReferenceNonFinite(value, w);
  const ReferenceDecimal r = ReferenceRoundTo(ReferenceExactDecimal(std::fabs(value)), d);
  std::string text = value < Real(0) ? "-." : ".";
  for (int i = 0; i < d; ++i) text.push_back(ReferenceDigitAt(r, i));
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
  return ReferenceFit(text, w);
}

template <typename Real>
std::string ReferenceFormatGeneral(Real value, int w, int d) {
  if (!std::isfinite(value)) return ReferenceNonFinite(value, w);
  const ReferenceDecimal r = ReferenceRoundTo(ReferenceExactDecimal(std::fabs(value)), d);
  if (!r.digits.empty() && r.exponent >= 0 && r.exponent <= d) {
    const std::string fixed = ReferenceFormatFixed(value, w - 4, d - r.exponent);
    if (fixed.find('*') != std::string::npos) return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*');
    return fixed + "    ";
  }
  return ReferenceFormatExponent(value, w, d);
}

}  // namespace fea::test
