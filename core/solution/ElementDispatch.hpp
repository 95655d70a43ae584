#pragma once
// What both dispatchers share: the type check with its listing line and the
// clearing of the element arrays.
#include "core/model/ElementTypes.hpp"
#include "core/solution/ElementInterface.hpp"

namespace fea {

// The range of the program's table that holds the current element's type;
// stops the run with the element-type error line for a type the table
// refuses.
const ElementTypeRange& CheckElementType(const SharedRecords& shared, const ElementTypeTable& types);
// For codes of 3 and above: ElementVector(1..nst) and ElementMatrix = 0.0.
void ClearElementArrays(ElementArguments& a);

}  // namespace fea
