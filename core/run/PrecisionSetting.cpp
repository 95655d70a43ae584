/*
 * Turns an environment variable into a Precision, falling back to Single when it is unset or
 * empty.
 */
#include "core/run/PrecisionSetting.hpp"

#include <cstdlib>
#include <ostream>
#include <string_view>

namespace fea {

bool ParsePrecision(const char* text, Precision& precision, std::ostream& err) {
  // Assigned before the checks: a refused text such as "Double" returns false but still leaves
  // Single here.
  precision = Precision::Single;
  const std::string_view value = text == nullptr ? std::string_view() : std::string_view(text);
  if (value.empty() || value == "single") return true;
  if (value == "double") {
    precision = Precision::Double;
    return true;
  }
  err << kPrecisionSettingName << "=" << value << " is refused: the precision must be single or double\n";
  return false;
}

bool ResolvePrecision(Precision& precision, std::ostream& err) {
  return ParsePrecision(std::getenv(kPrecisionSettingName), precision, err);
}

}  // namespace fea
