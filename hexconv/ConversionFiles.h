#pragma once
// How both conversions end once their two files are open: the files closed on every way out, and the
// outcome told to the host once, at the moment it is known. An error raised while converting ends the
// conversion as a failure; a write given up (the window's own wait) as a stop.

#include <exception>
#include <utility>

#include "files/WriteWait.h"
#include "hexconv/ConversionChecks.h"
#include "hexconv/ConversionOutcome.h"
#include "hexconv/ConverterHost.h"

namespace quarnel {

// The open source and destination of one conversion, closed when the guard goes however the conversion
// left them, quietly: a close that fails there changes nothing the outcome already told says. Close()
// is for the ends where a failed close must count (some file systems report a failed write only
// there); it raises that failure. Destination: Close() raising, Abandon() closing without a word.
template <typename Source, typename Destination>
class ConversionFiles {
 public:
  ConversionFiles(Source& source, Destination& destination) : source_(source), destination_(destination) {}
  ConversionFiles(const ConversionFiles&) = delete;
  ConversionFiles& operator=(const ConversionFiles&) = delete;
  ~ConversionFiles() { CloseQuietly(); }

  void Close() {
    source_.Close();
    destination_.Close();
  }
  void CloseQuietly() {
    source_.Close();
    destination_.Abandon();
  }

 private:
  Source& source_;
  Destination& destination_;
};

// Runs convert, the conversion proper between files, which returns how it ended, and ends it as every
// conversion ends: tells the outcome (with what report holds) and closes the files. A refused hex text
// is told as soon as it is found, the files closed after it (a close that fails then tells that
// failure too); any other end only once they are closed, since a failed close makes it a failure.
template <typename Source, typename Destination, typename Convert>
ConversionOutcome EndConversion(ConverterHost& host, ConversionReport& report,
                                ConversionFiles<Source, Destination>& files, Convert&& convert) {
  try {
    const ConversionOutcome outcome = std::forward<Convert>(convert)();
    if (outcome == ConversionOutcome::InvalidHeader || outcome == ConversionOutcome::InvalidPairs) {
      ReportEnd(host, report, outcome);
      files.Close();
      return outcome;
    }
    files.Close();
    return ReportEnd(host, report, outcome);
  } catch (const WriteGivenUp&) {
    // Stop (or the end of the program) while a reader kept the destination waiting.
    files.CloseQuietly();
    return ReportEnd(host, report, ConversionOutcome::Stopped);
  } catch (const std::exception& error) {
    // Told with the files as the error left them, closed after.
    NoteFailure(report, error);
    ReportEnd(host, report, ConversionOutcome::Failed);
    files.CloseQuietly();
    return ConversionOutcome::Failed;
  }
}

}  // namespace quarnel
