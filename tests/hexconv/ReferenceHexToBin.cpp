/*
 * Decodes a hex text into a binary file and reports the outcome to the host. ReferenceHexToBin
 * opens both files and passes them to Convert, which checks the header line, skips the name line
 * and reads the data lines in bounded pieces. ByteSink decodes the pieces and writes full blocks;
 * its Finish has to run before the destination closes, or the last bytes are lost. Exceptions
 * during the conversion end in Convert's catch block as a Failed report.
 */
#include "tests/hexconv/ReferenceHexToBin.h"

#include <array>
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

namespace quarnel::test {

namespace {

constexpr std::size_t HeaderLineLimit = 1'022;
// Has to stay even: a full piece is then 5,001 whole pairs, and no pair is split between two
// pieces.
constexpr std::size_t DataPieceLimit = 10'002;
constexpr std::int64_t ProgressEvery = 31'068;
constexpr std::size_t WorkLoad = 500'000;

// Character by character, from the decoding table as the format states it; -1 outside it.
int DigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The characters from ':' to '@' count as zero digits, so ":1" decodes to 0x01.
  if (c >= 0x3A && c <= 0x40) return 0;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Needs room for half the text's length in out. A bad digit does not stop the loop: -1 & 15 is 15,
// so "G1" stores 0xF1 and the result is false.
bool DecodeSlowly(std::string_view text, std::uint8_t* out) {
  bool valid = true;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    int high = DigitValue(static_cast<unsigned char>(text[i]));
    int low = DigitValue(static_cast<unsigned char>(text[i + 1]));
    if (high < 0 || low < 0) valid = false;
    out[i / 2] = static_cast<std::uint8_t>(((high & 15) << 4) | (low & 15));
  }
  return valid;
}

// At most 500,000 bytes wait between calls and a piece adds at most 5,001, so the buffer of
// 505,001 bytes cannot overflow.
class ByteSink {
 public:
  explicit ByteSink(BinaryFileWriter& out)
      : out_(out), work_(std::make_unique_for_overwrite<std::uint8_t[]>(WorkLoad + DataPieceLimit / 2)) {}

  bool Append(std::string_view piece) {
    std::size_t count = piece.size() / 2;
    // Returning before fill_ moves leaves the bad piece's bytes out of the output.
    if (!DecodeSlowly(piece, work_.get() + fill_)) return false;
    fill_ += count;
    // With 498,000 bytes waiting, a full piece makes 503,001: 500,000 are written and 3,001 move
    // to the front. Exactly 500,000 stay for the next call or Finish.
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
    TextFileReader::LinePiece header = source.ReadLinePiece(HeaderLineLimit);
    bool headerValid = !header.goesOn && header.text == host.HexHeaderText();
    // Checked before the header verdict, so a read error is reported as Failed and not as
    // InvalidHeader.
    checkRead();
    if (!headerValid) {
      ended(ConversionOutcome::InvalidHeader);
      source.Close();
      destination.Close();
      return ConversionOutcome::InvalidHeader;
    }
    // A name of any length is skipped: 2,500 characters take three reads.
    for (TextFileReader::LinePiece name = source.ReadLinePiece(HeaderLineLimit); name.goesOn;) {
      name = source.ReadLinePiece(HeaderLineLimit);
    }

    lineNumber = 3;
    bool markerFound = false;
    ByteSink sink(destination);
    std::string longLineStart;
    for (;;) {
      TextFileReader::LinePiece piece = source.ReadLinePiece(DataPieceLimit);
      std::string_view lineText = piece.text;
      if (piece.goesOn) {
        // Copied because further reads follow within this line, while a report of bad pairs still
        // shows the line's start.
        longLineStart.assign(piece.text);
        lineText = longLineStart;
      }
      if (lineNumber % ProgressEvery == 0) {
        host.SetProgressText("Processing line: " + std::to_string(lineNumber) + " - Value: " + std::string(lineText));
        host.ProcessPendingEvents();
        // A stop takes effect just at these progress points, and bytes still waiting in the sink
        // are not written.
        if (host.StopRequested()) {
          source.Close();
          destination.Close();
          return ended(ConversionOutcome::Stopped);
        }
      }
      // Tested on a line's first piece alone, so a long line that happens to end in the marker's
      // text is data.
      if (!piece.goesOn && piece.text == HexEndMarker) {
        markerFound = true;
        break;
      }
      for (;;) {
        if (piece.atEnd) checkRead();
        std::string_view pairs = piece.text;
        // "48656" at the end of the text becomes "4865"; without markerRequired the odd length
        // gives InvalidPairs.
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
    // The marker line leaves the loop without passing the check above, so a read error there is
    // caught here.
    checkRead();
    sink.Finish();
    // Closing comes before the report, so an exception from it would lead to Failed without a
    // success reported first.
    source.Close();
    destination.Close();
    report.written = sink.Written();
    return ended(markerRequired && !markerFound ? ConversionOutcome::EndMarkerMissing : ConversionOutcome::Completed);
  } catch (const std::exception& error) {
    NoteFailure(report, error);
    ended(ConversionOutcome::Failed);
    source.Close();
    destination.Abandon();
    return ConversionOutcome::Failed;
  }
}

}  // namespace

ConversionOutcome ReferenceHexToBin(ConverterHost& host, const std::string& sourcePath,
                                    const std::string& destinationPath, bool markerRequired) {
  // A stop left over from an earlier run would otherwise end this one at its first progress point.
  host.ClearStopRequested();
  TextFileReader source;
  BinaryFileWriter destination;
  // The source is opened first, so an unreadable one leaves the destination untouched.
  if (!source.Open(sourcePath)) return ReportRefusal(host, ConversionOutcome::SourceUnreadable, sourcePath);
  if (!destination.Open(destinationPath)) {
    return ReportRefusal(host, ConversionOutcome::DestinationUnopenable, destinationPath);
  }
  return Convert(host, source, destination, sourcePath, markerRequired);
}

}  // namespace quarnel::test
