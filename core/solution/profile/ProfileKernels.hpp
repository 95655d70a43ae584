#pragma once
// The entries of the solver's kernels, one file each (ProfileKernel*.cpp),
// each the whole solver (ProfileDriver.hpp) built with that kernel's sums
// and instruction set. ProfileSolver.cpp asks the processor which kernels it
// runs and calls one; a wide kernel's entry may only be called on a
// processor that runs it. Instantiated for float and double.
#include <cstdint>

#include "core/solution/ProfileSolver.hpp"
#include "core/solution/profile/KernelTargets.hpp"

namespace fea::profile {

template <typename T>
void SolveBaseline(ProfileStep step, T* a, T* b, const std::int32_t* P, std::int32_t neq, T& strainEnergyIncrement);

#if defined(FEA_WIDE_KERNELS)
// AVX2.
template <typename T>
void SolveAvx2(ProfileStep step, T* a, T* b, const std::int32_t* P, std::int32_t neq, T& strainEnergyIncrement);

// AVX2 and AVX-512 F, VL, BW and DQ.
template <typename T>
void SolveAvx512(ProfileStep step, T* a, T* b, const std::int32_t* P, std::int32_t neq, T& strainEnergyIncrement);
#endif

}  // namespace fea::profile
