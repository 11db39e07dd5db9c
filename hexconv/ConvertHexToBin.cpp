#include "hexconv/ConvertHexToBin.h"

#include <unistd.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "files/BinaryFileWriter.h"
#include "files/FileError.h"
#include "files/TextFile.h"
#include "files/WriteWait.h"
#include "hexconv/ConversionChecks.h"
#include "hexconv/HexFormat.h"
#include "hexconv/PairLines.h"

namespace quarnel {

namespace {

constexpr std::size_t HeaderLineLimit = 1'022;
// Data lines are taken this many characters at a time; a longer line comes in several pieces, each
// but the last of exactly this (even) length, so no pair is ever split between two pieces.
constexpr std::size_t DataPieceLimit = 10'002;
constexpr std::int64_t ProgressEvery = 31'068;
// Within a line too long for one piece, the window is also looked at once this many bytes have been
// decoded since it was last: about what 31,068 lines of 25 pairs give. Ordinary lines are one piece,
// so they keep the cadence of lines alone.
constexpr std::uint64_t ProgressBytes = 776'700;
// Decoded bytes are written in loads of this size.
constexpr std::size_t WorkLoad = 500'000;
// Behind a load there is room for one whole piece, and for what the bulk decoder stores past its end.
constexpr std::size_t WorkCapacity = WorkLoad + DataPieceLimit / 2 + PairLinesSlack;

// Reads the rest of a line that did not fit its first piece. Returns the last piece.
TextFileReader::LinePiece SkipRest(TextFileReader& in, TextFileReader::LinePiece piece) {
  while (piece.goesOn) piece = in.ReadLinePiece(HeaderLineLimit);
  return piece;
}

// The decoded bytes of one call, gathered into whole loads. A load goes to disk only when a further
// byte needs its room, exactly as if the bytes were appended one by one. Bytes are decoded in place
// behind the load and checked before any of them counts.
class ByteSink {
 public:
  explicit ByteSink(BinaryFileWriter& out) : out_(out), work_(std::make_unique<std::uint8_t[]>(WorkCapacity)) {}

  // Decodes an even-length piece; false (nothing kept) when it holds a character outside the table.
  bool Append(std::string_view piece) {
    std::size_t count = piece.size() / 2;
    if (!DecodePairs(piece.data(), count, work_.get() + fill_)) return false;
    Keep(count);
    return true;
  }

  // Decodes the plain lines at the start of text, at most maxLines of them; the bytes count at once.
  PairLinesRun AppendLines(std::string_view text, std::int64_t maxLines) {
    PairLinesLimits limits;
    limits.maxChars = DataPieceLimit;
    limits.maxLines = maxLines;
    limits.enoughBytes = WorkLoad + 1 - fill_;  // enough to fill the load: it can go out
    limits.room = WorkCapacity - fill_;
    PairLinesRun run = DecodePairLines(text, limits, work_.get() + fill_);
    Keep(run.bytes);
    return run;
  }

  void Finish() {
    if (fill_ > 0) Write(fill_);
    fill_ = 0;
  }

  std::uint64_t Written() const { return written_; }

 private:
  // count bytes decoded behind the fill now count. The load filled up before the last of them: it
  // went out right before the byte that found it full, and the bytes behind it start the next load.
  void Keep(std::size_t count) {
    fill_ += count;
    if (fill_ > WorkLoad) {
      Write(WorkLoad);
      std::memmove(work_.get(), work_.get() + WorkLoad, fill_ - WorkLoad);
      fill_ -= WorkLoad;
    }
  }

  void Write(std::size_t count) {
    out_.Write(work_.get(), count);
    written_ += count;
  }

