/*
 * Appends the identifying columns to a caller's line and returns it for chaining.
 */
#include "elements/common/ResultLines.hpp"

namespace fea {

Line& ElementIdentity(Line& line, const CurrentElement& e) {
  return line.integer(e.number, 4).blanks(3).integer(e.material, 4).blanks(3).integer(e.propertySet, 4).blanks(3).integer(e.type, 4);
}

}  // namespace fea
