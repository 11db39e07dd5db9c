#pragma once
// The signals that ask a program to end (SIGTERM at logout, SIGHUP from a closed terminal, SIGINT from
// Ctrl-C), as both programs handle them: the game winds down as File, Exit does (app/EndSignals), the
// command-line converter removes its temporary file (tools/StopSignals). Either then ends by the same
// signal, so that its parent sees 128 + N as for any program the signal ended. Standard C++ and POSIX
// only, no Qt.

#include <csignal>
#include <span>

namespace quarnel {

inline constexpr int EndRequestSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Gives the three signals handler, with the other two held back while it runs, except one the program
// was started with ignored (nohup, a background job's SIGINT): that one stays ignored. Returns how
// many of installed's first entries now hold the signals that got handler.
int HandleEndRequests(void (*handler)(int), std::span<int, 3> installed);

// Ends the process by signal, as its default action would, at once: from its handler too, where the
// signal is blocked. Async-signal-safe. For a signal whose default action does not end the process,
// exits with the status a shell would show, 128 + signal.
[[noreturn]] void EndBySignal(int signal);

}  // namespace quarnel
