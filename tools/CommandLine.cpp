#include "tools/CommandLine.h"

#include <getopt.h>

#include <string_view>
#include <vector>

#ifndef QUARNEL_VERSION
#error "QUARNEL_VERSION must be defined by the build (the project's version)"
#endif

namespace quarnel {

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

std::string HexVersionText() { return std::string("quarnel-hex (Quarnel) ") + QUARNEL_VERSION; }

namespace {

// A long option without a short form.
constexpr int PartialOption = 256;

const option LongOptions[] = {
    {"pairs", required_argument, nullptr, 'p'}, {"name", required_argument, nullptr, 'n'},
    {"force", no_argument, nullptr, 'f'},       {"partial", no_argument, nullptr, PartialOption},
    {"verbose", no_argument, nullptr, 'v'},     {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},     {nullptr, 0, nullptr, 0},
};
// The leading ":" makes a missing argument come back as ':' instead of '?'.
constexpr const char* ShortOptions = ":p:n:fvhV";

std::string LongNameOf(int shortName) {
  for (const option* o = LongOptions; o->name != nullptr; ++o) {
    if (o->val == shortName) return o->name;
  }
  return {};
}

// element: the "--..." argument getopt_long refused without saying why; the why is found again
// here, in the words GNU programs use.
std::string LongOptionError(std::string_view element) {
  std::string_view name = element.substr(2);
  bool withValue = name.find('=') != std::string_view::npos;
  name = name.substr(0, name.find('='));
  std::vector<const option*> matches;
  for (const option* o = LongOptions; o->name != nullptr; ++o) {
    std::string_view full = o->name;
    if (full == name) {
      matches.assign(1, o);
      break;
    }
    if (full.starts_with(name)) matches.push_back(o);
  }
  if (matches.empty()) return "unrecognized option '" + std::string(element) + "'";
  if (matches.size() > 1) {
    std::string text = "option '" + std::string(element) + "' is ambiguous; possibilities:";
    for (const option* o : matches) text += std::string(" '--") + o->name + "'";
    return text;
  }
  if (withValue && matches[0]->has_arg == no_argument) {
    return std::string("option '--") + matches[0]->name + "' doesn't allow an argument";
  }
  return "unrecognized option '" + std::string(element) + "'";
}

// 1 to 200 in decimal digits only; 0 for anything else.
int ParsePairs(std::string_view text) {
  if (text.empty()) return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    if (value > 200) return 0;
  }
  return value;
}

ParsedCommandLine Refuse(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

ParsedCommandLine ParseHexCommandLine(int argc, char** argv) {
  HexCommand command;
  bool pairsGiven = false;
  optind = 0;  // glibc: start over, re-reading the environment
  opterr = 0;  // the messages are made here, with the program's own prefix
  for (;;) {
    int ch = getopt_long(argc, argv, ShortOptions, LongOptions, nullptr);
    if (ch == -1) break;
    std::string_view element = optind - 1 < argc && optind >= 1 ? argv[optind - 1] : "";
    bool longForm = element.starts_with("--");
    switch (ch) {
      case 'p':
        command.pairs = ParsePairs(optarg);
        if (command.pairs == 0) {
          return Refuse("--pairs takes a number from 1 to 200, not '" + std::string(optarg) + "'");
        }
        pairsGiven = true;
        break;
      case 'n': command.name = optarg; break;
      case 'f': command.force = true; break;
      case PartialOption: command.partial = true; break;
      case 'v': command.verbose = true; break;
      case 'h': command.action = HexCommand::Action::Help; return {command, {}};
      case 'V': command.action = HexCommand::Action::Version; return {command, {}};
      case ':':
        if (longForm) return Refuse("option '--" + LongNameOf(optopt) + "' requires an argument");
        return Refuse(std::string("option requires an argument -- '") + static_cast<char>(optopt) + "'");
      default:
        if (optopt != 0 && !(longForm && element.find('=') != std::string_view::npos)) {
          return Refuse(std::string("invalid option -- '") + static_cast<char>(optopt) + "'");
        }
        return Refuse(LongOptionError(element));
    }
  }

  std::vector<std::string> operands(argv + optind, argv + argc);
  if (operands.empty()) return Refuse("missing command: to-hex or to-bin");
  if (operands[0] == "to-hex") {
    command.action = HexCommand::Action::ToHex;
  } else if (operands[0] == "to-bin") {
    command.action = HexCommand::Action::ToBin;
  } else {
    return Refuse("unknown command '" + operands[0] + "': to-hex or to-bin");
  }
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
