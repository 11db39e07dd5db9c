#include "hexconv/ConvertBinToHex.h"

#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/BinaryFileReader.h"
#include "files/FileError.h"
#include "files/FileFacts.h"
#include "files/TextFile.h"
#include "files/WriteWait.h"
#include "hexconv/ConversionChecks.h"
#include "hexconv/ConversionFiles.h"
#include "hexconv/HexFormat.h"
#include "hexconv/HexLines.h"

namespace quarnel {

namespace {

constexpr std::size_t ReadBlock = 100'000;
// The work buffer is written out once it holds this many characters of hex text (line breaks as CR LF);
// one line break and one pair may follow the last check, hence two more.
constexpr std::size_t WorkLoad = 500'000;
// The buffer holds the text as text mode puts it on disk, one more CR per line break, so that a load
// is written as it stands. A break follows at least one pair: at most one break per four characters.
constexpr std::size_t WorkCapacity = WorkLoad + 2 + (WorkLoad + 2) / 4;

// The destination of the hex text, named in its errors as path. A failed write or close raises the
// destination's error, or WriteGivenUp where the window's own wait gave up.
class HexDestination {
 public:
  HexDestination(TextFileWriter& out, const std::string& path) : out_(out), path_(path) {}

  void Put(std::string_view text) {
    if (!out_.Write(text)) Fail();
  }
  void PutVerbatim(std::string_view bytes) {
    if (!out_.WriteVerbatim(bytes)) Fail();
  }
  void Flush() {
    if (!out_.Flush()) Fail();
  }
  // Closes after writing what is buffered.
  void Close() {
    if (!out_.Close()) Fail();
  }
  // Closes all the same, without a word: for ends that have told their outcome already.
  void Abandon() { out_.Close(); }

 private:
  [[noreturn]] void Fail() const {
    if (out_.GaveUp()) throw WriteGivenUp(path_);
    throw FileError("Error writing file", path_, out_.ErrorNumber());
  }

  TextFileWriter& out_;
  const std::string& path_;
};

// The hex text of one call: the pair text of the source gathered into whole loads of the work
// buffer, and the count of digits converted.
class HexWriter {
 public:
  HexWriter(HexDestination& out, int pairsPerLine, Kernel kernel)
      : out_(out),
        pairsPerLine_(static_cast<std::size_t>(pairsPerLine)),
        kernel_(kernel),
        work_(std::make_unique_for_overwrite<char[]>(WorkCapacity)) {}

  // Appends the pairs of bytes. A line break (CR LF, which text mode makes CR CR LF on disk) goes
  // in before the pair that would make a line longer than pairsPerLine; a full load is written before
  // a further pair. The whole lines that fit the load go to the kernel in one call; the runs between
  // those two checks, where a line or a load begins or ends, are encoded in one go.
  void Convert(const std::uint8_t* bytes, std::size_t count) {
    const std::uint8_t* const end = bytes + count;
    const std::size_t lineText = 2 + 2 * pairsPerLine_;  // a line break and a line, counted as text
    while (bytes < end) {
      if (textFill_ >= WorkLoad) WriteLoad();
      if (linePairs_ == pairsPerLine_) {
        // Lines whose break and pairs all fit before the load is full are the ones taken pair by pair
        // without a load written among them: the same text, in bulk.
        const std::size_t lines = std::min(static_cast<std::size_t>(end - bytes) / pairsPerLine_,
                                           (WorkLoad - textFill_) / lineText);
        if (lines > 0) {
          EncodeHexLines(bytes, lines, pairsPerLine_, work_.get() + fill_, kernel_);
          fill_ += HexLinesBytes(lines, pairsPerLine_);
          textFill_ += lines * lineText;
          digits_ += 2 * pairsPerLine_ * lines;
          bytes += lines * pairsPerLine_;
          continue;
        }
        std::memcpy(work_.get() + fill_, HexLineBreak, HexLineBreakBytes);
        fill_ += HexLineBreakBytes;
        textFill_ += 2;
        digits_ += 2 * linePairs_;
        linePairs_ = 0;
      }
      // textFill_ is even, so (WorkLoad - textFill_) / 2 pairs fit before the next check finds a full
      // load; the first pair of a run is appended whatever the fill.
      std::size_t room = textFill_ < WorkLoad ? (WorkLoad - textFill_) / 2 : 0;
      std::size_t run = std::min(
          {static_cast<std::size_t>(end - bytes), pairsPerLine_ - linePairs_, std::max<std::size_t>(room, 1)});
      BytesToHex(bytes, run, work_.get() + fill_);
      fill_ += 2 * run;
      textFill_ += 2 * run;
      linePairs_ += run;
      bytes += run;
    }
  }

  // Writes what the work buffer holds; its pairs on the current line complete the digit count.
  void Finish() {
    if (fill_ == 0) return;
    WriteLoad();
    digits_ += 2 * linePairs_;
  }

  std::uint64_t Digits() const { return digits_; }

 private:
  void WriteLoad() {
    out_.PutVerbatim(std::string_view(work_.get(), fill_));
    fill_ = 0;
    textFill_ = 0;
  }

