// The AVX2 kernel: 256-bit block sums, sixteen rows a block in single
// precision and eight in double; the whole solver built for AVX2.
#include <cstddef>
#include <cstdint>

#include "core/solution/profile/BlockSumsAvx2.hpp"
#include "core/solution/profile/ProfileDriver.hpp"
#include "core/solution/profile/ProfileKernels.hpp"

#if defined(FEA_WIDE_KERNELS)
namespace fea::profile {
namespace {

// Blocks of sixteen rows of floats (two chains of vector adds side by side:
// with eight the adder waits on one chain) or eight of doubles (two chains
// of four); a block of fewer than eight rows takes the scalar sums.
struct Avx2Kernel : BlockReduction {
  template <typename T>
  static constexpr int kBlockRows = sizeof(T) == 4 ? 16 : 8;

  template <int B, typename T>
  FEA_INLINE static void LeadingSums(T (&sum)[B], const T* x, std::ptrdiff_t ox, const T* c,
                                     const std::int32_t (&oc)[B], const std::int32_t (&s)[B], std::int32_t first,
                                     std::int32_t common, std::int32_t i0) {
    if constexpr (B % 8 == 0) {
      LeadingSumsAvx2<B>(sum, x, ox, c, oc, s, first, common, i0);
      return;
    }
    profile::LeadingSums<B>(sum, x, ox, c, oc, s, first, common, i0);
  }
};

template <typename T>
[[gnu::noinline, gnu::flatten]] FEA_AVX2 void SolveAvx2Body(T* a, T* b, const std::int32_t* P, std::int32_t neq,
                                                            bool factor, bool solve, T& strainEnergyIncrement) {
  SolveWith<Avx2Kernel>(a, b, P, neq, factor, solve, strainEnergyIncrement);
}

}  // namespace

template <typename T>
void SolveAvx2(ProfileStep step, T* a, T* b, const std::int32_t* P, std::int32_t neq, T& strainEnergyIncrement) {
  SolveAvx2Body(a, b, P, neq, Factors(step), Solves(step), strainEnergyIncrement);
}

template void SolveAvx2<float>(ProfileStep, float*, float*, const std::int32_t*, std::int32_t, float&);
template void SolveAvx2<double>(ProfileStep, double*, double*, const std::int32_t*, std::int32_t, double&);

}  // namespace fea::profile
#endif
