#pragma once

namespace quarnel {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no file the program
// opens later becomes its standard input, output or error and receives its messages. Each is opened
// the wrong way round (0 for writing, 1 and 2 for reading): reading a closed input or writing to a
// closed output then fails, as it would have, instead of passing for success. Call it before anything
// else is opened. False when /dev/null cannot be opened.
bool ReopenClosedStandardStreams();

}  // namespace quarnel
