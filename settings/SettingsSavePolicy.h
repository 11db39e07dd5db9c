#pragma once
// How the settings save replaces settings.cfg (files/ReplacementFile.h), field by field; each differs
// from the command line's for its reason. The save always replaces a file that exists at its end.

#include "files/ReplacementFile.h"

namespace quarnel {

inline constexpr ReplacementPolicy SettingsSavePolicy{
    // settings.cfg is the user's own file: its other names, its owner and a link to a device stay.
    .identity = ReplacementPolicy::Identity::KeepFile,
    // A link made to keep settings.cfg elsewhere gets its file on the first save.
    .followDanglingLinks = true,
    // The save keeps the user's choices: it is on the disk before the window goes on.
    .sync = true,
    // The window has no signal handler to clean up: the next save removes what a killed one left.
    .fixedTemporaryName = true,
};

}  // namespace quarnel
