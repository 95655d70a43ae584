#include "core/model/ElementTypes.hpp"

#include <algorithm>

namespace fea {

ElementTypeTable::ElementTypeTable(std::initializer_list<ElementTypeRange> ranges) : ranges_(ranges) {
  std::int32_t largest = 0;
  for (const ElementTypeRange& range : ranges_) largest = std::max(largest, range.last);
  rangeOfType_.assign(static_cast<std::size_t>(largest) + 1, -1);
  for (std::size_t k = 0; k < ranges_.size(); ++k) {
    for (std::int32_t type = ranges_[k].first; type <= ranges_[k].last; ++type) {
      rangeOfType_[static_cast<std::size_t>(type)] = static_cast<std::int32_t>(k);
    }
  }
}

}  // namespace fea
