#pragma once

#include <string>

#include "hexconv/ConversionOutcome.h"
#include "hexconv/ConverterHost.h"

namespace quarnel {

// Turns the file at sourcePath into a hex text file at destinationPath, pairsPerLine (1 to 200) digit
// pairs a line. Says everything through host: progress, questions, every failure; the outcome is for
// callers that need one. Memory stays fixed whatever the size of the file.
ConversionOutcome ConvertBinToHex(ConverterHost& host, const std::string& sourcePath,
                                  std::string destinationPath, int pairsPerLine, bool confirmOverwrite);

}  // namespace quarnel
