#pragma once
// How a conversion ended. The window ignores it (the conversion has already said everything through
// the host); the command line turns it into an exit status and the tests check it.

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
  EndMarkerMissing,  // a hex text without its end marker, cut short; what it held was written
  Failed,            // an error while converting (read, write, close): the exception path
};

}  // namespace quarnel
