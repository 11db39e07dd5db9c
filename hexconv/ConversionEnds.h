#pragma once

#include <optional>
#include <string>

namespace quarnel {

// The two ends of a conversion, opened and checked by its caller: the command line reads standard
// input and writes standard output, or a temporary file that it puts in place itself afterwards. The
// conversion reads and writes them from their current positions through descriptors of its own, and
// leaves the caller's descriptors open.
struct ConversionEnds {
  int source = -1;
  std::string sourceName;  // as messages name the source
  // Measured size, for the progress bar only: every source is read to its end, and the count check
  // compares the digits written with the bytes read. Nothing (a pipe): no bar.
  std::optional<double> sourceSize;
  int destination = -1;
  std::string destinationName;  // as messages name the destination
};

}  // namespace quarnel
