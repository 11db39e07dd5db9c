#include "ui/extract/TExtractSrcForm.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <vector>

#include "extract/PayloadDecoder.h"
#include "files/BinaryFileWriter.h"
#include "files/WriteWait.h"
#include "hexconv/DestinationQuestions.h"
#include "hexconv/WindowTexts.h"
#include "platform/ButtonFace.h"
#include "platform/Cursors.h"
#include "platform/Dialogs.h"
#include "platform/Events.h"
#include "platform/Fonts.h"
#include "platform/WindowPlacement.h"
#include "platform/WindowRole.h"

namespace quarnel {

namespace {

QPushButton* MakeButton(QWidget* parent, const char* caption, QRect geometry, QColor text) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setGeometry(geometry);
  // Black and green captions read on the light face in every theme (platform/ButtonFace.h).
  SetButtonFace(*button, LightFace);
  QPalette palette = button->palette();
  palette.setColor(QPalette::Active, QPalette::ButtonText, text);
  palette.setColor(QPalette::Inactive, QPalette::ButtonText, text);
  button->setPalette(palette);
  button->setAutoDefault(false);
  return button;
}

// The converter window's box for an outcome concerning path; the extraction has no progress field for
// the rest of what the converter shows.
void ShowBoxOf(ConversionOutcome outcome, const std::string& path) {
  ConversionReport report;
  report.outcome = outcome;
  report.path = path;
  const WindowTexts texts = WindowTextsFor(report, {});
  if (texts.box) CurrentDialogs().ShowMessage(*texts.box, texts.boxKind, MessageButtons::Ok);
}

// The overwrite questions as the converter window asks them, with this window's save dialog and
// destination field.
class ExtractQuestions final : public DestinationQuestions {
 public:
  ExtractQuestions(TExtractSrcForm::SaveDialog& dialog, QLineEdit& field) : dialog_(dialog), field_(field) {}
  MessageResult AskToReplace(const std::string& path) override {
    return CurrentDialogs().ShowMessage(OverwriteQuestion(path), MessageKind::Error, MessageButtons::YesNoCancel);
  }
  std::optional<std::string> RunSaveDialog() override { return dialog_.Execute(); }
  void SetDestinationText(const std::string& path) override { field_.setText(QString::fromStdString(path)); }

 private:
  TExtractSrcForm::SaveDialog& dialog_;
  QLineEdit& field_;
};

}  // namespace

std::optional<std::string> TExtractSrcForm::SaveDialog::Execute() {
  std::optional<std::string> chosen = CurrentDialogs().SaveFile(FileDialogRequest{filter, 0, initialName});
  if (chosen) initialName = *chosen;
  return chosen;
}

TExtractSrcForm::TExtractSrcForm(Payload payload, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("ExtractSrcForm"));
  setWindowTitle(QString::fromLatin1(Caption));
  AnnounceAsWindow(*this);
  setFixedSize(ClientWidth, ClientHeight);
  setFont(StandInFont(8));
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  // A side window: it never keeps the program running once the main window has gone.
  setAttribute(Qt::WA_QuitOnClose, false);

  BrowseDestBtn = MakeButton(this, "B&rowse...", QRect(477, 30, 68, 25), Qt::black);
  ExtractBtn = MakeButton(this, "Extract &Now!", QRect(223, 64, 105, 25), QColor(0, 128, 0));
  ExtractBtn->setEnabled(false);
  // Created after the buttons: the keyboard order (Browse, Extract, the destination field) follows
  // creation order; setTabOrder cannot move a widget behind the buttons in this Qt (6.4).
  DestFileEdit = new QLineEdit(QStringLiteral("Click browse -->"), this);
  DestFileEdit->setGeometry(8, 32, 465, 21);
  DestFileEdit->setReadOnly(true);
  DestFileEdit->setFont(NameFont(8));
  QPalette edit = DestFileEdit->palette();
  edit.setColor(QPalette::Base, Qt::black);
  edit.setColor(QPalette::Text, Qt::white);
  // The frame is drawn from the window colour; the default one keeps it visible on the black window.
  edit.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
  DestFileEdit->setPalette(edit);

  Label3 = new QLabel(QStringLiteral("Location of destination file:"), this);
  Label3->setGeometry(8, 16, 126, 13);
  // The label sizes itself to its text: the stand-in face runs a little wider than the one the
  // layout was measured with, and the colon must not be cut off.
  Label3->resize(std::max(Label3->width(), Label3->sizeHint().width()), Label3->height());
  QPalette label = Label3->palette();
  label.setColor(QPalette::WindowText, Qt::white);
  Label3->setPalette(label);
  // What a screen reader says: the field by its label, the button by what it chooses.
  Label3->setBuddy(DestFileEdit);
  DestFileEdit->setAccessibleName(QStringLiteral("Location of destination file"));
  BrowseDestBtn->setAccessibleName(QStringLiteral("Browse for the destination file"));

  connect(BrowseDestBtn, &QPushButton::clicked, this, [this] { BrowseDestBtnClick(BrowseDestBtn); });
  connect(ExtractBtn, &QPushButton::clicked, this, [this] { ExtractBtnClick(ExtractBtn); });

  payloadLines = payload.lines;
  payloadSize = payload.size;
  payloadHex.clear();
}

