/*
 * Turns argv into a HexCommand or the reason for refusing it, and holds the help and version
 * texts. getopt_long takes the options first; the command word and the two paths are then read
 * from what is left. Rules that tie an option to one command wait until that word is known, since
 * options may stand before it. The parse position lives in getopt's globals, so two parses must
 * not overlap.
 */
#include "tools/CommandLine.h"

#include <getopt.h>

#include <string_view>
#include <vector>

#include "hexconv/Kernels.h"

#ifndef QUARNEL_VERSION
#error "QUARNEL_VERSION must be defined by the build (the project's version)"
#endif

namespace quarnel {

// The range 1 to 200 and the default 25 repeat ParsePairs and HexCommand::pairs; change them
// together.
const char* const HexHelpText =
    "Usage: quarnel-hex to-hex [OPTION]... SRC DEST\n"
    "  or:  quarnel-hex to-bin [OPTION]... SRC DEST\n"
    "  or:  quarnel-hex --help | --version\n"
    "Convert any file to a hex text file and back again.\n"
    "\n"
    "  to-hex   write SRC as a hex text file DEST: header, SRC's name, lines of digit\n"
    "           pairs, end marker\n"
    "  to-bin   turn the hex text file SRC back into the bytes it was made from\n"
    "\n"
    "SRC - reads standard input, DEST - writes standard output. DEST appears whole or\n"
    "not at all: an existing DEST is changed only by a conversion that succeeds.\n"
    "to-bin refuses a hex text that does not end with its end marker ZZ: it was cut\n"
    "short, and writes nothing to a file DEST (bytes already sent to a pipe stay sent).\n"
    "\n"
    "Options:\n"
    "  -p, --pairs=N     digit pairs per line for to-hex, 1 to 200 (default 25)\n"
    "  -n, --name=NAME   name recorded by to-hex (default: SRC's name; stdin for -)\n"
    "  -f, --force       replace an existing DEST\n"
    "      --partial     let to-bin convert a hex text that lacks its end marker ZZ\n"
    "                    (cut short); warns on standard error instead of failing\n"
    "  -v, --verbose     print the result of the conversion on standard error\n"
    "  -h, --help        display this help and exit\n"
    "  -V, --version     output version information and exit\n"
    "\n"
    "Exit status: 0 converted, 1 conversion failed or refused, 2 wrong command line,\n"
    "128+N stopped by signal N (130 after Ctrl-C).\n"
    "Full documentation: man quarnel-hex\n";

const char* const HexTryHelpText = "Try 'quarnel-hex --help' for more information.";

// The kernel line tells a benchmark, or a bug report, which encoder ran: a machine without AVX2 runs
// another one, and QUARNEL_KERNEL may have asked for one.
std::string HexVersionText() {
  // No newline ends the text: main() adds it when printing.
  return std::string("quarnel-hex (Quarnel) ") + QUARNEL_VERSION +
         "\nHex kernel: " + std::string(KernelName(ChosenKernel()));
}

namespace {

// A long option without a short form.
constexpr int PartialOption = 256;

// Each long option returns its short letter, so one case serves both forms; PartialOption, at 256,
// lies above every character. The null entry ends the table.
const option LongOptions[] = {
    {"pairs", required_argument, nullptr, 'p'}, {"name", required_argument, nullptr, 'n'},
    {"force", no_argument, nullptr, 'f'},       {"partial", no_argument, nullptr, PartialOption},
    {"verbose", no_argument, nullptr, 'v'},     {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},     {nullptr, 0, nullptr, 0},
};
// A colon marks an option that takes a value and must agree with required_argument in the table
// above.
constexpr const char* ShortOptions = "p:n:fvhV";

// 1 to 200 in decimal digits only; 0 for anything else.
int ParsePairs(std::string_view text) {
  if (text.empty()) return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // Checked after each digit, so value is at most 200 before the next one and cannot pass 2009:
    // no length of text overflows the int. "201" goes 2, 20, 201 and is refused; "025" gives 25.
    if (value > 200) return 0;
  }
  // "0" and "000" arrive here as 0, which the caller refuses like any other bad text.
  return value;
}

ParsedCommandLine Refuse(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

ParsedCommandLine ParseHexCommandLine(int argc, char** argv) {
  HexCommand command;
  bool pairsGiven = false;
  // getopt_long words its own errors, after the name in argv[0]: the program's name, not its path.
  std::vector<char*> args(argv, argv + argc + 1);  // with the null pointer that ends argv
  // args[0] will point into this string, so it has to live as long as the parsing. getopt_long
  // reorders the copy, not the caller's argv.
  std::string programName = "quarnel-hex";
  if (argc > 0) args[0] = programName.data();
  optind = 0;  // glibc: start over, re-reading the environment
  // The default case below returns an empty reason and relies on getopt_long printing its own
  // message.
  opterr = 1;
  for (;;) {
    int ch = getopt_long(argc, args.data(), ShortOptions, LongOptions, nullptr);
    if (ch == -1) break;
    switch (ch) {
      case 'p':
        command.pairs = ParsePairs(optarg);
        if (command.pairs == 0) {
          return Refuse("--pairs takes a number from 1 to 200, not '" + std::string(optarg) + "'");
        }
        // An explicit "-p 25" leaves the same value as the default, so only this flag can tell
        // that the option was given; name, being optional, needs none.
        pairsGiven = true;
        break;
      case 'n': command.name = optarg; break;
      case 'f': command.force = true; break;
      case PartialOption: command.partial = true; break;
      case 'v': command.verbose = true; break;
      // Returns at once: operands are not required, and whatever follows is not examined.
      case 'h': command.action = HexCommand::Action::Help; return {command, {}};
      case 'V': command.action = HexCommand::Action::Version; return {command, {}};
      default: return Refuse({});  // getopt_long has said why
    }
  }

  // By default getopt_long has moved the operands behind the options: "to-hex -p 30 a b" becomes
  // "-p 30 to-hex a b" with optind 3. Stopping at argc leaves out the closing null pointer, from
  // which no string can be made.
  std::vector<std::string> operands(args.begin() + optind, args.begin() + argc);
  if (operands.empty()) return Refuse("missing command: to-hex or to-bin");
  if (operands[0] == "to-hex") {
    command.action = HexCommand::Action::ToHex;
  } else if (operands[0] == "to-bin") {
    command.action = HexCommand::Action::ToBin;
  } else {
    return Refuse("unknown command '" + operands[0] + "': to-hex or to-bin");
  }
  // Three operands count the command word itself, so operands[3] is the first one too many.
  if (operands.size() < 3) return Refuse(operands[0] + " needs a source and a destination");
  if (operands.size() > 3) return Refuse("extra operand '" + operands[3] + "'");
  if (command.action == HexCommand::Action::ToBin) {
    if (pairsGiven) return Refuse("--pairs applies to to-hex only");
    if (command.name) return Refuse("--name applies to to-hex only");
  } else if (command.partial) {
    return Refuse("--partial applies to to-bin only");
  }
  command.source = operands[1];
  command.destination = operands[2];
  return {command, {}};
}

}  // namespace quarnel
