/*
 * Makes random file names and keeps one name with its folder descriptor in static storage, where a
 * signal handler can reach it without allocating. An empty name means that nothing is hooked.
 */
#include "files/TemporaryName.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <climits>
#include <csignal>
#include <random>

namespace quarnel {

namespace {

// The temporary name the signal hook removes; written only while signals are blocked.
char hookedName[NAME_MAX + 1] = {};
volatile sig_atomic_t hookedFolder = -1;

}  // namespace

SignalsBlocked::SignalsBlocked(bool block) : block_(block) {
  if (!block_) return;
  sigset_t set;
  sigfillset(&set);
  // POSIX leaves it undefined what happens when a thread raises one of these faults while it is
  // blocked.
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigdelset(&set, fault);
  ::pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

SignalsBlocked::~SignalsBlocked() {
  if (block_) ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

std::string RandomName(std::string_view prefix) {
  static std::mt19937 random{std::random_device{}()};
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string name(prefix);
  // sizeof counts the closing NUL too, so the index runs 0..61.
  for (int i = 0; i < 8; ++i) name += Letters[random() % (sizeof Letters - 1)];
  return name;
}

void HookTemporaryName(int folderFd, const std::string& name) {
  if (name.size() >= sizeof hookedName) return;
  name.copy(hookedName, name.size());
  hookedName[name.size()] = '\0';
  hookedFolder = folderFd;
}

// Emptying the name is enough: the removal tests it before it uses the folder.
void UnhookTemporaryName() { hookedName[0] = '\0'; }

void RemoveHookedTemporaryName() {
  if (hookedName[0] != '\0') ::unlinkat(hookedFolder, hookedName, 0);
}

}  // namespace quarnel
