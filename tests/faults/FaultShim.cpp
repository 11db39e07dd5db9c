// A preloaded library that makes exactly one system call of a run fail, so that a test can walk a
// program through every failure path of its file handling: call k of the calls below fails (k from
// QUARNEL_FAULT_CALL), with the error from QUARNEL_FAULT_ERRNO (EIO, ENOSPC or EINTR). Only the calls
// that can fail that way on Linux are counted: every call for EIO; writes, syncs, closes, creating
// opens, links and renames for ENOSPC; reads and writes for EINTR. When the call fails, a line
// "<k> <call>", followed for a call on a descriptor by " W <path>" (a regular file open for writing) or
// " - <path>", is appended to the file QUARNEL_FAULT_LOG, so the test knows that the run went that far
// and what failed (a run whose log stays empty made fewer calls than k: the walk is over). A failed
// close still closes the descriptor, as Linux does.
//
// A second mode races the program at its opens: at open number k (QUARNEL_RACE_CALL) of the path named
// by QUARNEL_RACE_PATH, that path is first replaced, as another program could do between the program's
// look at it and its open: by a named pipe nobody writes to (QUARNEL_RACE_KIND=fifo), or by a symbolic
// link to QUARNEL_RACE_TARGET (QUARNEL_RACE_KIND=link). Then the real open goes ahead. The replacement
// is logged as "<k> race <path>". With QUARNEL_RACE_KIND=file the race is at the calls that put a file
// under that path (renameat2, linkat, renameat and the like) instead: right before call k of them,
// another program makes a file there, only where none is (O_CREAT|O_EXCL), holding "another program's
// file\n"; logged as "<k> race", or "<k> race-not-made" when the name was taken.
//
// A third mode stands for a file system that lacks a step: with QUARNEL_FAULT_ONLY set to a list of
// call names (commas between), only those calls are counted, and every one of them from call k on
// fails, with any of the errors above or EOPNOTSUPP, EPERM, EINVAL or ENOSYS. Two names stand for a
// kind of call: "O_TMPFILE", an open that makes an unnamed file, and "fsync-folder", a sync of a folder.
//
// With QUARNEL_FAULT_PARTIAL=1, the first write to fail (call k of QUARNEL_FAULT_CALL) takes the first
// half of its bytes instead and reports them written, as a disk that fills up part way does; with
// QUARNEL_FAULT_ONLY the writes after it fail as planned. It is logged as a failed call.
//
// With QUARNEL_FAULT_GIVEN_MODE set (octal), every file an open makes (O_CREAT|O_EXCL, O_TMPFILE) gets
// that mode whatever was asked, as a file system that gives all its files one mode (a FAT mount) does.
//
// Counting starts at once, or, with QUARNEL_FAULT_WAIT_ARM=1, when the program calls
// quarnel_fault_arm() (a test program that wants its own start-up left alone); it stops, and nothing
// fails any more, when the program calls quarnel_fault_disarm(). Everything else goes
// straight to the next definition (the C library, or the sanitizer runtime in front of it).
//
// This library is built without sanitizers: a sanitized binary started with it preloaded needs
// ASAN_OPTIONS=verify_asan_link_order=0.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/faults/FaultShimPlans.h"

