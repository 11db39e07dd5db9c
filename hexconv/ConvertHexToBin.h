#pragma once

#include <string>

#include "hexconv/ConversionEnds.h"
#include "hexconv/ConversionOutcome.h"
#include "hexconv/ConverterHost.h"

namespace quarnel {

// Turns the hex text file at sourcePath back into the bytes it was made from, written to
// destinationPath. Shows its progress and asks its questions through host, and reports there how it
// ended (the outcome it also returns). Lines of any length are decoded in fixed memory. A text without
// its end marker converts as far as it goes, as the window's rule has it; the outcome is then
// EndMarkerMissing, so that the window can say the text may be cut short.
ConversionOutcome ConvertHexToBin(ConverterHost& host, const std::string& sourcePath, std::string destinationPath,
                                  bool confirmOverwrite);

// The same conversion between ends its caller has opened and checked, for the command line, where a
// text without its end marker is one cut short: its whole pairs are written all the same (a half pair
// at its very end is dropped) and the outcome is EndMarkerMissing, for the caller to refuse or accept.
ConversionOutcome ConvertHexToBin(ConverterHost& host, const ConversionEnds& ends);

}  // namespace quarnel
