#pragma once
// The one storage pool of a run: words at positions 1..limit, each holding a
// 32-bit integer or a single-precision real; arrays in it are 1-based and
// column-major views.
#include <cstdint>
#include <memory>

namespace fea {

union Word {
  std::int32_t i;
  float r;
};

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

// A 1-based, column-major view of words: entry (i, j) lives in word
// base + (j - 1) * rows + (i - 1). The extent (words spanned) is checked only
// in builds with FEA_CHECKED_ARRAYS; a view made without one is unbounded.
template <typename T, T Word::*Member>
class WordArray {
 public:
  static constexpr long kUnbounded = 0x7fffffffffffffffL;
  WordArray() = default;
  WordArray(Word* base, int rows, long extent = kUnbounded) : base_(base), rows_(rows), extent_(extent) {}
  T& operator()(int i) const {
    const long k = static_cast<long>(i) - 1;
    FEA_CHECK_ENTRY(k, 0L);
    return base_[k].*Member;
  }
  T& operator()(int i, int j) const {
    const long k = static_cast<long>(j - 1) * rows_ + (i - 1);
    FEA_CHECK_ENTRY(k, static_cast<long>(i) - 1);
    return base_[k].*Member;
  }
  Word* words() const { return base_; }
  int rows() const { return rows_; }
  long extent() const { return extent_; }
  // The column j as a view of its own, one column long.
  WordArray column(int j) const {
    const long k = static_cast<long>(j - 1) * rows_;
    if (rows_ > 0) FEA_CHECK_ENTRY(k + rows_ - 1, 0L);
    return WordArray(base_ + k, rows_, extent_ == kUnbounded ? kUnbounded : rows_);
  }

 private:
  Word* base_ = nullptr;
  int rows_ = 1;
  long extent_ = kUnbounded;
};

#undef FEA_CHECK_ENTRY

using RealArray = WordArray<float, &Word::r>;
using IntArray = WordArray<std::int32_t, &Word::i>;

class WorkingArea {
 public:
  explicit WorkingArea(int limit);
  int limit() const { return limit_; }
  Word* at(int position) { return &words_[static_cast<std::size_t>(position) - 1]; }
  // Views from a base: `extent` words when given, else up to the end of the pool.
  RealArray reals(int base, int rows = 1, long extent = -1) { return RealArray(at(base), rows, Extent(base, extent)); }
  IntArray integers(int base, int rows = 1, long extent = -1) { return IntArray(at(base), rows, Extent(base, extent)); }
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
