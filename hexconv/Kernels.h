#pragma once
// The kernels the hex conversions run in, one name each: a portable one, and vector ones for the
// machines that have their instructions, asked for at run time (the program is built for every
// x86-64). No Qt here.

#include <array>
#include <optional>
#include <string_view>

namespace quarnel {

enum class Kernel {
  Portable,  // plain C++, a table lookup per byte
  Sse2,      // sixteen bytes at a time; part of every x86-64
  Avx2,      // thirty-two at a time, where the processor has AVX2
};

inline constexpr std::array<Kernel, 3> AllKernels = {Kernel::Portable, Kernel::Sse2, Kernel::Avx2};

// The kernel's name, as QUARNEL_KERNEL takes it and as tests and benchmarks print it.
std::string_view KernelName(Kernel kernel);
std::optional<Kernel> KernelNamed(std::string_view name);

// Whether this build has the kernel and this processor can run it.
bool KernelAvailable(Kernel kernel);

// The kernel the conversions use: the fastest available, or the one QUARNEL_KERNEL names (for
// comparing them on one machine). A name this machine cannot run gives the fastest available kernel
// below it, so that the program runs anywhere; KernelName of the result says which ran.
Kernel ChosenKernel();

// The fastest available at or below kernel.
Kernel AvailableKernelUpTo(Kernel kernel);

}  // namespace quarnel
