/*
 * Decides whether a conversion may start, and fills in and delivers the reports that tell the host
 * how it ended. The checks touch no report of the caller's, while the two functions at the end
 * work on one the caller has been filling. After an error NoteFailure has to run before ReportEnd,
 * which alone hands the report to the host.
 */
#include "hexconv/ConversionChecks.h"

#include "files/FileError.h"
#include "files/FileFacts.h"
#include "files/SameFile.h"

namespace quarnel {

std::optional<ConversionOutcome> CheckSource(ConverterHost& host, const std::string& source) {
  if (FileExists(source)) return std::nullopt;
  return ReportRefusal(host, ConversionOutcome::SourceMissing, source);
}

std::optional<ConversionOutcome> CheckDestination(ConverterHost& host, const std::string& source,
                                                  std::string& destination, bool confirmOverwrite) {
  // Before the overwrite question: replacing the source would destroy what is to be converted.
  if (IsSameFile(source, destination)) return ReportRefusal(host, ConversionOutcome::SameFile, destination);
  if (!confirmOverwrite) return std::nullopt;
  std::optional<ConversionOutcome> refused = ConfirmReplace(host, source, destination);
  // destination may by now hold a name picked in the save dialog, and that is the one reported.
  if (refused) ReportRefusal(host, *refused, destination);
  return refused;
}

std::optional<ConversionOutcome> CheckSourceAndDestination(ConverterHost& host, const std::string& source,
                                                           std::string& destination, bool confirmOverwrite) {
  // A missing source ends it here, so nobody is asked about replacing a file for nothing.
  if (auto refused = CheckSource(host, source)) return refused;
  return CheckDestination(host, source, destination, confirmOverwrite);
}

ConversionOutcome ReportRefusal(ConverterHost& host, ConversionOutcome outcome, const std::string& path,
                                int errorNumber) {
  ConversionReport report;
  report.outcome = outcome;
  report.path = path;
  report.errorNumber = errorNumber;
  host.Report(report);
  return outcome;
}

ConversionOutcome ReportEnd(ConverterHost& host, ConversionReport& report, ConversionOutcome outcome) {
  report.outcome = outcome;
  host.Report(report);
  return outcome;
}

void NoteFailure(ConversionReport& report, const std::exception& error) {
  report.message = error.what();
  // The pointer form of the cast gives null for other errors, which leaves action, path and
  // errorNumber as the caller set them.
  if (const auto* fileError = dynamic_cast<const FileError*>(&error)) {
    report.action = fileError->Action();
    report.path = fileError->Path();
    report.errorNumber = fileError->ErrorNumber();
  }
}

}  // namespace quarnel
