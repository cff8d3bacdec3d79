// The run-time choice of block encoder, for each encoding: AVX2 where the processor has it,
// otherwise SSE2 (the x86-64 baseline, or the portable encoder elsewhere).
// The encoders themselves are in block_encoder_portable.cpp,
// block_encoder_sse2.cpp and block_encoder_avx2.cpp.

#include "block_encoder.h"

#include <array>
#include <cstdint>

#include "block_encoder_kernel.h"

#if CQUOTE_HAVE_AVX2

#include "processor_features.h"

bool has_avx2_encoder() {
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("popcnt");
#else
    // CPUID leaf 7 gives AVX2 (EBX bit 5) and BMI1 (EBX bit 3), leaf 1
    // POPCNT (ECX bit 23) and whether the operating system saves the vector
    // registers (OSXSAVE, ECX bit 27), and XCR0 whether it saves their upper
    // halves (bits 1 and 2).
    const std::array<std::uint32_t, 4> leaf_1 = cpuid_registers(1);
    const std::array<std::uint32_t, 4> leaf_7 = cpuid_registers(7);
    return (leaf_1[2] & (1U << 23U)) != 0 && (leaf_1[2] & (1U << 27U)) != 0 &&
           (_xgetbv(0) & 6U) == 6U && (leaf_7[1] & (1U << 5U)) != 0 &&
           (leaf_7[1] & (1U << 3U)) != 0;
#endif
}

#else

bool has_avx2_encoder() { return false; }

#endif

std::size_t encode_block(char* in, std::size_t size, char* out) {
    // Checked once: under a hypervisor the check takes microseconds. The
    // initialisation of a local static is safe from several threads at once
    // and allocates nothing.
    static const block_encoder chosen = has_avx2_encoder() ? encode_block_avx2 : encode_block_sse2;
    return chosen(in, size, out);
}

std::size_t encode_ascii_block(char* in, std::size_t size, char* out) {
    static const block_encoder chosen =
        has_avx2_encoder() ? encode_ascii_block_avx2 : encode_ascii_block_sse2;
    return chosen(in, size, out);
}
