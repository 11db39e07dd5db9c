// Differential fuzzing of the hex reader and writer. Input: one control byte, then the file's bytes.
//   control bits 0-5: piece length for the line-piece check (1 to 64); for the writer, with the first
//                     byte of the file, the pairs a line (1 to 200)
//   control bit 6:    the bytes are a source for the writer instead: every kernel the machine runs
//                     encodes them, alone and in a whole conversion, against the plain layout
//   control bit 7:    put a valid header line in front of the file, so most inputs reach the data lines
// A reader input is checked twice against a plain model of the reader's rules (CR dropped, 0x1A ends
// the file, LF splits lines): the text reader's pieces, and the outcome, line count and bytes of
// ConvertHexToBin (whose usual lines go through the bulk decoder). Any difference aborts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScriptedHost.h"
#include "files/TextFile.h"
#include "hexconv/ConvertBinToHex.h"
#include "hexconv/ConvertHexToBin.h"
#include "hexconv/HexFormat.h"
#include "hexconv/HexLines.h"
#include "hexconv/Kernels.h"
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

// The hex text of bytes laid out the plain way: lines of pairs pairs, CR CR LF between them.
std::string PlainLines(const std::string& bytes, std::size_t pairs) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && i % pairs == 0) text += "\r\r\n";
    const auto b = static_cast<unsigned char>(bytes[i]);
    text += Digits[b >> 4];
    text += Digits[b & 15];
  }
  return text;
}

// Every kernel on the whole lines of bytes (in buffers of their own size, for the sanitizer to watch),
// then a whole conversion through it; both against the plain layout.
void CheckWriter(const std::string& bytes, std::size_t pairs) {
  const std::size_t lines = bytes.size() / pairs;
  const std::vector<std::uint8_t> source(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(lines * pairs));
  const std::string plain = PlainLines(bytes, pairs);
  const std::string sourcePath = Folder().PathOf("in.bin");
  const std::string destination = Folder().PathOf("out.hex.txt");
  quarnel::test::WriteBytes(sourcePath, bytes);
  for (quarnel::Kernel kernel : quarnel::AllKernels) {
    if (!quarnel::KernelAvailable(kernel)) continue;
    std::vector<char> out(quarnel::HexLinesBytes(lines, pairs));
    quarnel::EncodeHexLines(source.data(), lines, pairs, out.data(), kernel);
    // Each line's break comes first: the plain layout of the same lines with a break in front.
    const std::string whole = lines == 0 ? std::string() : "\r\r\n" + PlainLines(bytes.substr(0, lines * pairs), pairs);
    Check(std::string(out.begin(), out.end()) == whole, "kernel lines");

    std::remove(destination.c_str());
    quarnel::ScriptedHost host;
    Check(quarnel::ConvertBinToHex(host, sourcePath, destination, static_cast<int>(pairs), false, kernel) ==
              ConversionOutcome::Completed,
          "conversion outcome");
    Check(quarnel::test::ReadBytes(destination) == "KVR_Hex1.0\r\nin.bin\r\n" + plain + "\r\nZZ", "converted text");
  }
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
  if (data[0] & 0x40) {
    CheckWriter(bytes, ((data[0] & 0x3F) * 256 + (size > 1 ? data[1] : 0)) % 200 + 1);
    return 0;
  }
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
