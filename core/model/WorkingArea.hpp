#pragma once
// The one storage pool of a run: words at positions 1..limit, each holding a
// 32-bit integer or a single-precision real; arrays in it are 1-based and
// column-major views.
#include <cstdint>
#include <vector>

namespace fea {

union Word {
  std::int32_t i;
  float r;
};

// A 1-based, column-major view of reals: entry (i, j) lives in word
// base + (j - 1) * rows + (i - 1).
class RealArray {
 public:
  RealArray() = default;
  RealArray(Word* base, int rows) : base_(base), rows_(rows) {}
  float& operator()(int i) const { return base_[i - 1].r; }
  float& operator()(int i, int j) const { return base_[static_cast<long>(j - 1) * rows_ + (i - 1)].r; }
  Word* words() const { return base_; }
  int rows() const { return rows_; }
  // The column j as a view of its own.
  RealArray column(int j) const { return RealArray(base_ + static_cast<long>(j - 1) * rows_, rows_); }

 private:
  Word* base_ = nullptr;
  int rows_ = 1;
};

class IntArray {
 public:
  IntArray() = default;
  IntArray(Word* base, int rows) : base_(base), rows_(rows) {}
  std::int32_t& operator()(int i) const { return base_[i - 1].i; }
  std::int32_t& operator()(int i, int j) const { return base_[static_cast<long>(j - 1) * rows_ + (i - 1)].i; }
  Word* words() const { return base_; }
  int rows() const { return rows_; }
  IntArray column(int j) const { return IntArray(base_ + static_cast<long>(j - 1) * rows_, rows_); }

 private:
  Word* base_ = nullptr;
  int rows_ = 1;
};

class WorkingArea {
 public:
  explicit WorkingArea(int limit) : limit_(limit), words_(static_cast<std::size_t>(limit) + 1) {}
  int limit() const { return limit_; }
  Word* at(int position) { return &words_[static_cast<std::size_t>(position) - 1]; }
  RealArray reals(int base, int rows = 1) { return RealArray(at(base), rows); }
  IntArray integers(int base, int rows = 1) { return IntArray(at(base), rows); }
  void ClearReals(int base, int count);
  void ClearIntegers(int base, int count);

 private:
  int limit_;
  std::vector<Word> words_;  // one spare word behind the limit
};

}  // namespace fea
