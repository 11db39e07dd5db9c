#pragma once
// What quarnel-hex does on SIGINT, SIGTERM and SIGHUP: remove the temporary file it is writing, clear
// its progress line, and end by that same signal, so that the shell reports 128+N and a script that
// runs it in a loop stops too. All of it happens inside the handler with async-signal-safe calls, so
// the program ends at once even while it waits in open() or read().

#include <csignal>

#include <string>

namespace quarnel {

// Installs the handler for the three signals, except one that was ignored when the program started
// (nohup, a background job of a non-interactive shell): that one stays ignored.
void InstallStopHandlers();

// Blocks the three signals for its lifetime, so that a file can be created and registered, or renamed
// and forgotten, without a handler running in between.
class StopSignalsBlocked {
 public:
  StopSignalsBlocked();
  ~StopSignalsBlocked();
  StopSignalsBlocked(const StopSignalsBlocked&) = delete;
  StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

 private:
  sigset_t saved_;
};

// The file the handler removes: name in the folder open on folderFd; an empty name for none. False
// (nothing registered) for a name too long to keep. Call it with the signals blocked when the file
// comes or goes at the same moment.
bool RemoveOnStop(int folderFd, const std::string& name);

// Whether a progress line stands on the terminal, for the handler to clear it.
void ProgressLineOnStop(bool shown);

}  // namespace quarnel
