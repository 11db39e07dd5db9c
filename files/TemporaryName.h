#pragma once
// The temporary names a replacement gives its new file (ReplacementFile), and the hook through which a
// stop signal's handler removes the one under way. Internal to files/.

#include <csignal>

#include <string>
#include <string_view>

namespace quarnel {

// Blocks every signal that can arrive from outside for its lifetime (when block is set), so that a file
// can be created and handed to the hook, or renamed and taken from it, without a handler in between.
class SignalsBlocked {
 public:
  explicit SignalsBlocked(bool block);
  ~SignalsBlocked();
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  bool block_;
  sigset_t saved_{};
};

// prefix followed by eight random letters and digits.
std::string RandomName(std::string_view prefix);

// Call with signals blocked: name in the folder open on folderFd is the one the hook removes from now
// on. A name too long to keep is not handed over (no random name is).
void HookTemporaryName(int folderFd, const std::string& name);
// Call with signals blocked: the hook removes nothing from now on.
void UnhookTemporaryName();
// Removes the hooked name, if any. Async-signal-safe.
void RemoveHookedTemporaryName();

}  // namespace quarnel
