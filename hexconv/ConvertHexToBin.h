#pragma once

#include <string>

#include "hexconv/ConversionEnds.h"
#include "hexconv/ConversionOutcome.h"
#include "hexconv/ConverterHost.h"

namespace quarnel {

// Turns the hex text file at sourcePath back into the bytes it was made from, written to
// destinationPath. Says everything through host; the outcome is for callers that need one. Lines of
// any length are decoded in fixed memory.
ConversionOutcome ConvertHexToBin(ConverterHost& host, const std::string& sourcePath, std::string destinationPath,
                                  bool confirmOverwrite);

// The same conversion between ends its caller has opened and checked.
ConversionOutcome ConvertHexToBin(ConverterHost& host, const ConversionEnds& ends);

}  // namespace quarnel
