#include "core/solution/ElementDispatch.hpp"

#include "core/base/Stop.hpp"

namespace fea {

const ElementTypeRange& CheckElementType(const SharedRecords& shared, const ElementTypeTable& types) {
  const std::int32_t type = shared.currentElement.type;
  if (const ElementTypeRange* range = types.find(type)) return *range;
  shared.listing->write(Line(' ').blanks(4).text("** ERROR ** ELEM TYPE NO.").integer(type, 3).text("ENCOUNTERED"));
  StopRun();
}

void ClearElementArrays(ElementArguments& a) {
  // The loop reuses these arrays, so without clearing an element would inherit the previous one's
  // entries.
  if (a.operation < 3) return;
  for (int i = 1; i <= a.nst; ++i) a.elementVector(i) = FEA_R(0.0);
  for (int j = 1; j <= a.nst; ++j) {
    for (int i = 1; i <= a.nst; ++i) a.elementMatrix(i, j) = FEA_R(0.0);
  }
}

}  // namespace fea
