#pragma once
// What quarnel-hex does on SIGINT, SIGTERM and SIGHUP: remove the temporary file it is writing (through
// ReplacementFile's hook), clear its progress line, and end by that same signal, so that the shell
// reports 128+N and a script that runs it in a loop stops too. All of it happens inside the handler
// with async-signal-safe calls, so the program ends at once even while it waits in open() or read().

namespace quarnel {

// Installs the handler for the three signals, except one that was ignored when the program started
// (nohup, a background job of a non-interactive shell): that one stays ignored.
void InstallStopHandlers();

// Whether a progress line stands on the terminal, for the handler to clear it.
void ProgressLineOnStop(bool shown);

}  // namespace quarnel
