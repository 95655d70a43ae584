#pragma once
// Solution of the symmetric system K x = b with K in column-profile storage,
// factored in place as U^T D U and solved in place.
//
// The steps are the same for every kernel (profile/ProfileDriver.hpp); the
// kernels (profile/ProfileKernel*.cpp) differ in the vector code of the
// sums, and this file's entries choose the widest one the processor runs.
#include <cstdint>

#include "core/model/WorkingArea.hpp"

namespace fea {

// Sum of u(i) * v(i), i = 1..n, the running sum rounded to the real type
// after every term; 0.0 when n < 1. u and v point at the first terms.
Real DotProduct(const Word* u, const Word* v, std::int32_t n);

// What one call of the solver does: factor a in place (b is left alone),
// solve in place of b with the factors already in a, or both in turn.
enum class ProfileStep { Factor, Solve, FactorAndSolve };

// a: the profile matrix (ProfilePointers(neq) words); b: the right-hand side
// (neq words), replaced by the solution when solving; P: ProfilePointers.
// Sets strainEnergyIncrement (0.0 unless solving).
void RunProfileSolver(ProfileStep step, RealArray a, RealArray b, IntArray P, std::int32_t neq,
                      Real& strainEnergyIncrement);

// The same solver on plain arrays of either precision, entry 1 of each at
// index 0: a(k) is a[k - 1], b(i) is b[i - 1], P(j) is P[j - 1]. Every
// product and every partial sum is rounded to T, each dot product's terms
// are added in their order, so the results are those of the one-term-at-a-
// time loop, bit for bit. Instantiated for float and double.
template <typename T>
void RunProfileSolver(ProfileStep step, T* a, T* b, const std::int32_t* P, std::int32_t neq, T& strainEnergyIncrement);

// The vector code that runs the solver's sums side by side. Every kernel
// performs the same roundings in the same order, so all give the same bits;
// they differ only in how many sums advance per instruction. kBaseline runs
// on every processor of the build's architecture (SSE2 on x86-64); kAvx2
// needs a processor with AVX2, kAvx512 one with AVX2 and AVX-512 F, VL, BW
// and DQ.
enum class SolverKernel { kBaseline, kAvx2, kAvx512 };

// Whether this processor can run the kernel.
bool SolverKernelSupported(SolverKernel kernel);

// The widest kernel this processor runs: the one the solver entries without
// a kernel use.
SolverKernel FastestSolverKernel();

// The solver on plain arrays with the kernel chosen by the caller (which must
// be supported), so that each one can be held against the others.
template <typename T>
void RunProfileSolver(ProfileStep step, T* a, T* b, const std::int32_t* P, std::int32_t neq, T& strainEnergyIncrement,
                      SolverKernel kernel);

extern template void RunProfileSolver<float>(ProfileStep, float*, float*, const std::int32_t*, std::int32_t, float&);
extern template void RunProfileSolver<double>(ProfileStep, double*, double*, const std::int32_t*, std::int32_t,
                                              double&);
extern template void RunProfileSolver<float>(ProfileStep, float*, float*, const std::int32_t*, std::int32_t, float&,
                                             SolverKernel);
extern template void RunProfileSolver<double>(ProfileStep, double*, double*, const std::int32_t*, std::int32_t,
                                              double&, SolverKernel);

}  // namespace fea
