#pragma once
// The stop of an element routine that meets input it cannot handle.
#include <cstdint>
#include <string_view>

#include "core/base/LineRecords.hpp"
#include "core/solution/ElementInterface.hpp"

namespace fea {

// Writes to the screen one empty record and the message naming the element,
// in the form of the Jacobian message (a blank, the text, a blank and the
// element number in four columns), then stops the run.
[[noreturn]] void StopForElement(LineSink& screen, std::string_view text, std::int32_t element);
// The same for the element being processed.
[[noreturn]] void StopForElement(const SharedRecords& shared, std::string_view text);

}  // namespace fea
