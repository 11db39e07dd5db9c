// The converter window's handlers, its busy state and what it offers the conversions as their host.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "files/FileFacts.h"
#include "hexconv/ConvertBinToHex.h"
#include "hexconv/ConvertHexToBin.h"
#include "platform/Cursors.h"
#include "platform/Events.h"
#include "platform/QtColour.h"
#include "ui/converter/DestinationProposal.h"
#include "ui/converter/TBinToHexForm.h"

namespace quarnel {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Leaves the Disabled group alone, so a disabled edit keeps its greyed text. The palette is a copy
// and takes effect only when it is set back.
void SetTextColour(QLineEdit& edit, WindowTexts::Colour colour) {
  const QColor text = ToQColor(colour);
  QPalette palette = edit.palette();
  palette.setColor(QPalette::Active, QPalette::Text, text);
  palette.setColor(QPalette::Inactive, QPalette::Text, text);
  edit.setPalette(palette);
}

}  // namespace

void TBinToHexForm::BrowseSrcBtnClick(QObject* /*Sender*/) {
  const std::optional<std::string> chosen = CurrentDialogs().OpenFile(OpenDlg);
  if (!chosen) return;
  // Stored before the file is inspected, so the next dialog starts from this choice even when the
  // file cannot be opened.
  OpenDlg.initialName = *chosen;
  // The destination proposed below has not been through the save dialog, so nobody has been asked
  // about replacing it yet.
  confirmOverwrite = true;

  const std::optional<SourceKind> kind = InspectSource(*chosen, hexHeader);
  if (!kind) {
    CurrentDialogs().ShowMessage("Unable to open file. Please make sure the disk / file is accessible.",
                                 MessageKind::Error, MessageButtons::Ok);
    SrcFileEdit->setText("Error loading file");
    return;
  }
  SrcFileEdit->setText(Q(*chosen));

  if (kind->isHexFile) {
    // For "/a/x.hex.txt" with the recorded name "photo.bmp" this proposes "/a/photo.bmp". The save
    // dialog and the field get the same path, so browsing starts from what the window shows.
    SaveDlg.initialName = BinaryDestinationFor(*chosen, kind->recordedName);
    DestFileEdit->setText(Q(SaveDlg.initialName));
    HexPairsCSpinEdit->setEnabled(false);
    ConvertToBinBtn->setEnabled(true);
    ConvertToHexBtn->setEnabled(false);
  } else {
    // "/a/photo.bmp" becomes "/a/photo.hex.txt".
    SaveDlg.initialName = HexDestinationFor(*chosen);
    DestFileEdit->setText(Q(SaveDlg.initialName));
    HexPairsCSpinEdit->setEnabled(true);
    ConvertToBinBtn->setEnabled(false);
    ConvertToHexBtn->setEnabled(true);
  }
  BrowseDestBtn->setEnabled(true);
}

void TBinToHexForm::BrowseDestBtnClick(QObject* /*Sender*/) {
  const std::optional<std::string> chosen = RunSaveDialog();
  if (!chosen) return;
  DestFileEdit->setText(Q(*chosen));
  // The dialog has asked about an existing file, but it sees through links: a dangling one looks
  // like a new name to it, so the conversion asks instead.
  confirmOverwrite = IsDanglingLink(*chosen);
}

// The conversion runs inside this call and handles window events as it goes, so its own button
// must be off: a second click would otherwise start another conversion within the first. The
// button for the other direction is already off, since choosing a source enables just one of them.
void TBinToHexForm::ConvertToHexBtnClick(QObject* /*Sender*/) {
  EnterBusyState();
  ConvertToHexBtn->setEnabled(false);
  ConvertBinToHex(*this, SrcFileEdit->text().toStdString(), DestFileEdit->text().toStdString(),
                  HexPairsCSpinEdit->value(), confirmOverwrite);
  ConvertToHexBtn->setEnabled(true);
  LeaveBusyState();
}

void TBinToHexForm::ConvertToBinBtnClick(QObject* /*Sender*/) {
  EnterBusyState();
  ConvertToBinBtn->setEnabled(false);
  ConvertHexToBin(*this, SrcFileEdit->text().toStdString(), DestFileEdit->text().toStdString(), confirmOverwrite);
  ConvertToBinBtn->setEnabled(true);
  LeaveBusyState();
}

// Only raises a flag. The click arrives while the running conversion processes events, and the
// conversion ends when it next polls the flag.
void TBinToHexForm::StopBtnClick(QObject* /*Sender*/) { stopRequested = true; }

