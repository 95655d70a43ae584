// The baseline kernel: the solver for every processor of the architecture,
// blocks of eight rows with SSE2 sums on x86-64 (one term at a time
// elsewhere).
#include <cstdint>

#include "core/solution/profile/ProfileDriver.hpp"
#include "core/solution/profile/ProfileKernels.hpp"

namespace fea::profile {

namespace {

template <typename T>
[[gnu::noinline]] void SolveBaselineBody(T* a, T* b, const std::int32_t* P, std::int32_t neq, bool factor, bool solve,
                                         T& strainEnergyIncrement) {
  SolveWith<BaselineKernel>(a, b, P, neq, factor, solve, strainEnergyIncrement);
}

}  // namespace

template <typename T>
void SolveBaseline(ProfileStep step, T* a, T* b, const std::int32_t* P, std::int32_t neq, T& strainEnergyIncrement) {
  SolveBaselineBody(a, b, P, neq, Factors(step), Solves(step), strainEnergyIncrement);
}

template void SolveBaseline<float>(ProfileStep, float*, float*, const std::int32_t*, std::int32_t, float&);
template void SolveBaseline<double>(ProfileStep, double*, double*, const std::int32_t*, std::int32_t, double&);

}  // namespace fea::profile
