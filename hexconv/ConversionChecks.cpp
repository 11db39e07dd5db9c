#include "hexconv/ConversionChecks.h"

#include "files/FileFacts.h"

namespace quarnel {

namespace {

ConversionOutcome ReportDeclined(ConverterHost& host) {
  host.ShowMessage(MessageKind::Plain, MessageButtons::Ok, "Conversion process aborted.");
  host.SetProgressText("Conversion aborted by user.");
  host.SetProgressColour(ConverterHost::YellowColour);
  return ConversionOutcome::Declined;
}

}  // namespace

std::optional<ConversionOutcome> CheckSource(ConverterHost& host, const std::string& source) {
  if (FileExists(source)) return std::nullopt;
  host.ShowMessage(MessageKind::Error, MessageButtons::Ok,
                   "Source file not found: " + source + "\n\nConversion aborted.");
  host.SetProgressText("Process aborted. No source file found.");
  host.SetProgressColour(ConverterHost::YellowColour);
  return ConversionOutcome::SourceMissing;
}

std::optional<ConversionOutcome> CheckDestination(ConverterHost& host, const std::string& source,
                                                  std::string& destination, bool confirmOverwrite) {
  // Before the overwrite question: replacing the source would destroy what is to be converted.
  if (IsSameFile(source, destination)) return ReportSameFile(host, destination);
  if (!confirmOverwrite) return std::nullopt;
  // The save dialog asks about every existing file it can see. A dangling link it takes for a new name,
  // so a link chosen there is asked about here, as if typed in.
  while (DestinationExists(destination)) {
    MessageResult answer = host.ShowMessage(
        MessageKind::Error, MessageButtons::YesNoCancel,
        "Destination file already exists:\n\n" + destination + "\n\nOverwrite this file?");
    if (answer == MessageResult::Yes) return std::nullopt;
    if (answer != MessageResult::No) return ReportDeclined(host);
    std::optional<std::string> chosen = host.RunSaveDialog();
    if (!chosen) return ReportDeclined(host);
    destination = *chosen;
    host.SetDestinationText(destination);
    if (IsSameFile(source, destination)) return ReportSameFile(host, destination);
    if (!IsDanglingLink(destination)) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<ConversionOutcome> CheckSourceAndDestination(ConverterHost& host, const std::string& source,
                                                           std::string& destination, bool confirmOverwrite) {
  if (auto refused = CheckSource(host, source)) return refused;
  return CheckDestination(host, source, destination, confirmOverwrite);
}

ConversionOutcome ReportSameFile(ConverterHost& host, const std::string& destination) {
  host.ShowMessage(MessageKind::Error, MessageButtons::Ok,
                   "Source and destination are the same file:\n\n" + destination + "\n\nConversion aborted.");
  host.SetProgressText("Process aborted. Destination is the source file.");
  host.SetProgressColour(ConverterHost::YellowColour);
  return ConversionOutcome::SameFile;
}

ConversionOutcome ReportUnreadableSource(ConverterHost& host, const std::string& source) {
  host.ShowMessage(
      MessageKind::Error, MessageButtons::Ok,
      "Unable to open file for reading:\n\n" + source + "\n\nPlease make sure the disk / file is accessible.");
  host.SetProgressText("Error loading source file.");
  host.SetProgressColour(ConverterHost::RedColour);
  return ConversionOutcome::SourceUnreadable;
}

ConversionOutcome ReportUnopenableDestination(ConverterHost& host, const std::string& destination) {
  host.ShowMessage(
      MessageKind::Error, MessageButtons::Ok,
      "Unable to open / create file for writing:\n\n" + destination + "\n\nPlease make sure the disk is accessible.");
  host.SetProgressText("Error opening / creating destination file.");
  host.SetProgressColour(ConverterHost::RedColour);
  return ConversionOutcome::DestinationUnopenable;
}

void ReportConversionError(ConverterHost& host, const std::string& message, const char* routine) {
  host.ShowStandardError(message);
  host.ShowMessage(MessageKind::Error, MessageButtons::Ok, std::string("Error occured in function: ") + routine + "()");
}

}  // namespace quarnel
