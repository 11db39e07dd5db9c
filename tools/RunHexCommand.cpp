#include "tools/RunHexCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "files/OpenFile.h"
#include "hexconv/ConversionChecks.h"
#include "hexconv/ConvertBinToHex.h"
#include "hexconv/ConvertHexToBin.h"
#include "hexconv/HexFormat.h"
#include "tools/ConsoleTexts.h"
#include "tools/OutputFile.h"

namespace quarnel {

namespace {

constexpr int ExitConverted = 0;
constexpr int ExitFailed = 1;

// What is left to read of a regular file open on fd, or nothing for a pipe, a terminal, a device.
std::optional<double> RemainingSize(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at < 0 || at > st.st_size) return std::nullopt;
  return static_cast<double>(st.st_size - at);
}

// A pipe of the usual 64 KiB passes a work load of the conversions in ten turns of the programs on its
// two sides; one of 1 MiB, the most an unprivileged program may ask for, in one. Where the system
// refuses, the pipe stays as it is.
void WidenPipe(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) ::fcntl(fd, F_SETPIPE_SZ, 1 << 20);
}

bool SameFile(int first, int second) {
  struct stat a {};
  struct stat b {};
  return ::fstat(first, &a) == 0 && ::fstat(second, &b) == 0 && S_ISREG(a.st_mode) && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// The source descriptor of one run, closed at its end unless it is standard input.
class SourceEnd {
 public:
  ~SourceEnd() {
    if (fd_ > STDIN_FILENO) ::close(fd_);
  }
  void UseStandardInput() { fd_ = STDIN_FILENO; }
  // 0, or the errno of the failure.
  int Open(const std::string& path) {
    fd_ = OpenSource(path);
    return fd_ >= 0 ? 0 : errno;
  }
  int Descriptor() const { return fd_; }

 private:
  int fd_ = -1;
};

// Tells the report of a conversion or check that did not succeed: its line, and with --verbose the
// result line where that line is not already it.
int Failed(const HexCommand& command, ConsoleHost& host) {
  const std::string line = ConsoleLine(host.LastReport());
  host.Say(line);
  const std::string result = ResultLine(host.LastReport());
  if (command.verbose && line != result) host.Say(result);
  return ExitFailed;
}

}  // namespace

int RunHexCommand(const HexCommand& command, ConsoleHost& host) {
  const bool toHex = command.action == HexCommand::Action::ToHex;
  const bool fromStandardInput = command.source == "-";
  const bool toStandardOutput = command.destination == "-";
  std::string destination = command.destination;

  if (!fromStandardInput && CheckSource(host, command.source)) return Failed(command, host);
  if (!toStandardOutput &&
      CheckDestination(host, fromStandardInput ? std::string() : command.source, destination, !command.force)) {
    return Failed(command, host);
  }

  SourceEnd source;
  if (fromStandardInput) {
    source.UseStandardInput();
  } else if (int error = source.Open(command.source)) {
    ReportRefusal(host, ConversionOutcome::SourceUnreadable, command.source, error);
    return Failed(command, host);
  }
  OutputFile output;
  if (int error = output.Open(destination)) {
    ReportRefusal(host, ConversionOutcome::DestinationUnopenable, destination, error);
    return Failed(command, host);
  }
  if (!toHex && ::isatty(output.Descriptor()) == 1) {
    host.Say("binary data is not written to a terminal: name a file, or redirect the output");
    return ExitFailed;
  }
  // Written straight through, a destination that is the source would be read while it is cut.
  if (output.WritesStraight() && SameFile(source.Descriptor(), output.Descriptor())) {
    ReportRefusal(host, ConversionOutcome::SameFile, destination);
    return Failed(command, host);
  }

  WidenPipe(source.Descriptor());
  if (output.WritesStraight()) WidenPipe(output.Descriptor());

  ConversionEnds ends;
  ends.source = source.Descriptor();
  ends.sourceName = fromStandardInput ? "standard input" : command.source;
  ends.sourceSize = RemainingSize(source.Descriptor());
  ends.destination = output.Descriptor();
  ends.destinationName = toStandardOutput ? "standard output" : destination;
  ConversionOutcome outcome;
  if (toHex) {
    std::string name = command.name ? *command.name : fromStandardInput ? "stdin" : command.source;
    outcome = ConvertBinToHex(host, ends, NameLineOf(name), command.pairs);
  } else {
    outcome = ConvertHexToBin(host, ends);
  }
  // A hex text without its end marker was cut short: a script must not take a prefix for the whole.
  const bool cutShort = outcome == ConversionOutcome::EndMarkerMissing;
  if (cutShort && !command.partial) {
    output.Discard();
    host.Say(ConsoleLine(host.LastReport()));
    return ExitFailed;
  }
  if (outcome != ConversionOutcome::Completed && !cutShort) {
    output.Discard();
    return Failed(command, host);
  }
  const ConversionReport converted = host.LastReport();
  if (int error = output.Commit(command.force)) {
    if (error == EEXIST) {
      ReportRefusal(host, ConversionOutcome::Declined, destination);
    } else {
      ConversionReport failed;
      failed.outcome = ConversionOutcome::Failed;
      failed.path = ends.destinationName;
      failed.errorNumber = error;
      failed.action = "Error writing file";
      host.Report(failed);
    }
    host.Say(ConsoleLine(host.LastReport()));
    return ExitFailed;
  }
  if (cutShort) host.Say(PartialWarning(converted));
  if (command.verbose) host.Say(ResultLine(converted));
  return ExitConverted;
}

}  // namespace quarnel
