#pragma once
// Pieces of the element result lines that several families share.
#include "core/base/LineRecords.hpp"
#include "core/solution/ElementInterface.hpp"

namespace fea {

// The element's number, material, property set and type, each in four
// columns with three blanks between them: the opening of most result lines.
Line& ElementIdentity(Line& line, const CurrentElement& element);
// The same, opening a line being built in place.
inline Line& ElementIdentity(Line&& line, const CurrentElement& element) { return ElementIdentity(line, element); }

}  // namespace fea
