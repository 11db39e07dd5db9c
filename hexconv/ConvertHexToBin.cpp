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

namespace quarnel {

namespace {

constexpr std::size_t HeaderLineLimit = 1'022;
// Data lines are taken this many characters at a time; a longer line comes in several pieces, each
// but the last of exactly this (even) length, so no pair is ever split between two pieces.
constexpr std::size_t DataPieceLimit = 10'002;
constexpr std::int64_t ProgressEvery = 31'068;
// Decoded bytes are written in loads of this size.
constexpr std::size_t WorkLoad = 500'000;

// Reads the rest of a line that did not fit its first piece. Returns the last piece.
TextFileReader::LinePiece SkipRest(TextFileReader& in, TextFileReader::LinePiece piece) {
  while (piece.goesOn) piece = in.ReadLinePiece(HeaderLineLimit);
  return piece;
}

// The decoded bytes of one call, gathered into whole loads. A load goes to disk only when a further
// byte needs its room, exactly as if the bytes were appended one by one. Behind the load there is room
// for one whole piece, so a piece is decoded in place and checked before any of it counts.
class ByteSink {
 public:
  explicit ByteSink(BinaryFileWriter& out)
      : out_(out), work_(std::make_unique<std::uint8_t[]>(WorkLoad + DataPieceLimit / 2)) {}

  // Decodes an even-length piece; false (nothing kept) when it holds a character outside the table.
  bool Append(std::string_view piece) {
    std::size_t count = piece.size() / 2;
    if (!DecodePairs(piece.data(), count, work_.get() + fill_)) return false;
    fill_ += count;
    // The load filled up before the last of these bytes: it went out right before the byte that
    // found it full, and the bytes behind it start the next load.
    if (fill_ > WorkLoad) {
      Write(WorkLoad);
      std::memmove(work_.get(), work_.get() + WorkLoad, fill_ - WorkLoad);
      fill_ -= WorkLoad;
    }
    return true;
  }

  void Finish() {
    if (fill_ > 0) Write(fill_);
    fill_ = 0;
  }

  std::uint64_t Written() const { return written_; }

 private:
  void Write(std::size_t count) {
    out_.Write(work_.get(), count);
    written_ += count;
  }

  BinaryFileWriter& out_;
  std::unique_ptr<std::uint8_t[]> work_;
  std::size_t fill_ = 0;
  std::uint64_t written_ = 0;
};

// The conversion proper, both ends open. markerRequired: a text that ends without its end marker was
// cut short, in a line or even in a pair; its whole pairs are converted all the same, and the outcome
// says that the marker is missing. Otherwise such a text simply ends where it ends.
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
    for (;;) {
      TextFileReader::LinePiece piece = source.ReadLinePiece(DataPieceLimit);
      std::string_view lineText = piece.text;
      if (piece.goesOn) {
        longLineStart.assign(piece.text);
        lineText = longLineStart;
      }
      if (lineNumber % ProgressEvery == 0) {
        host.SetProgressText("Processing line: " + std::to_string(lineNumber) + " - Value: " + std::string(lineText));
        host.ProcessPendingEvents();
        if (host.StopRequested()) {
          source.Close();
          destination.Close();
          return ended(ConversionOutcome::Stopped);
        }
      }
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
        if (!piece.goesOn) break;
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
    return ended(markerRequired && !markerFound ? ConversionOutcome::EndMarkerMissing : ConversionOutcome::Completed);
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
