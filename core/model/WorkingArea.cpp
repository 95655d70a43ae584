/*
 * Allocates the pool as zeroed memory, gives it back, and clears runs of words in it by their
 * 1-based position.
 */
#include "core/model/WorkingArea.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

#if defined(FEA_CHECKED_ARRAYS)
#include <cstdio>
#include <cstdlib>
#endif

namespace fea {

WorkingArea::WorkingArea(int limit)
    : limit_(limit), words_(static_cast<Word*>(std::calloc(static_cast<std::size_t>(limit) + 1, sizeof(Word)))) {
  if (!words_) throw std::bad_alloc();
}

// Memory from calloc has to go back through free, so the default delete[] would be wrong here.
void WorkingArea::Release::operator()(Word* words) const { std::free(words); }

#if defined(FEA_CHECKED_ARRAYS)
void ReportEntryOutsideView(long offset, long extent, long rows) {
  std::fprintf(stderr, "fatal: entry at word offset %ld of a view of %ld words (%ld rows) is outside the view\n", offset,
               extent, rows);
  std::abort();
}
#endif

// count words: all-zero bits are the real 0.0 in either precision.
void WorkingArea::ClearReals(int base, int count) {
  // The test also keeps a negative count from turning into a huge unsigned size.
  if (count > 0) std::memset(static_cast<void*>(at(base)), 0, static_cast<std::size_t>(count) * sizeof(Word));
}

void WorkingArea::ClearIntegers(int base, int count) {
  for (int k = 0; k < count; ++k) at(base + k)->i = 0;
}

}  // namespace fea
