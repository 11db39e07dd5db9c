// Differential fuzzing of the hex reader. Input: one control byte, then the file's bytes.
//   control bits 0-5: piece length for the line-piece check (1 to 64)
//   control bit 7:    put a valid header line in front of the file, so most inputs reach the data lines
// Each input is checked twice against a plain model of the reader's rules (CR dropped, 0x1A ends the
// file, LF splits lines): the text reader's pieces, and the outcome, line count and bytes of
// ConvertHexToBin (whose usual lines go through the bulk decoder). Any difference aborts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScriptedHost.h"
#include "files/TextFile.h"
#include "hexconv/ConvertHexToBin.h"
#include "hexconv/HexFormat.h"
#include "hexconv/WindowTexts.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WholeFile.h"

namespace {

using quarnel::ConversionOutcome;

// Made on first use, under $TMPDIR: TMPDIR=/dev/shm spares the disk the many small files.
const quarnel::test::TempFolder& Folder() {
  static const quarnel::test::TempFolder folder("fuzz");
  return folder;
}

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "model and reader disagree: %s\n", what);
    std::abort();
  }
}

struct ModelLine {
  std::string text;
  bool atEnd;
};

// The reader's rules, the plain way.
std::vector<ModelLine> ModelLines(const std::string& bytes) {
  std::string text;
  for (char c : bytes) {
    if (c == '\x1A') break;
    if (c != '\r') text += c;
  }
  std::vector<ModelLine> lines;
  std::size_t from = 0;
  for (;;) {
    std::size_t lf = text.find('\n', from);
    if (lf == std::string::npos) {
      lines.push_back({text.substr(from), true});
      return lines;
    }
    lines.push_back({text.substr(from, lf - from), false});
    from = lf + 1;
  }
}

void CheckPieces(const std::string& path, const std::vector<ModelLine>& lines, std::size_t maxChars) {
  quarnel::TextFileReader reader;
  Check(reader.Open(path), "open");
  for (const ModelLine& line : lines) {
    std::size_t at = 0;
    for (;;) {
      quarnel::TextFileReader::LinePiece piece = reader.ReadLinePiece(maxChars);
      std::size_t expected = std::min(maxChars, line.text.size() - at);
      Check(piece.text == std::string_view(line.text).substr(at, expected), "piece text");
      at += expected;
      bool more = at < line.text.size();
      Check(piece.goesOn == more, "goesOn");
      if (!more) {
        Check(piece.atEnd == line.atEnd, "atEnd");
        break;
      }
      Check(!piece.atEnd, "atEnd inside a line");
    }
  }
  Check(reader.ReadLinePiece(maxChars).atEnd, "end stays the end");
}

struct ModelResult {
  ConversionOutcome outcome;
  std::string bytes;  // every byte of the lines accepted
  long lines = 0;     // converted lines, or the bad line's number
};

ModelResult ModelConversion(const std::vector<ModelLine>& lines) {
  ModelResult result{ConversionOutcome::Completed, {}, 0};
  if (lines[0].text != quarnel::HexHeader) return {ConversionOutcome::InvalidHeader, {}, 0};
  long number = 3;
  for (std::size_t i = 2;; ++i) {
    // Past the end, every read gives an empty line at the end of the file.
    ModelLine line = i < lines.size() ? lines[i] : ModelLine{"", true};
    if (line.text == quarnel::HexEndMarker) {
      result.lines = number - 1;
      return result;
    }
    std::vector<std::uint8_t> decoded(line.text.size() / 2 + 1);
    if (quarnel::HexToBytes(line.text, decoded.data()) != quarnel::HexDecoded) {
      return {ConversionOutcome::InvalidPairs, result.bytes, number};
    }
    result.bytes.append(reinterpret_cast<const char*>(decoded.data()), line.text.size() / 2);
    ++number;
    if (line.atEnd) break;
  }
  // Out of text before the marker: converted all the same, and said to be perhaps cut short.
  result.outcome = ConversionOutcome::EndMarkerMissing;
  result.lines = number - 1;
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!Folder().Made()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t maxChars = (data[0] & 0x3F) + 1;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 0x80) bytes = "KVR_Hex1.0\r\n" + bytes;
  const std::string source = Folder().PathOf("in.hex.txt");
  const std::string destination = Folder().PathOf("out.bin");
  quarnel::test::WriteBytes(source, bytes);

  std::vector<ModelLine> lines = ModelLines(bytes);
  CheckPieces(source, lines, maxChars);

  quarnel::ScriptedHost host;
  ConversionOutcome outcome = quarnel::ConvertHexToBin(host, source, destination, false);
  ModelResult model = ModelConversion(lines);
  Check(outcome == model.outcome, "outcome");
  std::string written = quarnel::test::ReadBytes(destination);
  if (outcome == ConversionOutcome::Completed || outcome == ConversionOutcome::EndMarkerMissing) {
    Check(written == model.bytes, "bytes");
    Check(host.progress == "Process completed - Lines converted: " + std::to_string(model.lines) +
                               " - Bin bytes written: " + std::to_string(model.bytes.size()) +
                               (outcome == ConversionOutcome::EndMarkerMissing ? quarnel::EndMarkerMissingNote : ""),
          "result text");
  } else if (outcome == ConversionOutcome::InvalidPairs) {
    Check(host.boxes.size() == 1 &&
              host.boxes[0].text ==
                  "Error - Process cancelled. Invalid hex pairs encountered at line: " + std::to_string(model.lines),
          "bad line number");
    // Only whole loads reach the disk (none at the input sizes fuzzed here, far below one load).
    Check(written.size() % 500'000 == 0 && written == model.bytes.substr(0, written.size()), "partial output");
  } else {
    Check(written.empty(), "output after a bad header");
  }
  return 0;
}
