/*
 * Settles which kernel the conversions run in, by joining what the build compiled with what the
 * processor reports and stepping down from the kernel asked for to one that can run.
 */
#include "hexconv/Kernels.h"

#include <cstdlib>

namespace quarnel {

namespace {

// Indexed by the enumerator's value, so the order must stay that of Kernel.
constexpr std::array<std::string_view, 3> Names = {"portable", "sse2", "avx2"};

// The vector kernels are compiled where the compiler has their instructions (HexLines.cpp): SSE2 is
// part of every x86-64, AVX2 is asked of the processor.
#if defined(__SSE2__)
constexpr bool BuiltWithSse2 = true;
#else
constexpr bool BuiltWithSse2 = false;
#endif
#if defined(__SSE2__) && defined(__GNUC__) && defined(__x86_64__)
constexpr bool BuiltWithAvx2 = true;
bool ProcessorHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#else
constexpr bool BuiltWithAvx2 = false;
bool ProcessorHasAvx2() { return false; }
#endif

}  // namespace

std::string_view KernelName(Kernel kernel) { return Names[static_cast<std::size_t>(kernel)]; }

std::optional<Kernel> KernelNamed(std::string_view name) {
  for (Kernel kernel : AllKernels) {
    if (KernelName(kernel) == name) return kernel;
  }
  return std::nullopt;
}

bool KernelAvailable(Kernel kernel) {
  switch (kernel) {
    case Kernel::Portable: return true;
    case Kernel::Sse2: return BuiltWithSse2;
    case Kernel::Avx2: return BuiltWithAvx2 && ProcessorHasAvx2();
  }
  return false;
}

// Ends at Portable at the latest, which is always available; the enumerators must stay
// consecutive, slowest first.
Kernel AvailableKernelUpTo(Kernel kernel) {
  while (!KernelAvailable(kernel)) kernel = static_cast<Kernel>(static_cast<int>(kernel) - 1);
  return kernel;
}

Kernel ChosenKernel() {
  // Set on the first call and kept, so a later change of the environment variable has no effect.
  static const Kernel chosen = [] {
    const char* asked = std::getenv("QUARNEL_KERNEL");
    std::optional<Kernel> named = asked != nullptr ? KernelNamed(asked) : std::nullopt;
    // An unset or unknown name counts as Avx2, the last of AllKernels, before the stepping down.
    return AvailableKernelUpTo(named.value_or(AllKernels.back()));
  }();
  return chosen;
}

}  // namespace quarnel
