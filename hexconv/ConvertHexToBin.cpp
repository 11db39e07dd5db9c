#include "hexconv/ConvertHexToBin.h"

#include <unistd.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "files/BinaryFileWriter.h"
#include "files/FileError.h"
#include "files/TextFile.h"
#include "files/WriteWait.h"
#include "hexconv/ConversionChecks.h"
#include "hexconv/ConversionFiles.h"
#include "hexconv/HexFormat.h"
#include "hexconv/PairLines.h"

namespace quarnel {

namespace {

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
  while (piece.goesOn) piece = in.ReadLinePiece(HexHeaderLineLimit);
  return piece;
}

// The decoded bytes of one call, gathered into whole loads. A load goes to disk only when a further
// byte needs its room, exactly as if the bytes were appended one by one. Bytes are decoded in place
// behind the load and checked before any of them counts.
class ByteSink {
 public:
  // The load is not zeroed first: only bytes decoded into it are ever written out or moved.
  explicit ByteSink(BinaryFileWriter& out)
      : out_(out), work_(std::make_unique_for_overwrite<std::uint8_t[]>(WorkCapacity)) {}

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

// A failed read of the hex text, raised as the error it is.
void CheckRead(const TextFileReader& source, const std::string& path) {
  if (source.ReadFailed()) throw FileError("Error reading file", path, source.ErrorNumber());
}

// Reads the header and the name line it records (not needed here); false when the header is not the
// host's. A first line longer than the header is refused after this first piece, however long it goes
// on: a huge file without line breaks is refused as soon as a small one.
bool ReadHeader(ConverterHost& host, TextFileReader& source, const std::string& path) {
  TextFileReader::LinePiece header = source.ReadLinePiece(HexHeaderLineLimit);
  const bool headerValid = !header.goesOn && header.text == host.HexHeaderText();
  CheckRead(source, path);
  if (!headerValid) return false;
  SkipRest(source, source.ReadLinePiece(HexHeaderLineLimit));
  return true;
}

// The data lines of a hex text, from the first after the header to the end marker or the end of the
// text, decoded into the destination. report.line is the number of the line being read, the first
// data line (3) to begin with.
class DataLines {
 public:
  // markerRequired: a text that ends without its marker was cut short, in a line or even in a pair; a
  // half pair at its very end is then dropped rather than refused.
  DataLines(ConverterHost& host, ConversionReport& report, TextFileReader& source, BinaryFileWriter& destination,
            bool markerRequired)
      : host_(host), report_(report), source_(source), sink_(destination), markerRequired_(markerRequired) {
    longLineStart_.reserve(DataPieceLimit);
  }

  // Returns how the conversion ended: Completed at the end marker, EndMarkerMissing at the end of a
  // text without it (what it held is written then), Stopped, InvalidPairs (report.lineText the line).
  ConversionOutcome Convert() {
    for (;;) {
      TakePlainLines();
      if (std::optional<ConversionOutcome> end = ConvertLine()) return *end;
    }
  }

 private:
  // The plain lines up to the next progress point come in bulk; the line that ends the bulk, whatever
  // it is, is read by ConvertLine as every line once was.
  void TakePlainLines() {
    if (std::int64_t plainLines = ProgressEvery - report_.line % ProgressEvery; plainLines < ProgressEvery) {
      PairLinesRun run = sink_.AppendLines(source_.Ahead(), plainLines);
      source_.Take(run.consumed);
      report_.line += run.lines;
      bytesSinceLook_ += run.bytes;
    }
  }

  // Converts the next line; nothing when another follows, else how the conversion ended on it.
  std::optional<ConversionOutcome> ConvertLine() {
    TextFileReader::LinePiece piece = source_.ReadLinePiece(DataPieceLimit);
    std::string_view lineText = piece.text;
    if (piece.goesOn) {
      longLineStart_.assign(piece.text);
      lineText = longLineStart_;
    }
    if (report_.line % ProgressEvery == 0 && StopAfterLook(lineText)) return ConversionOutcome::Stopped;
    if (!piece.goesOn && piece.text == HexEndMarker) return Finish(ConversionOutcome::Completed);
    // Every piece but a line's last has an even length, so the last one decides the parity.
    for (;;) {
      if (!Append(piece)) {
        report_.lineText = lineText;
        return ConversionOutcome::InvalidPairs;
      }
      if (!piece.goesOn) break;
      // One huge line must not keep the window from repainting, nor Stop from being seen.
      if (bytesSinceLook_ >= ProgressBytes && StopAfterLook(lineText)) return ConversionOutcome::Stopped;
      piece = source_.ReadLinePiece(DataPieceLimit);
    }
    ++report_.line;
    if (piece.atEnd) return Finish(ConversionOutcome::EndMarkerMissing);
    return std::nullopt;
  }

  // Decodes one piece of a line; false when it holds an odd number of digits or a character outside
  // the table.
  bool Append(const TextFileReader::LinePiece& piece) {
    // A piece cut short by a failed read is not judged: the disk failed, not the text.
    if (piece.atEnd) CheckRead(source_, report_.path);
    std::string_view pairs = piece.text;
    // Cut inside a pair (or inside the marker): the half at the very end is no error, only a loss.
    if (markerRequired_ && piece.atEnd && pairs.size() % 2 != 0) pairs.remove_suffix(1);
    if (pairs.size() % 2 != 0 || !sink_.Append(pairs)) return false;
    bytesSinceLook_ += pairs.size() / 2;
    return true;
  }

  // Shows the line and lets the window's events through; true when Stop was among them. The bytes of
  // the loads already written stay; those of the work buffer are dropped.
  bool StopAfterLook(std::string_view lineText) {
    bytesSinceLook_ = 0;
    host_.SetProgressText("Processing line: " + std::to_string(report_.line) + " - Value: " + std::string(lineText));
    host_.ProcessPendingEvents();
    return host_.StopRequested();
  }

  // The text has ended: what the work buffer holds is written, and the bytes counted.
  ConversionOutcome Finish(ConversionOutcome outcome) {
    CheckRead(source_, report_.path);
    sink_.Finish();
    report_.written = sink_.Written();
    return outcome;
  }

  ConverterHost& host_;
  ConversionReport& report_;
  TextFileReader& source_;
  ByteSink sink_;
  const bool markerRequired_;
  // The first piece of a line longer than one piece, kept for the messages that quote the line.
  std::string longLineStart_;
  std::uint64_t bytesSinceLook_ = 0;
};

// The conversion proper, both ends open: the header, then the data lines (markerRequired: see
// DataLines). A text that ends without its end marker converts as far as it goes, and the outcome says
// that the marker is missing.
ConversionOutcome Convert(ConverterHost& host, TextFileReader& source, BinaryFileWriter& destination,
                          const std::string& sourcePath, bool markerRequired) {
  ConversionReport report;
  report.direction = ConversionDirection::ToBin;
  report.path = sourcePath;
  ConversionFiles files(source, destination);
  return EndConversion(host, report, files, [&] {
    if (!ReadHeader(host, source, sourcePath)) return ConversionOutcome::InvalidHeader;
    report.line = 3;  // the first data line: whatever ends the conversion from here on names a line
    return DataLines(host, report, source, destination, markerRequired).Convert();
  });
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