void TExtractSrcForm::showEvent(QShowEvent* event) {
  if (!shownBefore_) {
    shownBefore_ = true;
    CentreOnScreen(*this);
    BrowseDestBtn->setFocus();
  }
  QWidget::showEvent(event);
}

void TExtractSrcForm::BrowseDestBtnClick(QObject*) {
  const std::optional<std::string> chosen = SaveDlg.Execute();
  if (!chosen) return;
  DestFileEdit->setText(QString::fromStdString(*chosen));
  ExtractBtn->setEnabled(true);
}

void TExtractSrcForm::ExtractBtnClick(QObject*) {
  if (payloadSize <= 3) return;
  Dialogs& dialogs = CurrentDialogs();
  std::string path = DestFileEdit->text().toStdString();

  // There is no source to compare with: the only refusal is the person's.
  ExtractQuestions questions(SaveDlg, *DestFileEdit);
  if (ConfirmReplace(questions, {}, path)) {
    ShowBoxOf(ConversionOutcome::Declined, path);
    return;
  }

  // From here on a new destination must be chosen before the next extraction, whatever happens.
  ExtractBtn->setEnabled(false);
  BinaryFileWriter file;
  // The extraction lets no events through, except while a pipe or a device keeps the write waiting:
  // then the window repaints, and File, Exit gives the write up and ends the program. No second
  // destination may be chosen (and extracted to, nested) meanwhile.
  auto keepWaiting = [this] {
    BrowseDestBtn->setEnabled(false);
    ProcessPendingEvents();
    return !endRequested_;
  };
  if (!file.Open(path, WriteWait(keepWaiting))) {
    ShowBoxOf(ConversionOutcome::DestinationUnopenable, path);
    return;
  }
  SetWidgetCursor(*this, CursorShape::Hourglass);
  QCoreApplication::instance()->installEventFilter(this);
  try {
    WritePayload(file);
  } catch (const WriteGivenUp&) {
    // The program is ending: no box to answer, whatever reached the reader stays there.
    payloadHex.clear();
    file.Abandon();
  } catch (const std::exception& error) {
    // Whatever reached the file stays there; the boxes say it is not the whole archive.
    payloadHex.clear();
    ShowStandardError(error.what());
    dialogs.ShowMessage("Error occured in function: ExtractBtnClick()", MessageKind::Error, MessageButtons::Ok);
    file.Abandon();
  }
  QCoreApplication::instance()->removeEventFilter(this);
  BrowseDestBtn->setEnabled(true);
  SetWidgetCursor(*this, CursorShape::Default);
}

bool TExtractSrcForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) endRequested_ = true;
  return QWidget::eventFilter(watched, event);
}

void TExtractSrcForm::WritePayload(BinaryFileWriter& file) {
  const auto size = static_cast<std::size_t>(payloadSize);
  std::vector<std::uint8_t> buffer(size + 1);
  // The build guarantees the lines spell exactly payloadSize bytes; a damaged copy of the program
  // must still never write a wrong archive and call it done.
  const PayloadDecodeOutcome decoded = DecodePayload(payloadLines, size, buffer.data(), payloadHex);
  if (decoded.result != PayloadDecodeResult::Decoded) {
    throw std::runtime_error(
        decoded.result == PayloadDecodeResult::BadLine
            ? "The embedded source archive is damaged: invalid hex pairs at line " + std::to_string(decoded.line)
            : "The embedded source archive is damaged: its lines do not hold " + std::to_string(size) + " bytes");
  }
  file.Write(buffer.data(), size);
  file.Close();
  CurrentDialogs().ShowMessage("Done!", MessageKind::Plain, MessageButtons::Ok);
}

}  // namespace quarnel
