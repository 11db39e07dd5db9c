#include "hexconv/DestinationQuestions.h"

#include "files/FileFacts.h"
#include "files/SameFile.h"

namespace quarnel {

std::optional<ConversionOutcome> ConfirmReplace(DestinationQuestions& questions, const std::string& source,
                                                std::string& destination) {
  // Only a file or a link (never written through unasked) is asked about; a folder or a FIFO goes on
  // to the open and its message, a device is written as it is.
  while (DestinationExists(destination)) {
    const MessageResult answer = questions.AskToReplace(destination);
    if (answer == MessageResult::Yes) return std::nullopt;
    if (answer != MessageResult::No) return ConversionOutcome::Declined;
    std::optional<std::string> chosen = questions.RunSaveDialog();
    if (!chosen) return ConversionOutcome::Declined;
    destination = *chosen;
    questions.SetDestinationText(destination);
    if (IsSameFile(source, destination)) return ConversionOutcome::SameFile;
    // The save dialog has asked about every existing file it can see; a dangling link it takes for a
    // new name, so the question comes again for it.
    if (!IsDanglingLink(destination)) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace quarnel
