#pragma once
// What quarnel-hex does on SIGINT, SIGTERM and SIGHUP: remove the temporary file it is writing (through
// ReplacementFile's hook), clear its progress line, and end by that same signal, so that the shell
// reports 128+N and a script that runs it in a loop stops too. All of it happens inside the handler
// with async-signal-safe calls, so the program ends at once even while it waits in open() or read().

#include <string_view>

namespace quarnel {

// Installs the handler for the three signals, except one that was ignored when the program started
// (nohup, a background job of a non-interactive shell): that one stays ignored.
void InstallStopHandlers();

// What clears the progress line that stands on the terminal, for the handler to write; empty: no
// line stands there. Kept up to 511 bytes.
void ProgressLineOnStop(std::string_view clearing);

}  // namespace quarnel
