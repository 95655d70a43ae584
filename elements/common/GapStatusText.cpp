/*
 * Turns a gap status code into listing text, keeping unrecognised codes visible.
 */
#include "elements/common/GapStatusText.hpp"

#include "core/run/NumberFormat.hpp"

namespace fea {

std::string GapStatusText(std::int32_t status) {
  if (status == 1) return " OPEN ";
  if (status == 2) return "CLOSED";
  return "UNKN" + FormatInteger(status, 2);
}

}  // namespace fea
