#pragma once
// The number forms of the listing and the screen. Every field is
// right-justified; a value that does not fit fills the field with asterisks.
// Reals are rounded half away from zero from their exact binary value; a
// single-precision value converts to double exactly, so the forms take
// doubles and print either precision.
//
// Each form appends its field of w positions to `out`, so that a line is
// assembled in place; the Format... forms return the field by itself.
#include <string>

namespace fea {

// Integer of width w with at least m digits (zero-filled to m digits).
void AppendInteger(std::string& out, long long value, int w, int m = 1);
// Fixed form w.d, rounded; no zero before the point when the magnitude is below 1.
void AppendFixed(std::string& out, double value, int w, int d);
// Exponent form w.d: optional minus, point, d digits, E, sign, two digits.
void AppendExponent(std::string& out, double value, int w, int d);
// General form w.d: fixed in w-4 positions plus 4 blanks when the value,
// rounded to d significant digits, is 0.x times 10^k with 0 <= k <= d;
// otherwise the exponent form. Zero takes the exponent branch.
void AppendGeneral(std::string& out, double value, int w, int d);

std::string FormatInteger(long long value, int w, int m = 1);
std::string FormatFixed(double value, int w, int d);
std::string FormatExponent(double value, int w, int d);
std::string FormatGeneral(double value, int w, int d);

}  // namespace fea
