// quarnel-hex: the hex converter of the game's Tools menu as a Unix filter, for scripts, pipes and
// large files. The same conversion code as the window runs here; only the host differs.

#include <cstdio>

#include "tools/CommandLine.h"
#include "tools/ConsoleHost.h"
#include "tools/RunHexCommand.h"
#include "tools/StandardStreams.h"
#include "tools/StopSignals.h"

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// Help and version go to stdout; a stdout that cannot take them (a full disk) is a failure.
int Print(const char* text) {
  std::fputs(text, stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fputs("quarnel-hex: cannot write to standard output\n", stderr);
    return ExitFailed;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // First of all: a closed 0, 1 or 2 would be handed to the next file opened, which would then receive
  // the program's messages.
  if (!quarnel::ReopenClosedStandardStreams()) return ExitFailed;
  quarnel::InstallStopHandlers();

  quarnel::ParsedCommandLine parsed = quarnel::ParseHexCommandLine(argc, argv);
  if (!parsed.command) {
    if (!parsed.error.empty()) std::fprintf(stderr, "quarnel-hex: %s\n", parsed.error.c_str());
    std::fprintf(stderr, "%s\n", quarnel::HexTryHelpText);
    return ExitUsage;
  }
  const quarnel::HexCommand& command = *parsed.command;
  switch (command.action) {
    case quarnel::HexCommand::Action::Help: return Print(quarnel::HexHelpText);
    case quarnel::HexCommand::Action::Version: return Print((quarnel::HexVersionText() + "\n").c_str());
    default: break;
  }
  quarnel::ConsoleHost host(command.force);
  return quarnel::RunHexCommand(command, host);
}
