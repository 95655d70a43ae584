#include "core/model/WorkingArea.hpp"

#if defined(FEA_CHECKED_ARRAYS)
#include <cstdio>
#include <cstdlib>
#endif

namespace fea {

#if defined(FEA_CHECKED_ARRAYS)
void ReportEntryOutsideView(long offset, long extent, long rows) {
  std::fprintf(stderr, "fatal: entry at word offset %ld of a view of %ld words (%ld rows) is outside the view\n", offset,
               extent, rows);
  std::abort();
}
#endif

void WorkingArea::ClearReals(int base, int count) {
  for (int k = 0; k < count; ++k) at(base + k)->r = 0.0f;
}

void WorkingArea::ClearIntegers(int base, int count) {
  for (int k = 0; k < count; ++k) at(base + k)->i = 0;
}

}  // namespace fea
