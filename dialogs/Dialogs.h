#pragma once
// Every question the program asks the user, as a plain interface: message boxes of a kind and a button
// set, and the two file dialogs. The window layer implements it with Qt (platform/QtDialogs) and hands
// out the one in force (platform/Dialogs.h); tests implement it with a scripted double. The Qt-free
// hosts (the conversions' ConverterHost) use its kinds, buttons and answers as they are.
// No Qt here: texts and paths are UTF-8 std::strings.

#include <optional>
#include <string>
#include <vector>

namespace quarnel {

// Error: error icon, caption "Error". Plain: no icon, the application title as caption.
enum class MessageKind { Error, Plain };
enum class MessageButtons { Ok, YesNoCancel };
// Closing a Yes/No/Cancel box without a button answers Cancel.
enum class MessageResult { Ok, Yes, No, Cancel };

// A file dialog's settings. filter is a list of "Description|pattern|Description|pattern" with the
// patterns of one entry separated by "; " (e.g. "Text (*.txt)|*.txt|All files (*.*)|*.*").
struct FileDialogRequest {
  std::string filter;
  int filterIndex = 0;      // 0-based entry selected when the dialog opens
  std::string initialName;  // file name (or path) proposed when the dialog opens; may be empty
};

struct FilterEntry {
  std::string description;
  std::vector<std::string> patterns;
  bool operator==(const FilterEntry&) const = default;
};

// Splits a filter list into its entries. An entry without a pattern part gets no patterns.
std::vector<FilterEntry> ParseFilterList(const std::string& filter);

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A modal box with the caption and icon of its kind; returns the button pressed.
  virtual MessageResult ShowMessage(const std::string& text, MessageKind kind, MessageButtons buttons) = 0;
  // The standard error box: the application title as caption, a stop icon, one OK button. text is shown
  // as given; StandardErrorText() below builds it from an error's message.
  virtual void ShowErrorBox(const std::string& text) = 0;
  // The chosen existing file, or nothing when the person cancels.
  virtual std::optional<std::string> OpenFile(const FileDialogRequest& request) = 0;
  // The chosen path, or nothing on cancel. Asks before it returns a file that already exists; a "no"
  // there keeps the dialog open.
  virtual std::optional<std::string> SaveFile(const FileDialogRequest& request) = 0;
};

// The text of the standard error box for an error's message: a full stop is appended when the message's
// last character comes after "." in character order (so "...value" gains one, "...value." and "..?" not).
std::string StandardErrorText(const std::string& message);

}  // namespace quarnel
