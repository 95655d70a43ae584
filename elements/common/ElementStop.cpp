#include "elements/common/ElementStop.hpp"

#include "core/base/Stop.hpp"

namespace fea {

void StopForElement(LineSink& screen, std::string_view text, std::int32_t element) {
  screen.empty();
  screen.write(Line(' ').blanks(1).text(text).blanks(1).integer(element, 4));
  StopRun();
}

void StopForElement(const SharedRecords& shared, std::string_view text) {
  StopForElement(*shared.screen, text, shared.currentElement.number);
}

}  // namespace fea
