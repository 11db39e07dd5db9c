#pragma once
// Test oracle: the hex-to-binary conversion as it stood before the bulk line decoder, a piece of a line
// at a time through the text reader, kept here unchanged in what it does so that the differential test
// can hold the program's conversion to it. Not for the program: nothing outside the tests calls it.

#include <string>

#include "hexconv/ConversionOutcome.h"
#include "hexconv/ConverterHost.h"

namespace quarnel::test {

// Converts the hex text at sourcePath into destinationPath (both opened here; no questions asked) and
// reports to host as the conversion does. markerRequired: the command line's reading, where a half
// pair at the very end of a text without its end marker is dropped and the outcome is EndMarkerMissing;
// otherwise the window's, where such a text completes.
ConversionOutcome ReferenceHexToBin(ConverterHost& host, const std::string& sourcePath,
                                    const std::string& destinationPath, bool markerRequired);

}  // namespace quarnel::test
