#pragma once
// What the solver's kernels are built for. The library targets the plain
// architecture (SSE2 on x86-64); each wider kernel's functions carry the
// target attribute of its instruction set, so that the rest of every file
// (and every inline function of a header it includes) stays code that any
// processor of the architecture runs, and a kernel is only entered once the
// processor has been asked whether it runs it.
//
// The rule that keeps the kernels whole: a function with a target attribute
// is `inline` (inlined where the caller has the same target), a helper
// without one is FEA_INLINE (always inlined, so that it becomes code of the
// kernel it is inlined into), and every kernel's entry is flattened. A wide
// vector never passes by value through a function without the target
// attribute: that would change how the vector is passed, which GCC reports.
// The helpers of the kernel headers are internal to each file that includes
// them (an anonymous namespace): every kernel's file compiles its own copy
// into its entry, exactly as if they were written in that file, and no copy
// built for one instruction set can stand in for another's.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// GCC 12's AVX-512 intrinsics pass a deliberately undefined vector to the
// builtins they wrap, which its own uninitialised-use check then reports
// inside the header once inlined; the values are never read.
#if defined(__clang__)
#include <immintrin.h>
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif
// The AVX2 and AVX-512 kernels are built beside the baseline, one chosen at
// run time.
#define FEA_WIDE_KERNELS 1
#define FEA_AVX2 __attribute__((target("avx2")))
#define FEA_AVX512 __attribute__((target("avx2,avx512f,avx512vl,avx512bw,avx512dq")))
#endif

// The solver body is built once for each kernel, inlined whole into that
// kernel's entry, so that the wide kernel's column loop, diagonal and row
// finishing are compiled for the same instruction set as its sums (a sum
// called out of line pays most on the short columns of a narrow band).
#define FEA_INLINE __attribute__((always_inline)) inline