namespace {

enum Kind : unsigned {
  Any = 0,
  Write = 1,   // can report a full disk
  Stream = 2,  // can be interrupted before it moved a byte
  Create = 4,  // an open that can make a file (a full disk of inodes)
};

struct Plan {
  long target = 0;  // the call that fails; 0: none
  int error = 0;
  std::string only;  // ",name,name," of QUARNEL_FAULT_ONLY; empty: every call counts
  const char* log = nullptr;
  bool armed = false;
  bool partial = false;             // QUARNEL_FAULT_PARTIAL
  const char* givenMode = nullptr;  // QUARNEL_FAULT_GIVEN_MODE
};

std::atomic<long> calls{0};
std::atomic<bool> armed{false};
std::atomic<bool> disarmed{false};
std::atomic<long> intercepted{0};  // every call of the program that came through Fails, counted or not

Plan ReadPlan() {
  Plan p;
  if (const char* k = std::getenv("QUARNEL_FAULT_CALL")) p.target = std::strtol(k, nullptr, 10);
  const char* e = std::getenv("QUARNEL_FAULT_ERRNO");
  if (e == nullptr || std::strcmp(e, "EIO") == 0) {
    p.error = EIO;
  } else if (std::strcmp(e, "ENOSPC") == 0) {
    p.error = ENOSPC;
  } else if (std::strcmp(e, "EINTR") == 0) {
    p.error = EINTR;
  } else if (std::strcmp(e, "EOPNOTSUPP") == 0) {
    p.error = EOPNOTSUPP;
  } else if (std::strcmp(e, "EPERM") == 0) {
    p.error = EPERM;
  } else if (std::strcmp(e, "EINVAL") == 0) {
    p.error = EINVAL;
  } else if (std::strcmp(e, "ENOSYS") == 0) {
    p.error = ENOSYS;
  } else {
    p.target = 0;  // an error this library does not know fails nothing
  }
  p.log = std::getenv("QUARNEL_FAULT_LOG");
  if (const char* only = std::getenv("QUARNEL_FAULT_ONLY")) p.only = "," + std::string(only) + ",";
  const char* wait = std::getenv("QUARNEL_FAULT_WAIT_ARM");
  p.armed = wait == nullptr || std::strcmp(wait, "1") != 0;
  const char* partial = std::getenv("QUARNEL_FAULT_PARTIAL");
  p.partial = partial != nullptr && std::strcmp(partial, "1") == 0;
  p.givenMode = std::getenv("QUARNEL_FAULT_GIVEN_MODE");
  return p;
}

// Read from the environment at the first call it is needed for, and again by a fork server's run.
Plan& ThePlan() {
  static Plan plan = ReadPlan();
  return plan;
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

bool Applies(unsigned kind, int error) {
  if (error == ENOSPC) return (kind & (Write | Create)) != 0;
  if (error == EINTR) return (kind & Stream) != 0;
  return true;
}

// What the failed call was working on, for the test to judge the outcome by: "W <path>" for a regular
// file open for writing (a failed write, sync or close of it must not end in success), "- <path>" for
// any other descriptor, nothing for a call on a path.
std::string DescriptorText(int fd) {
  if (fd < 0) return "";
  static auto realFstat = Next<int (*)(int, struct stat*)>("fstat");
  static auto realReadlink = Next<ssize_t (*)(const char*, char*, size_t)>("readlink");
  struct stat st {};
  const int flags = ::fcntl(fd, F_GETFL);
  const bool writable = flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
  const bool regular = realFstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char path[4096] = "?";
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = realReadlink(self.c_str(), path, sizeof path - 1);
  path[n > 0 ? n : 1] = '\0';
  return std::string(writable && regular ? " W " : " - ") + path;
}

void Record(long k, const char* call, int fd) {
  const Plan& plan = ThePlan();
  if (plan.log == nullptr) return;
  static auto realOpen = Next<int (*)(const char*, int, ...)>("open");
  static auto realWrite = Next<ssize_t (*)(int, const void*, size_t)>("write");
  static auto realClose = Next<int (*)(int)>("close");
  const std::string line = std::to_string(k) + " " + call + DescriptorText(fd) + "\n";
  const int log = realOpen(plan.log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (log < 0) return;
  realWrite(log, line.data(), line.size());
  realClose(log);
}

bool Listed(const Plan& plan, const char* name) {
  return name != nullptr && plan.only.find("," + std::string(name) + ",") != std::string::npos;
}

// True when this call is the one to fail; errno is then set to the planned error. fd: the descriptor
// the call works on, or -1; kindName: the name of the kind of call it is, if it has one; first, if
// given, tells whether it is the first call to fail.
bool Fails(const char* call, unsigned kind, int fd, const char* kindName = nullptr, bool* first = nullptr) {
  intercepted.fetch_add(1);
  const Plan& plan = ThePlan();
  if (plan.target <= 0 || !(plan.armed || armed.load()) || disarmed.load()) return false;
  const bool onlySome = !plan.only.empty();
  if (onlySome ? !Listed(plan, call) && !Listed(plan, kindName) : !Applies(kind, plan.error)) return false;
  const long k = calls.fetch_add(1) + 1;
  if (onlySome ? k < plan.target : k != plan.target) return false;
  Record(k, call, fd);
  errno = plan.error;
  if (first != nullptr) *first = k == plan.target;
  return true;
}

struct RacePlan {
  long target = 0;  // the open of the path before which it is replaced; 0: none
  std::string path;
  bool fifo = true;    // else a symbolic link
  bool file = false;   // a file made before a rename or link to the path, not a replacement at an open
  std::string linkTo;  // the link's target
};

std::atomic<long> raceOpens{0};

RacePlan ReadRace() {
  RacePlan r;
  const char* k = std::getenv("QUARNEL_RACE_CALL");
  const char* path = std::getenv("QUARNEL_RACE_PATH");
  if (k == nullptr || path == nullptr) return r;
  r.target = std::strtol(k, nullptr, 10);
  r.path = path;
  const char* kind = std::getenv("QUARNEL_RACE_KIND");
  r.fifo = kind == nullptr || std::strcmp(kind, "link") != 0;
  r.file = kind != nullptr && std::strcmp(kind, "file") == 0;
  if (r.file) r.fifo = false;
  if (const char* to = std::getenv("QUARNEL_RACE_TARGET")) r.linkTo = to;
  return r;
}

RacePlan& TheRace() {
  static RacePlan race = ReadRace();
  return race;
}

// The path an open names, made whole: relative to the folder of dir where it is not absolute.
std::string WholePath(int dir, const char* path) {
  if (path[0] == '/' || dir == AT_FDCWD) return path;
  static auto realReadlink = Next<ssize_t (*)(const char*, char*, size_t)>("readlink");
  char folder[4096];
  const std::string self = "/proc/self/fd/" + std::to_string(dir);
  const ssize_t n = realReadlink(self.c_str(), folder, sizeof folder - 1);
  if (n <= 0) return path;
  return std::string(folder, static_cast<std::size_t>(n)) + "/" + path;
}

// Replaces the path an open is about to open, when this is the open the race plan names.
void MaybeRace(int dir, const char* path) {
  const RacePlan& race = TheRace();
  if (race.target <= 0 || race.file || path == nullptr || !(ThePlan().armed || armed.load())) return;
  if (WholePath(dir, path) != race.path) return;
  const long k = raceOpens.fetch_add(1) + 1;
  if (k != race.target) return;
  static auto realUnlink = Next<int (*)(const char*)>("unlink");
  realUnlink(race.path.c_str());
  const int made = race.fifo ? ::mkfifo(race.path.c_str(), 0600) : ::symlink(race.linkTo.c_str(), race.path.c_str());
  Record(k, made == 0 ? "race" : "race-not-made", -1);
}

// Makes another program's file at the path a rename or link is about to put a file under, when this is
// the call the race plan names.
void MaybeRaceFile(int dir, const char* path) {
  const RacePlan& race = TheRace();
  if (race.target <= 0 || !race.file || path == nullptr || !(ThePlan().armed || armed.load())) return;
  if (WholePath(dir, path) != race.path) return;
  const long k = raceOpens.fetch_add(1) + 1;
  if (k != race.target) return;
  static auto realOpen = Next<int (*)(const char*, int, ...)>("open");
  static auto realWrite = Next<ssize_t (*)(int, const void*, size_t)>("write");
  static auto realClose = Next<int (*)(int)>("close");
  const int made = realOpen(race.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (made >= 0) {
    static const char theirs[] = "another program's file\n";
    realWrite(made, theirs, sizeof theirs - 1);
    realClose(made);
  }
  Record(k, made >= 0 ? "race" : "race-not-made", -1);
}

// The file an open has just made takes the mode QUARNEL_FAULT_GIVEN_MODE names, if it names one.
int GiveMode(int fd, int flags) {
  const char* given = ThePlan().givenMode;
  const bool made = (flags & O_TMPFILE) == O_TMPFILE || ((flags & O_CREAT) != 0 && (flags & O_EXCL) != 0);
  if (fd < 0 || given == nullptr || !made) return fd;
  static auto realFchmod = Next<int (*)(int, mode_t)>("fchmod");
  const int saved = errno;
  realFchmod(fd, static_cast<mode_t>(std::strtol(given, nullptr, 8)));
  errno = saved;
  return fd;
}

unsigned OpenKind(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? Create : Any; }

bool TakesMode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

const char* UnnamedKind(int flags) { return (flags & O_TMPFILE) == O_TMPFILE ? "O_TMPFILE" : nullptr; }

const char* SyncKind(int fd) {
  static auto realFstat = Next<int (*)(int, struct stat*)>("fstat");
  struct stat st {};
  return realFstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? "fsync-folder" : nullptr;
}

}  // namespace

namespace quarnel::faultshim {

long InterceptedCalls() { return intercepted.load(); }

void ReadPlansAgain() {
  ThePlan() = ReadPlan();
  TheRace() = ReadRace();
}

}  // namespace quarnel::faultshim

extern "C" {

void quarnel_fault_arm() { armed.store(true); }
void quarnel_fault_disarm() {
  armed.store(false);
  disarmed.store(true);
}

#define QUARNEL_FORWARD(ret, name, params, args, kind, fd) \
  ret name params {                                        \
    static auto real = Next<ret(*) params>(#name);         \
    if (Fails(#name, kind, fd)) return -1;                 \
    return real args;                                      \
  }

// The calls that the C library declares as never throwing must say so here too.
#define QUARNEL_FORWARD_NOTHROW(ret, name, params, args, kind, fd) \
  ret name params noexcept {                                       \
    static auto real = Next<ret(*) params>(#name);                 \
    if (Fails(#name, kind, fd)) return -1;                         \
    return real args;                                              \
  }

#define QUARNEL_OPEN(name)                                          \
  int name(const char* path, int flags, ...) {                      \
    static auto real = Next<int (*)(const char*, int, ...)>(#name); \
    mode_t mode = 0;                                                \
    if (TakesMode(flags)) {                                         \
      va_list ap;                                                   \
      va_start(ap, flags);                                          \
      mode = static_cast<mode_t>(va_arg(ap, unsigned));             \
      va_end(ap);                                                   \
    }                                                               \
    MaybeRace(AT_FDCWD, path);                                      \
    if (Fails(#name, OpenKind(flags), -1, UnnamedKind(flags))) {    \
      return -1;                                                    \
    }                                                               \
    return GiveMode(real(path, flags, mode), flags);                \
  }

#define QUARNEL_OPENAT(name)                                             \
  int name(int dir, const char* path, int flags, ...) {                  \
    static auto real = Next<int (*)(int, const char*, int, ...)>(#name); \
    mode_t mode = 0;                                                     \
    if (TakesMode(flags)) {                                              \
      va_list ap;                                                        \
      va_start(ap, flags);                                               \
      mode = static_cast<mode_t>(va_arg(ap, unsigned));                  \
      va_end(ap);                                                        \
    }                                                                    \
    MaybeRace(dir, path);                                                \
    if (Fails(#name, OpenKind(flags), -1, UnnamedKind(flags))) {         \
      return -1;                                                         \
    }                                                                    \
    return GiveMode(real(dir, path, flags, mode), flags);                \
  }

QUARNEL_OPEN(open)
QUARNEL_OPEN(open64)
QUARNEL_OPENAT(openat)
QUARNEL_OPENAT(openat64)
QUARNEL_FORWARD(int, creat, (const char* path, mode_t mode), (path, mode), Create, -1)
QUARNEL_FORWARD(int, mkstemp, (char* pattern), (pattern), Create, -1)
QUARNEL_FORWARD(int, mkostemp, (char* pattern, int flags), (pattern, flags), Create, -1)
QUARNEL_FORWARD(int, fallocate, (int fd, int mode, off_t at, off_t length), (fd, mode, at, length), Write, fd)
QUARNEL_FORWARD(ssize_t, read, (int fd, void* buf, size_t n), (fd, buf, n), Stream, fd)
QUARNEL_FORWARD(ssize_t, pread, (int fd, void* buf, size_t n, off_t at), (fd, buf, n, at), Stream, fd)
QUARNEL_FORWARD(ssize_t, pread64, (int fd, void* buf, size_t n, off_t at), (fd, buf, n, at), Stream, fd)
QUARNEL_FORWARD(ssize_t, readv, (int fd, const struct iovec* v, int n), (fd, v, n), Stream, fd)
ssize_t write(int fd, const void* buf, size_t n) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  bool first = false;
  if (!Fails("write", Write | Stream, fd, nullptr, &first)) return real(fd, buf, n);
  if (!(first && ThePlan().partial && n > 1)) return -1;
  return real(fd, buf, n / 2);
}
QUARNEL_FORWARD(ssize_t, pwrite, (int fd, const void* buf, size_t n, off_t at), (fd, buf, n, at), Write | Stream, fd)
QUARNEL_FORWARD(ssize_t, pwrite64, (int fd, const void* buf, size_t n, off_t at), (fd, buf, n, at), Write | Stream, fd)
QUARNEL_FORWARD(ssize_t, writev, (int fd, const struct iovec* v, int n), (fd, v, n), Write | Stream, fd)
int fsync(int fd) {
  static auto real = Next<int (*)(int)>("fsync");
  if (Fails("fsync", Write, fd, SyncKind(fd))) return -1;
  return real(fd);
}
QUARNEL_FORWARD(int, fdatasync, (int fd), (fd), Write, fd)
QUARNEL_FORWARD_NOTHROW(int, ftruncate, (int fd, off_t length), (fd, length), Any, fd)
QUARNEL_FORWARD_NOTHROW(int, ftruncate64, (int fd, off_t length), (fd, length), Any, fd)
// The calls that put a file under a name: where the race plan says, another program is first.
#define QUARNEL_PUT(name, params, args, toDir, to) \
  int name params noexcept {                       \
    static auto real = Next<int(*) params>(#name); \
    MaybeRaceFile(toDir, to);                      \
    if (Fails(#name, Create, -1)) return -1;       \
    return real args;                              \
  }

QUARNEL_PUT(link, (const char* from, const char* to), (from, to), AT_FDCWD, to)
QUARNEL_PUT(linkat, (int fromDir, const char* from, int toDir, const char* to, int flags),
            (fromDir, from, toDir, to, flags), toDir, to)
QUARNEL_PUT(rename, (const char* from, const char* to), (from, to), AT_FDCWD, to)
QUARNEL_PUT(renameat, (int fromDir, const char* from, int toDir, const char* to), (fromDir, from, toDir, to), toDir, to)
QUARNEL_PUT(renameat2, (int fromDir, const char* from, int toDir, const char* to, unsigned flags),
            (fromDir, from, toDir, to, flags), toDir, to)
QUARNEL_FORWARD_NOTHROW(int, unlink, (const char* path), (path), Any, -1)
QUARNEL_FORWARD_NOTHROW(int, unlinkat, (int dir, const char* path, int flags), (dir, path, flags), Any, -1)
QUARNEL_FORWARD_NOTHROW(int, fchmod, (int fd, mode_t mode), (fd, mode), Any, fd)
QUARNEL_FORWARD_NOTHROW(int, fchmodat, (int dir, const char* path, mode_t mode, int flags), (dir, path, mode, flags),
                        Any, -1)
QUARNEL_FORWARD_NOTHROW(int, fchown, (int fd, uid_t uid, gid_t gid), (fd, uid, gid), Any, fd)
QUARNEL_FORWARD_NOTHROW(int, fchownat, (int dir, const char* path, uid_t uid, gid_t gid, int flags),
                        (dir, path, uid, gid, flags), Any, -1)
QUARNEL_FORWARD_NOTHROW(int, stat, (const char* path, struct stat* st), (path, st), Any, -1)
QUARNEL_FORWARD_NOTHROW(int, lstat, (const char* path, struct stat* st), (path, st), Any, -1)
QUARNEL_FORWARD_NOTHROW(int, fstat, (int fd, struct stat* st), (fd, st), Any, fd)
QUARNEL_FORWARD_NOTHROW(int, fstatat, (int dir, const char* path, struct stat* st, int flags), (dir, path, st, flags),
                        Any, -1)
QUARNEL_FORWARD_NOTHROW(int, access, (const char* path, int mode), (path, mode), Any, -1)
QUARNEL_FORWARD_NOTHROW(int, faccessat, (int dir, const char* path, int mode, int flags), (dir, path, mode, flags), Any,
                        -1)
QUARNEL_FORWARD_NOTHROW(ssize_t, readlink, (const char* path, char* buf, size_t n), (path, buf, n), Any, -1)
QUARNEL_FORWARD_NOTHROW(ssize_t, readlinkat, (int dir, const char* path, char* buf, size_t n), (dir, path, buf, n), Any,
                        -1)

// Linux closes the descriptor even when close() reports an error: so does this one.
int close(int fd) {
  static auto real = Next<int (*)(int)>("close");
  const bool fails = Fails("close", Write, fd);
  const int result = real(fd);
  if (!fails) return result;
  errno = ThePlan().error;
  return -1;
}

}  // extern "C"