  HexDestination& out_;
  const std::size_t pairsPerLine_;
  const Kernel kernel_;
  std::unique_ptr<char[]> work_;
  std::size_t fill_ = 0;      // bytes in work_, as on disk
  std::size_t textFill_ = 0;  // the same text counted with two-character line breaks
  std::size_t linePairs_ = 0;
  std::uint64_t digits_ = 0;
};

// Per cent done, as the progress bar shows it: the product is rounded to single precision, then cut.
int PercentDone(double done, double size) { return static_cast<int>(static_cast<float>(done / size * 100.0)); }

// The conversion proper, both ends open: the header, the name line, the pair lines, the end marker.
// size: the measured size of the source, or nothing (a pipe). The measured part is read block by block
// under the progress bar; the source is then read on to its end, since a size is only a hint (files
// under /proc report 0, a log grows). countsBySize: the count check compares the digits with twice
// the measured size, as the window's does; otherwise with twice the bytes read. Returns how it ended,
// report holding the per cent and the digits written, for EndConversion to close the files and tell.
ConversionOutcome ConvertBytes(ConverterHost& host, ConversionReport& report, BinaryFileReader& source,
                               std::optional<double> size, bool countsBySize, HexDestination& destination,
                               const std::string& nameLine, int pairsPerLine, Kernel kernel) {
  destination.Put(host.HexHeaderText() + "\n");
  destination.Flush();
  destination.Put(nameLine + "\n");
  destination.Flush();

  auto readBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(ReadBlock);
  HexWriter hex(destination, pairsPerLine, kernel);
  // Runs the waiting events; true when Stop was among them.
  auto stopRequested = [&] {
    host.ProcessPendingEvents();
    return host.StopRequested();
  };
  const double measured = size ? *size : 0;
  double bytesRead = 0;  // the block lengths of the measured part, whatever the reads delivered
  double bytesConverted = 0;
  while (bytesRead < measured) {
    report.percent = PercentDone(bytesRead, measured);
    host.SetProgressText(std::string(static_cast<std::size_t>(report.percent), '-'));
    if (stopRequested()) return ConversionOutcome::Stopped;
    double block = bytesRead + ReadBlock >= measured ? measured - bytesRead : static_cast<double>(ReadBlock);
    // A source that shrank since it was measured delivers less: only what arrived is converted,
    // and the count check below then tells.
    std::size_t got = source.Read(readBuffer.get(), static_cast<std::size_t>(block));
    bytesRead += block;
    bytesConverted += static_cast<double>(got);
    hex.Convert(readBuffer.get(), got);
  }
  // Beyond the measured size, to the end: no bar to draw, the same stop poll once a block.
  for (;;) {
    std::size_t got = source.Read(readBuffer.get(), ReadBlock);
    if (got == 0) break;
    bytesConverted += static_cast<double>(got);
    hex.Convert(readBuffer.get(), got);
    if (stopRequested()) return ConversionOutcome::Stopped;
  }
  hex.Finish();
  destination.Put("\n");
  destination.Flush();
  destination.Put(HexEndMarker);

  report.written = hex.Digits();
  const bool countCorrect = static_cast<double>(hex.Digits()) == 2 * (countsBySize ? measured : bytesConverted);
  return countCorrect ? ConversionOutcome::Completed : ConversionOutcome::CountNotCorrect;
}

ConversionOutcome Convert(ConverterHost& host, BinaryFileReader& source, std::optional<double> size, bool countsBySize,
                          TextFileWriter& destination, const std::string& destinationPath, const std::string& nameLine,
                          int pairsPerLine, Kernel kernel) {
  ConversionReport report;
  report.direction = ConversionDirection::ToHex;
  HexDestination hexDestination(destination, destinationPath);
  ConversionFiles files(source, hexDestination);
  return EndConversion(host, report, files, [&] {
    return ConvertBytes(host, report, source, size, countsBySize, hexDestination, nameLine, pairsPerLine, kernel);
  });
}

}  // namespace

ConversionOutcome ConvertBinToHex(ConverterHost& host, const std::string& sourcePath, std::string destinationPath,
                                  int pairsPerLine, bool confirmOverwrite, Kernel kernel) {
  host.ClearStopRequested();
  if (auto refused = CheckSourceAndDestination(host, sourcePath, destinationPath, confirmOverwrite)) {
    return *refused;
  }
  BinaryFileReader source;
  TextFileWriter destination;
  std::optional<double> size = FileSizeOf(sourcePath);
  if (!size || !source.Open(sourcePath)) {
    return ReportRefusal(host, ConversionOutcome::SourceUnreadable, sourcePath);
  }
  if (!destination.Open(destinationPath, WriteWait([&host] { return host.KeepWaitingForDestination(); }))) {
    return ReportRefusal(host, ConversionOutcome::DestinationUnopenable, destinationPath);
  }
  return Convert(host, source, size, true, destination, destinationPath, NameLineOf(sourcePath), pairsPerLine, kernel);
}

ConversionOutcome ConvertBinToHex(ConverterHost& host, const ConversionEnds& ends, const std::string& nameLine,
                                  int pairsPerLine, Kernel kernel) {
  host.ClearStopRequested();
  BinaryFileReader source;
  TextFileWriter destination;
  if (!source.OpenDescriptor(::dup(ends.source), ends.sourceName)) {
    return ReportRefusal(host, ConversionOutcome::SourceUnreadable, ends.sourceName);
  }
  if (!destination.OpenDescriptor(::dup(ends.destination))) {
    return ReportRefusal(host, ConversionOutcome::DestinationUnopenable, ends.destinationName);
  }
  return Convert(host, source, ends.sourceSize, false, destination, ends.destinationName, nameLine, pairsPerLine,
                 kernel);
}

}  // namespace quarnel
