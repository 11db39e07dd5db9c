#pragma once

#include "tools/CommandLine.h"
#include "tools/ConsoleHost.h"

namespace quarnel {

// Runs a to-hex or to-bin command: checks, opens both ends (standard input and output for "-"), runs
// the conversion and puts a new file in the destination's place only when it succeeded. Returns the
// exit status: 0 converted, 1 failed or refused (one line on stderr says why).
int RunHexCommand(const HexCommand& command, ConsoleHost& host);

}  // namespace quarnel
