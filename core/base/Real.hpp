#pragma once
// The one real type of the computation. The program is built in single
// precision, and the core and element libraries are built a second time with
// FEA_DOUBLE_PRECISION (under a namespace of their own) for runs that ask
// for double precision.
//
// FEA_R(x) writes a real literal of that type. In single precision it is the
// float literal as written (0.1f), never a double literal rounded to float:
// the two can differ, and the single-precision results must not change.
#if defined(FEA_DOUBLE_PRECISION)
#define FEA_R(x) x
#else
#define FEA_R(x) x##f
#endif

namespace fea {

#if defined(FEA_DOUBLE_PRECISION)
using Real = double;
#else
using Real = float;
#endif

// Words of the working area taken by one real.
inline constexpr int kWordsPerReal = static_cast<int>(sizeof(Real) / 4);

// The precision's name as the setting writes it.
inline constexpr const char* kPrecisionName = kWordsPerReal == 1 ? "single" : "double";

}  // namespace fea
