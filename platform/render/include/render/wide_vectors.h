// SPDX-License-Identifier: MIT
#pragma once
// Marks a pixel loop to be compiled twice, for AVX2 and for the baseline
// instruction set, with the choice made once at program start. The loops are
// integer arithmetic and correctly rounded float steps (no fused
// multiply-add), so both versions give the same pixels.
//
// Not under ThreadSanitizer: the choice is made by a resolver the dynamic
// loader runs before the sanitizer's runtime is up, and gcc instruments that
// resolver like any other function, so the program dies before main. The
// race checks need only the baseline loop. A Windows program has no such
// resolver at all (the choice is an ELF feature): it runs the baseline loop.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_THREAD__) && !defined(_WIN32)
#define OV_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define OV_WIDE_VECTORS
#endif
