#ifndef CQUOTE_PROCESSOR_FEATURES_H
#define CQUOTE_PROCESSOR_FEATURES_H

// The processor's own account of what it can do, for the run-time choices
// of code for one instruction set (the block encoders, SHA-256's
// compression). x86-64 only: include it where the build targets x86-64.
// (Not named cpuid.h, which would hide the compiler's own on this folder's
// include path.)

#include <array>
#include <cstdint>

#if defined(__GNUC__) || defined(__clang__)
#include <cpuid.h>
#else
#include <intrin.h>
#endif

// CPUID's registers EAX, EBX, ECX and EDX for `leaf` (subleaf 0), or all
// zero where the processor has no such leaf, so that every feature bit of
// a leaf it lacks reads as absent.
inline std::array<std::uint32_t, 4> cpuid_registers(unsigned leaf) {
#if defined(__GNUC__) || defined(__clang__)
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    if (__get_cpuid_count(leaf, 0, &a, &b, &c, &d) == 0) {
        return {};
    }
    return {a, b, c, d};
#else
    std::array<int, 4> registers{};
    __cpuid(registers.data(), 0);
    if (static_cast<unsigned>(registers[0]) < leaf) {
        return {};
    }
    __cpuidex(registers.data(), static_cast<int>(leaf), 0);
    return {static_cast<std::uint32_t>(registers[0]), static_cast<std::uint32_t>(registers[1]),
            static_cast<std::uint32_t>(registers[2]), static_cast<std::uint32_t>(registers[3])};
#endif
}

#endif
