#pragma once
// The questions before an existing destination is replaced, asked the same way by the converter
// window and the extraction window; the command line answers them with --force.

#include <optional>
#include <string>

#include "dialogs/Dialogs.h"
#include "hexconv/ConversionOutcome.h"

namespace quarnel {

class DestinationQuestions {
 public:
  virtual ~DestinationQuestions() = default;

  // The overwrite question for path: Yes, No, or Cancel (also for the box closed without a button).
  virtual MessageResult AskToReplace(const std::string& path) = 0;
  // The save dialog (SaveDlg); it asks itself before returning an existing file. Nothing when the
  // person cancels.
  virtual std::optional<std::string> RunSaveDialog() = 0;
  // The destination field (DestFileEdit), after another name was chosen.
  virtual void SetDestinationText(const std::string& path) = 0;
};

// Asks before an existing destination (a regular file or a link, dangling ones included) is replaced:
// Yes keeps it, No opens the save dialog, whose choice replaces destination and is asked about again
// if it is a dangling link (the dialog takes one for a new name). Returns nothing when destination may
// be written; Declined when the question or the dialog was cancelled; SameFile when the name chosen
// in the dialog is source itself (source empty: nothing to compare).
std::optional<ConversionOutcome> ConfirmReplace(DestinationQuestions& questions, const std::string& source,
                                                std::string& destination);

}  // namespace quarnel
