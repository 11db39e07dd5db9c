// quarnel-hex: the hex converter of the game's Tools menu, for scripts and large files. The same
// conversion code as the window runs here; only the host differs.
//
// Exit status: 0 converted, 1 the conversion failed or was refused (its result text on stderr),
// 2 the command line was wrong.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "hexconv/ConvertBinToHex.h"
#include "hexconv/ConvertHexToBin.h"
#include "tools/ConsoleHost.h"

namespace {

constexpr int ExitConverted = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

constexpr const char* Usage =
    "usage: quarnel-hex to-hex SRC DEST [--pairs N] [--force]\n"
    "       quarnel-hex to-bin SRC DEST [--force]\n"
    "\n"
    "to-hex  writes any file SRC as a hex text file DEST: header, SRC's name, N digit pairs a line\n"
    "        (1 to 200, default 25), end marker\n"
    "to-bin  turns a hex text file SRC back into the bytes it was made from\n"
    "\n"
    "--force      replace DEST if it exists (without it an existing DEST is left alone)\n"
    "--pairs N    pairs per line for to-hex\n"
    "--help       this text\n"
    "\n"
    "Exit status: 0 converted, 1 conversion failed or refused, 2 wrong command line.\n"
    "Ctrl-C stops at the next progress point and leaves what was written so far.\n";

int UsageError(const std::string& why) {
  std::fprintf(stderr, "quarnel-hex: %s\n%s", why.c_str(), Usage);
  return ExitUsage;
}

// 1 to 200, written in decimal digits only; 0 when text is anything else.
int ParsePairs(std::string_view text) {
  if (text.empty() || text.size() > 3) return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 200 ? value : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> operands;
  bool force = false;
  int pairs = 25;
  bool pairsGiven = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      operands.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return ExitConverted;
    } else if (arg == "--force" || arg == "-f") {
      force = true;
    } else if (arg == "--pairs" || arg.starts_with("--pairs=")) {
      std::string_view value;
      if (arg == "--pairs") {
        if (i + 1 >= argc) return UsageError("--pairs needs a number from 1 to 200");
        value = argv[++i];
      } else {
        value = arg.substr(8);
      }
      pairs = ParsePairs(value);
      if (pairs == 0) return UsageError("--pairs takes a number from 1 to 200, not '" + std::string(value) + "'");
      pairsGiven = true;
    } else {
      return UsageError("unknown option " + std::string(arg));
    }
  }
  if (operands.empty()) return UsageError("missing command");
  const std::string& command = operands[0];
  if (command != "to-hex" && command != "to-bin") return UsageError("unknown command " + command);
  if (operands.size() != 3) return UsageError(command + " takes a source and a destination");
  if (command == "to-bin" && pairsGiven) return UsageError("--pairs applies to to-hex only");

  quarnel::ConsoleHost host(force);
  host.SetDestinationText(operands[2]);
  host.SetProgressText("Preparing to convert...");
  quarnel::ConversionOutcome outcome =
      command == "to-hex" ? quarnel::ConvertBinToHex(host, operands[1], operands[2], pairs, !force)
                          : quarnel::ConvertHexToBin(host, operands[1], operands[2], !force);
  if (outcome == quarnel::ConversionOutcome::Completed) {
    host.Say(host.ProgressText(), true);
    return ExitConverted;
  }
  host.Say(host.ProgressText());
  return ExitFailed;
}