// Pair each call with LeaveBusyState, which takes the event filter off the application and
// restores the cursor. The two convert buttons are left to the callers, because only the one that
// was clicked may come back on.
void TBinToHexForm::EnterBusyState() {
  SetScreenCursor(CursorShape::Busy);
  QCoreApplication::instance()->installEventFilter(this);
  for (QWidget* input :
       {static_cast<QWidget*>(BrowseSrcBtn), static_cast<QWidget*>(BrowseDestBtn), static_cast<QWidget*>(SrcFileEdit),
        static_cast<QWidget*>(DestFileEdit), static_cast<QWidget*>(HexPairsCSpinEdit)}) {
    input->setEnabled(false);
  }
  // The field may still have the colour of the last outcome, so it is reset for the new run.
  SetTextColour(*ProgressEdit, WindowTexts::BusyColour);
  ProgressEdit->setText(PreparingText);
  StopBtn->setEnabled(true);
}

// Leaves the progress field as it is, so the outcome stays readable after the run.
void TBinToHexForm::LeaveBusyState() {
  SetScreenCursor(CursorShape::Default);
  QCoreApplication::instance()->removeEventFilter(this);
  for (QWidget* input :
       {static_cast<QWidget*>(BrowseSrcBtn), static_cast<QWidget*>(BrowseDestBtn), static_cast<QWidget*>(SrcFileEdit),
        static_cast<QWidget*>(DestFileEdit), static_cast<QWidget*>(HexPairsCSpinEdit)}) {
    input->setEnabled(true);
  }
  StopBtn->setEnabled(false);
}

std::string TBinToHexForm::ProgressText() const { return ProgressEdit->text().toStdString(); }

void TBinToHexForm::SetProgressText(const std::string& text) {
  ProgressEdit->setText(Q(text));
  // Show the start of a long result rather than its end.
  ProgressEdit->setCursorPosition(0);
}

// Reads the Active group, one of the two that SetTextColour writes, so the answer does not depend
// on whether the window has the focus.
WindowTexts::Colour TBinToHexForm::ProgressColour() const {
  const QColor text = ProgressEdit->palette().color(QPalette::Active, QPalette::Text);
  return WindowTexts::Colour{static_cast<std::uint8_t>(text.red()), static_cast<std::uint8_t>(text.green()),
                             static_cast<std::uint8_t>(text.blue())};
}

void TBinToHexForm::SetDestinationText(const std::string& path) {
  // While the window is hidden the field keeps its earlier text.
  if (isVisible()) DestFileEdit->setText(Q(path));
}

// Serves both the browse button and a running conversion. A cancelled dialog changes nothing; the
// field and confirmOverwrite are left to the caller.
std::optional<std::string> TBinToHexForm::RunSaveDialog() {
  std::optional<std::string> chosen = CurrentDialogs().SaveFile(SaveDlg);
  // The dialog opens on the name chosen last.
  if (chosen) SaveDlg.initialName = *chosen;
  return chosen;
}

MessageResult TBinToHexForm::AskToReplace(const std::string& path) {
  return CurrentDialogs().ShowMessage(OverwriteQuestion(path), MessageKind::Error, MessageButtons::YesNoCancel);
}

void TBinToHexForm::Report(const ConversionReport& report) {
  // The progress text is read before anything below replaces it, since the new texts may depend on
  // it.
  const WindowTexts texts = WindowTextsFor(report, ProgressText());
  auto showProgress = [&] {
    if (texts.colour) SetTextColour(*ProgressEdit, *texts.colour);
    SetProgressText(texts.progress);
  };
  // A message box holds this call until it is answered. Progress shown first can be read behind
  // the box; otherwise the old text stands there until the box is closed.
  if (texts.progressFirst) showProgress();
  if (texts.standardError) ShowStandardError(*texts.standardError);
  if (texts.box) CurrentDialogs().ShowMessage(*texts.box, texts.boxKind, MessageButtons::Ok);
  if (!texts.progressFirst) showProgress();
}

// The qualifier selects the free function; without it the member would call itself without end.
void TBinToHexForm::ProcessPendingEvents() { quarnel::ProcessPendingEvents(); }

bool TBinToHexForm::KeepWaitingForDestination() {
  // Events go first, so that a Stop click or a request to quit that is already queued counts in
  // this same call.
  ProcessPendingEvents();
  return !stopRequested && !endRequested_;
}

}  // namespace quarnel