  BinaryFileWriter& out_;
  std::unique_ptr<std::uint8_t[]> work_;
  std::size_t fill_ = 0;
  std::uint64_t written_ = 0;
};

// The conversion proper, both ends open. A text that ends without its end marker converts as far as it
// goes, and the outcome says that the marker is missing. markerRequired: such a text was cut short,
// in a line or even in a pair; a half pair at its very end is then dropped rather than refused.
ConversionOutcome Convert(ConverterHost& host, TextFileReader& source, BinaryFileWriter& destination,
                          const std::string& sourcePath, bool markerRequired) {
  ConversionReport report;
  report.direction = ConversionDirection::ToBin;
  report.path = sourcePath;
  std::int64_t& lineNumber = report.line;
  auto ended = [&](ConversionOutcome outcome) {
    report.outcome = outcome;
    host.Report(report);
    return outcome;
  };
  try {
    auto checkRead = [&] {
      if (source.ReadFailed()) throw FileError("Error reading file", sourcePath, source.ErrorNumber());
    };

    // A first line longer than the header is refused after this first piece, however long it goes on:
    // a huge file without line breaks is refused as soon as a small one.
    TextFileReader::LinePiece header = source.ReadLinePiece(HeaderLineLimit);
    bool headerValid = !header.goesOn && header.text == host.HexHeaderText();
    checkRead();
    if (!headerValid) {
      ended(ConversionOutcome::InvalidHeader);
      source.Close();
      destination.Close();
      return ConversionOutcome::InvalidHeader;
    }
    SkipRest(source, source.ReadLinePiece(HeaderLineLimit));  // the recorded name: not needed here

    lineNumber = 3;
    bool markerFound = false;
    ByteSink sink(destination);
    // The first piece of a line longer than one piece, kept for the messages that quote the line.
    std::string longLineStart;
    longLineStart.reserve(DataPieceLimit);
    std::uint64_t bytesSinceLook = 0;
    // Shows the line and lets the window's events through; true when Stop was among them, both ends
    // then closed. The bytes of the loads already written stay; those of the work buffer are dropped.
    auto stopAfterLook = [&](std::string_view lineText) {
      bytesSinceLook = 0;
      host.SetProgressText("Processing line: " + std::to_string(lineNumber) + " - Value: " + std::string(lineText));
      host.ProcessPendingEvents();
      if (!host.StopRequested()) return false;
      source.Close();
      destination.Close();
      return true;
    };
    for (;;) {
      // The plain lines up to the next progress point come in bulk; the line that ends the bulk, whatever
      // it is, is read below as every line once was.
      if (std::int64_t plainLines = ProgressEvery - lineNumber % ProgressEvery; plainLines < ProgressEvery) {
        PairLinesRun run = sink.AppendLines(source.Ahead(), plainLines);
        source.Take(run.consumed);
        lineNumber += run.lines;
        bytesSinceLook += run.bytes;
      }
      TextFileReader::LinePiece piece = source.ReadLinePiece(DataPieceLimit);
      std::string_view lineText = piece.text;
      if (piece.goesOn) {
        longLineStart.assign(piece.text);
        lineText = longLineStart;
      }
      if (lineNumber % ProgressEvery == 0 && stopAfterLook(lineText)) return ended(ConversionOutcome::Stopped);
      if (!piece.goesOn && piece.text == HexEndMarker) {
        markerFound = true;
        break;
      }
      // Every piece but a line's last has an even length, so the last one decides the parity.
      for (;;) {
        // A piece cut short by a failed read is not judged: the disk failed, not the text.
        if (piece.atEnd) checkRead();
        std::string_view pairs = piece.text;
        // Cut inside a pair (or inside the marker): the half at the very end is no error, only a loss.
        if (markerRequired && piece.atEnd && pairs.size() % 2 != 0) pairs.remove_suffix(1);
        if (pairs.size() % 2 != 0 || !sink.Append(pairs)) {
          report.lineText = lineText;
          ended(ConversionOutcome::InvalidPairs);
          source.Close();
          destination.Close();
          return ConversionOutcome::InvalidPairs;
        }
        bytesSinceLook += pairs.size() / 2;
        if (!piece.goesOn) break;
        // One huge line must not keep the window from repainting, nor Stop from being seen.
        if (bytesSinceLook >= ProgressBytes && stopAfterLook(lineText)) return ended(ConversionOutcome::Stopped);
        piece = source.ReadLinePiece(DataPieceLimit);
      }
      ++lineNumber;
      if (piece.atEnd) break;
    }
    checkRead();
    sink.Finish();
    source.Close();
    destination.Close();
    report.written = sink.Written();
    return ended(markerFound ? ConversionOutcome::Completed : ConversionOutcome::EndMarkerMissing);
  } catch (const WriteGivenUp&) {
    // Stop (or the end of the program) while a reader kept the destination waiting.
    source.Close();
    destination.Abandon();
    return ended(ConversionOutcome::Stopped);
  } catch (const std::exception& error) {
    NoteFailure(report, error);
    ended(ConversionOutcome::Failed);
    source.Close();
    destination.Abandon();
    return ConversionOutcome::Failed;
  }
}

}  // namespace

ConversionOutcome ConvertHexToBin(ConverterHost& host, const std::string& sourcePath, std::string destinationPath,
                                  bool confirmOverwrite) {
  host.ClearStopRequested();
  if (auto refused = CheckSourceAndDestination(host, sourcePath, destinationPath, confirmOverwrite)) {
    return *refused;
  }
  TextFileReader source;
  BinaryFileWriter destination;
  if (!source.Open(sourcePath)) return ReportRefusal(host, ConversionOutcome::SourceUnreadable, sourcePath);
  if (!destination.Open(destinationPath, WriteWait([&host] { return host.KeepWaitingForDestination(); }))) {
    return ReportRefusal(host, ConversionOutcome::DestinationUnopenable, destinationPath);
  }
  return Convert(host, source, destination, sourcePath, false);
}

ConversionOutcome ConvertHexToBin(ConverterHost& host, const ConversionEnds& ends) {
  host.ClearStopRequested();
  TextFileReader source;
  BinaryFileWriter destination;
  if (!source.OpenDescriptor(::dup(ends.source))) {
    return ReportRefusal(host, ConversionOutcome::SourceUnreadable, ends.sourceName);
  }
  if (!destination.OpenDescriptor(::dup(ends.destination), ends.destinationName)) {
    return ReportRefusal(host, ConversionOutcome::DestinationUnopenable, ends.destinationName);
  }
  return Convert(host, source, destination, ends.sourceName, true);
}

}  // namespace quarnel
