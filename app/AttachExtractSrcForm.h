#pragma once
// Joins the extraction window to the main window: File, "&Extract Source Code..." shows it, and the
// File menu rule asks it for its payload's size. Program-entry glue: neither window knows the other's
// class; whoever includes this links both windows' libraries.

#include <cstdint>

#include "ui/extract/TExtractSrcForm.h"
#include "ui/main/TQRNForm.h"

namespace quarnel {

inline void AttachExtractSrcForm(TQRNForm& mainWindow, TExtractSrcForm& extractWindow) {
  mainWindow.SetExtractSourceWindow(&extractWindow);
  mainWindow.SetPayloadSizeProvider(
      [&extractWindow] { return static_cast<std::int64_t>(extractWindow.PayloadSize()); });
}

}  // namespace quarnel
