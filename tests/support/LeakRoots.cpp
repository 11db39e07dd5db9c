// A preloaded library that makes the leak check at the exit of a sanitized program several times
// cheaper without letting it miss a leak. The check takes the writable segments of every loaded module
// as roots, the sanitizer runtimes' own among them: about 12 MB, mostly their stack depot, never
// touched. Faulting those pages in and scanning them was three quarters of a short run of quarnel-hex,
// and nothing in them points into the program's heap. With this library preloaded, the check walks
// the modules as before, but does not see the runtimes' modules.
//
// Leaving roots out can only make more blocks unreachable, so a leak the full check reports is still
// reported; a block that only the runtimes' globals held would be reported as well, and fail the test
// loudly rather than pass it quietly.
//
// The check finds the modules with dl_iterate_phdr, called from the task that it clones to stop the
// program's threads (a process of its own that shares the program's memory). This library puts itself
// in front of dl_iterate_phdr and leaves the runtimes out for that task alone, once the program is
// exiting: every other caller, the program's threads and the check's report of a leak among them, sees
// every module. Outside a sanitized program (a shell on the way to one) it does
// nothing.
//
// Built without sanitizers, like every library preloaded in front of a sanitizer's runtime: a program
// started with it needs ASAN_OPTIONS=verify_asan_link_order=0.

#include <dlfcn.h>
#include <link.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

using Callback = int (*)(dl_phdr_info*, std::size_t, void*);
using Iterate = int (*)(Callback, void*);

// The process that is exiting, once it has come to its exit handlers; 0 until then.
std::atomic<long> exitingProcess{0};

// Addresses inside the sanitizer runtimes (GCC's two libraries, or clang's one): the modules that hold
// them are left out.
std::uintptr_t runtimes[2] = {0, 0};

bool IsRuntime(const dl_phdr_info* info) {
  // A runtime linked into the program itself (clang's default without -shared-libasan) shares its
  // module with the program's own globals, which must stay roots: the program is never left out.
  if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') return false;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
    for (const std::uintptr_t address : runtimes) {
      if (address != 0 && address >= begin && address < begin + segment.p_memsz) return true;
    }
  }
  return false;
}

struct Filtered {
  Callback callback;
  void* data;
};

int SkipRuntimes(dl_phdr_info* info, std::size_t size, void* data) {
  if (IsRuntime(info)) return 0;
  const Filtered* filtered = static_cast<const Filtered*>(data);
  return filtered->callback(info, size, filtered->data);
}

void NoteExit() { exitingProcess.store(::syscall(SYS_getpid)); }

// Runs after the sanitizer's start, so its leak check, registered then, runs after NoteExit.
__attribute__((constructor)) void Install() {
  const auto registerRoot = ::dlsym(RTLD_DEFAULT, "__lsan_register_root_region");
  if (registerRoot == nullptr) return;
  runtimes[0] = reinterpret_cast<std::uintptr_t>(registerRoot);
  runtimes[1] = reinterpret_cast<std::uintptr_t>(::dlsym(RTLD_DEFAULT, "__ubsan_handle_add_overflow"));
  std::atexit(NoteExit);
}

}  // namespace

extern "C" int dl_iterate_phdr(Callback callback, void* data) {
  static const auto real = reinterpret_cast<Iterate>(::dlsym(RTLD_NEXT, "dl_iterate_phdr"));
  const long exiting = exitingProcess.load();
  if (exiting == 0 || ::syscall(SYS_getpid) == exiting) return real(callback, data);
  Filtered filtered{callback, data};
  return real(SkipRuntimes, &filtered);
}
