#include "core/solution/ProfileSolver.hpp"

#include "core/solution/profile/KernelTargets.hpp"
#include "core/solution/profile/ProfileKernels.hpp"
#if defined(FEA_WIDE_KERNELS) && __has_include(<sys/platform/x86.h>) && !defined(__clang__)
// The C library's record of the processor's features, read once by the
// loader: asking it costs no processor query at every program start (the
// compiler's own feature test brings in a start-up routine that asks the
// processor again, which a virtual machine traps). The header is C (its
// _Bool is taken by g++, not by clang++), so clang builds ask the compiler.
#include <sys/platform/x86.h>
#define FEA_LIBRARY_CPU_FEATURES 1
#endif

namespace fea {

// One accumulator, one term at a time, each product and each partial sum
// rounded to the real type: the result depends on the order of the terms,
// so the sum stays a single chain of dependent adds, in term order.
Real DotProduct(const Word* u, const Word* v, std::int32_t n) {
  const Real* x = RealsAt(u);
  const Real* y = RealsAt(v);
  Real sum = FEA_R(0.0);
  for (std::int32_t i = 0; i < n; ++i) sum = sum + x[i] * y[i];
  return sum;
}

#if defined(FEA_WIDE_KERNELS)
// Whether the processor, with the operating system's support of its
// registers, runs AVX2 and the AVX-512 subsets the wide kernel uses.
static bool ProcessorRunsAvx2() {
#if defined(FEA_LIBRARY_CPU_FEATURES)
  return CPU_FEATURE_ACTIVE(AVX2);
#else
  return __builtin_cpu_supports("avx2");
#endif
}

static bool ProcessorRunsAvx512() {
#if defined(FEA_LIBRARY_CPU_FEATURES)
  return CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(AVX512VL) && CPU_FEATURE_ACTIVE(AVX512BW) &&
         CPU_FEATURE_ACTIVE(AVX512DQ);
#else
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
#endif
}
#endif

bool SolverKernelSupported(SolverKernel kernel) {
  switch (kernel) {
    case SolverKernel::kBaseline:
      return true;
    case SolverKernel::kAvx2:
#if defined(FEA_WIDE_KERNELS)
      return ProcessorRunsAvx2();
#else
      return false;
#endif
    case SolverKernel::kAvx512:
#if defined(FEA_WIDE_KERNELS)
      return ProcessorRunsAvx2() && ProcessorRunsAvx512();
#else
      return false;
#endif
  }
  return false;
}

SolverKernel FastestSolverKernel() {
  static const SolverKernel fastest = SolverKernelSupported(SolverKernel::kAvx512) ? SolverKernel::kAvx512
                                      : SolverKernelSupported(SolverKernel::kAvx2) ? SolverKernel::kAvx2
                                                                                   : SolverKernel::kBaseline;
  return fastest;
}

template <typename T>
void RunProfileSolver(ProfileStep step, T* a, T* b, const std::int32_t* P, std::int32_t neq, T& strainEnergyIncrement,
                      SolverKernel kernel) {
#if defined(FEA_WIDE_KERNELS)
  if (kernel == SolverKernel::kAvx2) {
    profile::SolveAvx2(step, a, b, P, neq, strainEnergyIncrement);
    return;
  }
  if (kernel == SolverKernel::kAvx512) {
    profile::SolveAvx512(step, a, b, P, neq, strainEnergyIncrement);
    return;
  }
#endif
  profile::SolveBaseline(step, a, b, P, neq, strainEnergyIncrement);
}

template <typename T>
void RunProfileSolver(ProfileStep step, T* a, T* b, const std::int32_t* P, std::int32_t neq, T& strainEnergyIncrement) {
  RunProfileSolver(step, a, b, P, neq, strainEnergyIncrement, FastestSolverKernel());
}

template void RunProfileSolver<float>(ProfileStep, float*, float*, const std::int32_t*, std::int32_t, float&);
template void RunProfileSolver<double>(ProfileStep, double*, double*, const std::int32_t*, std::int32_t, double&);
template void RunProfileSolver<float>(ProfileStep, float*, float*, const std::int32_t*, std::int32_t, float&,
                                      SolverKernel);
template void RunProfileSolver<double>(ProfileStep, double*, double*, const std::int32_t*, std::int32_t, double&,
                                       SolverKernel);

void RunProfileSolver(ProfileStep step, RealArray a, RealArray b, IntArray P, std::int32_t neq,
                      Real& strainEnergyIncrement) {
  strainEnergyIncrement = FEA_R(0.0);
  if (neq < 1) return;
  RunProfileSolver(step, EntriesAt<Real>(a.words()), EntriesAt<Real>(b.words()), EntriesAt<std::int32_t>(P.words()),
                   neq, strainEnergyIncrement);
}

}  // namespace fea
