// A sanitized program that leaves the leak check at its exit one kind of block, for the test of the
// cheaper leak check (tests/support/LeakRoots.cpp):
//
//   leak_probe held      a block that a global of the program still points to: no leak
//   leak_probe printed   standard output's buffer, which the C library's globals hold: no leak
//   leak_probe module    a block that only a global of a module loaded on the way (MODULE) holds: no leak
//   leak_probe lost      a block nothing points to any more: a leak
//
// Exit status 0, or the leak check's own; 64 for a wrong command line.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void* volatile held = nullptr;

// A block that no root reaches once this returns: the pointer lives only in this frame, and the
// frame is written over by the next call.
__attribute__((noinline)) void Lose() {
  void* volatile block = std::malloc(4096);
  std::memset(block, 1, 4096);
  block = nullptr;
}

__attribute__((noinline)) void ClobberStack() {
  char scratch[8192];
  std::memset(scratch, 0, sizeof scratch);
  asm volatile("" : : "r"(scratch) : "memory");  // the writes stay
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 2 ? argv[1] : "";
  if (mode == "held") {
    held = std::malloc(4096);
  } else if (mode == "printed") {
    std::printf("a line through standard output's buffer\n");
  } else if (mode == "module") {
    void* module = ::dlopen(QUARNEL_LEAK_MODULE, RTLD_NOW);
    auto* keep = module != nullptr ? reinterpret_cast<void (*)(void*)>(::dlsym(module, "quarnel_keep")) : nullptr;
    if (keep == nullptr) {
      std::fprintf(stderr, "leak_probe: %s\n", ::dlerror());
      return 1;
    }
    keep(std::malloc(4096));
  } else if (mode == "lost") {
    Lose();
    ClobberStack();
  } else {
    std::fprintf(stderr, "usage: leak_probe held|printed|module|lost\n");
    return 64;
  }
  return 0;
}
