#pragma once
// What a quarnel-hex command line asks for, read the GNU way (getopt_long: options anywhere,
// "-p N", "--pairs=N", "--"), or why it cannot be understood.

#include <optional>
#include <string>

namespace quarnel {

struct HexCommand {
  enum class Action { ToHex, ToBin, Help, Version };
  Action action = Action::Help;
  std::string source;               // "-" is standard input
  std::string destination;          // "-" is standard output
  int pairs = 25;                   // pairs per line, 1 to 200
  std::optional<std::string> name;  // --name: the name line instead of the source's name
  bool force = false;
  bool partial = false;  // --partial: to-bin converts a hex text cut short, without its end marker
  bool verbose = false;
};

struct ParsedCommandLine {
  std::optional<HexCommand> command;
  // When command is empty: one line, without the program's name; empty when getopt_long has printed
  // its own message about an option on stderr already.
  std::string error;
};

// argv as main() receives it (argv[argc] null); argv[0] is not looked at. getopt_long's state is
// reset first, so the function may be called more than once.
ParsedCommandLine ParseHexCommandLine(int argc, char** argv);

// The --help text, and the line that follows a usage error.
extern const char* const HexHelpText;
extern const char* const HexTryHelpText;
// The --version text, one line with the project's version.
std::string HexVersionText();

}  // namespace quarnel
