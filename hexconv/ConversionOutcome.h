#pragma once
// How a conversion ended, as a value: the window words it as its boxes and progress field
// (WindowTexts.h), the command line as one line of its own. The conversions word nothing themselves.

#include <cstdint>
#include <string>

namespace quarnel {

enum class ConversionOutcome {
  Completed,        // all converted; the byte count check, where there is one, agreed
  CountNotCorrect,  // ran to the end, but the source delivered fewer bytes than measured
  SourceMissing,
  SameFile,  // the destination names the source file itself
  Declined,  // the person would not have an existing destination replaced
  SourceUnreadable,
  DestinationUnopenable,
  InvalidHeader,
  InvalidPairs,      // an odd-length line, or a character outside the decoding table
  Stopped,           // stopRequested found set at a progress point
  EndMarkerMissing,  // a hex text that ended without its end marker, perhaps cut short; what it held was written
  Failed,            // an error while converting (read, write, close): the exception path
};

enum class ConversionDirection { ToHex, ToBin };

// An outcome with what telling it needs. Fields a kind does not use keep their defaults.
struct ConversionReport {
  ConversionOutcome outcome = ConversionOutcome::Completed;
  ConversionDirection direction = ConversionDirection::ToHex;
  // The file concerned: the source (SourceMissing, SourceUnreadable, and every outcome of a text
  // read to bytes), the destination (SameFile, Declined, DestinationUnopenable), the file a read, write
  // or close failed on (Failed).
  std::string path;
  // The system's error number, where one is known; 0 otherwise.
  int errorNumber = 0;
  // Failed: the error's own message, and the operation that failed on path ("Error writing file");
  // action is empty for an error that is no file's.
  std::string message;
  std::string action;
  // To hex: the per cent of the source converted when it stopped or failed, 0 to 100.
  int percent = 0;
  // To bin: the number of the line the conversion was at (3 is the first data line; 0 before the
  // header was read), and for InvalidPairs the line's text (the first piece of a very long line).
  std::int64_t line = 0;
  std::string lineText;
  // Completed, CountNotCorrect, EndMarkerMissing: the hex digits (to hex) or bytes (to bin) written.
  std::uint64_t written = 0;
};

}  // namespace quarnel
