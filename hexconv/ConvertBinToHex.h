#pragma once

#include <string>

#include "hexconv/ConversionEnds.h"
#include "hexconv/ConversionOutcome.h"
#include "hexconv/ConverterHost.h"
#include "hexconv/Kernels.h"

namespace quarnel {

// Turns the file at sourcePath into a hex text file at destinationPath, pairsPerLine (1 to 200) digit
// pairs a line. Shows its progress and asks its questions through host, and reports there how it
// ended (the outcome it also returns). Memory stays fixed whatever the size of the file. The file is
// read to its end whatever size it reports; the count check compares the digits with twice that size,
// so a file whose size lied (one under /proc, one that grew or shrank) converts whole and ends as
// CountNotCorrect. The lines are encoded by kernel (available: see Kernels.h).
ConversionOutcome ConvertBinToHex(ConverterHost& host, const std::string& sourcePath, std::string destinationPath,
                                  int pairsPerLine, bool confirmOverwrite, Kernel kernel = ChosenKernel());

// The same conversion between ends its caller has opened and checked, with nameLine (see NameLineOf)
// as the recorded name. The source is read to its end, and the count check compares the digits
// written with the bytes read: a size is only a hint here.
ConversionOutcome ConvertBinToHex(ConverterHost& host, const ConversionEnds& ends, const std::string& nameLine,
                                  int pairsPerLine, Kernel kernel = ChosenKernel());

}  // namespace quarnel
