#pragma once
// The one storage pool of a run: words at positions 1..limit, each holding a
// 32-bit integer or a single-precision real (a double-precision real takes
// two words); arrays in it are 1-based and column-major views.
#include <cstdint>
#include <memory>

#include "core/base/Real.hpp"

namespace fea {

union Word {
  std::int32_t i;
  float r;  // a single-precision real; a double takes two words
};
static_assert(sizeof(Word) == 4);

// Builds with FEA_CHECKED_ARRAYS (the sanitizer and fuzzer builds) give every
// view the number of words it spans and stop the process on an entry outside
// it, so that a model cannot make one table write into the next without the
// tests noticing: the address sanitizer sees only the ends of the pool.
#if defined(FEA_CHECKED_ARRAYS)
[[noreturn]] void ReportEntryOutsideView(long offset, long extent, long rows);
#define FEA_CHECK_ENTRY(offset, row)                                                      \
  do {                                                                                    \
    if ((offset) < 0 || (offset) >= extent_ || (row) < 0 || (row) >= rows_) ReportEntryOutsideView(offset, extent_, rows_); \
  } while (false)
#else
#define FEA_CHECK_ENTRY(offset, row) \
  do {                               \
  } while (false)
#endif

// The first of the entries of type T that start at a word: an integer takes
// one word, a real kWordsPerReal words. A double-precision real is read
// through a pointer of its own type: it spans two words and is aligned to
// them (every real array starts at an odd position of the 8-byte aligned
// pool), and the double-precision libraries are built without type-based
// alias analysis, since the pool's words are typed by their use.
template <typename T>
T* EntriesAt(Word* w);
template <>
inline std::int32_t* EntriesAt<std::int32_t>(Word* w) {
  return w == nullptr ? nullptr : &w->i;
}
template <>
inline Real* EntriesAt<Real>(Word* w) {
#if defined(FEA_DOUBLE_PRECISION)
  return reinterpret_cast<Real*>(w);
#else
  return w == nullptr ? nullptr : &w->r;
#endif
}
inline const Real* RealsAt(const Word* w) { return EntriesAt<Real>(const_cast<Word*>(w)); }

// A 1-based, column-major view of entries: entry (i, j) lives at entry
// (j - 1) * rows + (i - 1) from the base. The extent (entries spanned) is
// checked only in builds with FEA_CHECKED_ARRAYS; a view made without one is
// unbounded.
template <typename T>
class WordArray {
 public:
  static constexpr long kUnbounded = 0x7fffffffffffffffL;
  WordArray() = default;
  WordArray(Word* base, int rows, long extent = kUnbounded) : base_(EntriesAt<T>(base)), rows_(rows), extent_(extent) {}
  WordArray(T* entries, int rows, long extent = kUnbounded) : base_(entries), rows_(rows), extent_(extent) {}
  T& operator()(int i) const {
    const long k = static_cast<long>(i) - 1;
    FEA_CHECK_ENTRY(k, 0L);
    return base_[k];
  }
  T& operator()(int i, int j) const {
    const long k = static_cast<long>(j - 1) * rows_ + (i - 1);
    FEA_CHECK_ENTRY(k, static_cast<long>(i) - 1);
    return base_[k];
  }
  T* data() const { return base_; }
  Word* words() const { return reinterpret_cast<Word*>(base_); }
  int rows() const { return rows_; }
  long extent() const { return extent_; }
  // The column j as a view of its own, one column long.
  WordArray column(int j) const {
    const long k = static_cast<long>(j - 1) * rows_;
    if (rows_ > 0) FEA_CHECK_ENTRY(k + rows_ - 1, 0L);
    return WordArray(base_ + k, rows_, extent_ == kUnbounded ? kUnbounded : rows_);
  }

 private:
  T* base_ = nullptr;
  int rows_ = 1;
  long extent_ = kUnbounded;
};

#undef FEA_CHECK_ENTRY

using RealArray = WordArray<Real>;
using IntArray = WordArray<std::int32_t>;

class WorkingArea {
 public:
  explicit WorkingArea(int limit);
  int limit() const { return limit_; }
  Word* at(int position) { return &words_[static_cast<std::size_t>(position) - 1]; }
  // Views from a base: `extent` words when given, else up to the end of the pool.
  RealArray reals(int base, int rows = 1, long extent = -1) {
    return RealArray(at(base), rows, Extent(base, extent) / kWordsPerReal);
  }
  IntArray integers(int base, int rows = 1, long extent = -1) { return IntArray(at(base), rows, Extent(base, extent)); }
  // Both clear `count` words from the base.
  void ClearReals(int base, int count);
  void ClearIntegers(int base, int count);

 private:
  long Extent(int base, long extent) const { return extent >= 0 ? extent : static_cast<long>(limit_) - base + 1; }

  struct Release {
    void operator()(Word* words) const;
  };

  int limit_;
  // Zeroed storage from the system, so that a large pool costs only the
  // pages a model touches; one spare word behind the limit.
  std::unique_ptr<Word[], Release> words_;
};

}  // namespace fea
