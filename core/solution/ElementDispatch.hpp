#pragma once
// What both dispatchers share: the type check with its listing line and the
// clearing of the element arrays.
#include "core/solution/ElementInterface.hpp"

namespace fea {

// Stops the run with the element-type error line when the type lies outside 1..100.
void CheckElementType(const SharedRecords& shared);
// For codes of 3 and above: ElementVector(1..nst) and ElementMatrix = 0.0.
void ClearElementArrays(ElementArguments& a);

}  // namespace fea
