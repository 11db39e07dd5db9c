#include "hexconv/Kernels.h"

#include <cstdlib>

namespace quarnel {

namespace {

constexpr std::array<std::string_view, 3> Names = {"portable", "sse2", "avx2"};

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
#if defined(__SSE2__)
    case Kernel::Sse2: return true;
#if defined(__GNUC__) && defined(__x86_64__)
    case Kernel::Avx2: {
      static const bool has = __builtin_cpu_supports("avx2");
      return has;
    }
#endif
#endif
    default: return false;
  }
}

Kernel AvailableKernelUpTo(Kernel kernel) {
  while (!KernelAvailable(kernel)) kernel = static_cast<Kernel>(static_cast<int>(kernel) - 1);
  return kernel;
}

Kernel ChosenKernel() {
  static const Kernel chosen = [] {
    const char* asked = std::getenv("QUARNEL_KERNEL");
    std::optional<Kernel> named = asked != nullptr ? KernelNamed(asked) : std::nullopt;
    return AvailableKernelUpTo(named.value_or(AllKernels.back()));
  }();
  return chosen;
}

}  // namespace quarnel
