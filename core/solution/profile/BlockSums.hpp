#pragma once
// The sums of a block of rows: the inner work of both reductions of the
// factorisation pass, one term at a time (the form every kernel falls back
// to for blocks its vectors do not fit).
#include <cstddef>
#include <cstdint>

#include "core/solution/profile/KernelTargets.hpp"

namespace fea::profile {
namespace {  // a copy for each kernel's file (see KernelTargets.hpp)

// Both reductions of the factorisation pass have one shape. For rows
// i = i0, i0 + 1, ... in turn,
//
//   x(i) = x(i) - (x(s_i) c_i(s_i) + x(s_i + 1) c_i(s_i + 1) + ... + x(i - 1) c_i(i - 1)),
//
// the sum taken term by term from the top: in the reduction of column j,
// x is column j by rows and c_i column i; in the forward reduction, x is
// the right-hand side and c_i column i. The sum of row i + 1 has x(i) as its
// last term, so several consecutive rows can run their sums side by side
// over the terms above the first of them, each still a chain of its own in
// its own order, and add the terms of the rows just finished at the end: the
// processor then no longer waits for one add at a time, and every sum comes
// out bit for bit as the single loop gives it.
//
// The sums of a block's rows over the terms above the block, each from +0 in
// its own order: sum[r] = x(s[r]) c_r(s[r]) + ... + x(i0 - 1) c_r(i0 - 1),
// x(t) at x[ox + t] and c_r(t) at c[oc[r] + t], with s[r] <= i0 for every
// row, first and common the least and the greatest of them. Each row's
// first terms alone, then the terms all rows share, B chains side by side.
template <int B, typename T>
FEA_INLINE void LeadingSums(T (&sum)[B], const T* x, std::ptrdiff_t ox, const T* c, const std::int32_t (&oc)[B],
                 const std::int32_t (&s)[B], std::int32_t /*first*/, std::int32_t common, std::int32_t i0) {
  T acc[B];
  for (int r = 0; r < B; ++r) {
    T a = T(0);
    for (std::int32_t t = s[r]; t < common; ++t) a = a + x[ox + t] * c[oc[r] + t];
    acc[r] = a;
  }
  for (std::int32_t t = common; t < i0; ++t) {
    const T xt = x[ox + t];
    for (int r = 0; r < B; ++r) acc[r] = acc[r] + xt * c[oc[r] + t];
  }
  for (int r = 0; r < B; ++r) sum[r] = acc[r];
}

}  // namespace
}  // namespace fea::profile
