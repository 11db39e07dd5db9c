#pragma once
// The hex file converter window. A person picks a source; the window tells a hex text file from any
// other file by its first line, proposes a destination, offers the one conversion that fits and runs it
// inside the button's handler. The window is the conversions' ConverterHost: they report through it
// and process its pending events at their progress points, which is when the Stop button can act.
// Closing the window only hides it; every field and control keeps its state.

#include <string>

#include <QWidget>

#include "hexconv/ConverterHost.h"
#include "hexconv/WindowTexts.h"
#include "platform/Dialogs.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace quarnel {

class TBinToHexForm : public QWidget, public ConverterHost {
 public:
  inline static const char* const Caption = "Binary to Hex to Binary File Converter";
  static constexpr int ClientWidth = 452;
  static constexpr int ClientHeight = 297;
  static constexpr int MinPairsPerLine = 1;
  static constexpr int MaxPairsPerLine = 200;
  static constexpr int DefaultPairsPerLine = 25;
  inline static const char* const OpenFilter =
      "Any File (*.*)|*.*"
      "|HEX Text file (*.hex.txt)|*.hex.txt"
      "|Compressed (*.zip, *.rar, *.tar, *.gz, *.7z)|*.zip; *.rar; *.tar; *.gz; *.7z"
      "|Pictures (*.bmp, *.jpg, *.jpeg, *.png, *.gif, *.tif, *.tiff, *.ico)"
      "|*.bmp; *.jpg; *.jpeg; *.png; *.gif; *.tif; *.tiff; *.ico"
      "|Video (*.avi, *.mpg, *.qt, *.wmv, *.mov, *.mpe, *.mp4, *.flv)"
      "|*.avi; *.mpg; *.mpeg; *.qt; *.wmv; *.mov; *.mpe; *.mp4; *.flv"
      "|Audio (*.wav, *.mp3, *.ac3, *.aac, *.mid, *.pcm, *.raw, *.ram, *.snd, *.voc, *.wma)"
      "|*.wav; *.wave; *.mp3; *.ac3; *.aac; *.mid; *.midi; *.pcm; *.raw; *.ram; *.snd; *.voc; *.wma"
      "|Document (*.doc, *.docx, *.txt, *.log, *.msg, *.rtf, *.wpd, *.wps, *.csv, *.ppt, *.pps, *.pptx, "
      "*.xml, *.cpp, *.xls)"
      "|*.doc; *.docx; *.txt; *.log; *.msg; *.rtf; *.wpd; *.wps; *.csv; *.ppt; *.pps; *.pptx; *.xml; *.cpp; "
      "*.xls"
      "|Executables (*.exe)|*.exe";
  inline static const char* const SaveFilter = "All files (*.*)|*.*";

  // Built hidden, centred on the screen for when it is first shown.
  explicit TBinToHexForm(QWidget* parent = nullptr);
  ~TBinToHexForm() override;

  // Handlers. Sender is not examined.
  void BrowseSrcBtnClick(QObject* Sender = nullptr);
  void BrowseDestBtnClick(QObject* Sender = nullptr);
  void ConvertToHexBtnClick(QObject* Sender = nullptr);
  void ConvertToBinBtnClick(QObject* Sender = nullptr);
  void StopBtnClick(QObject* Sender = nullptr);

  // ConverterHost
  void SetProgressText(const std::string& text) override;
  MessageResult AskToReplace(const std::string& path) override;
  void SetDestinationText(const std::string& path) override;
  std::optional<std::string> RunSaveDialog() override;
  // Shows the outcome in the window's words (WindowTexts): boxes, progress text and colour.
  void Report(const ConversionReport& report) override;
  bool StopRequested() const override { return stopRequested; }
  void ClearStopRequested() override { stopRequested = false; }
  std::string HexHeaderText() const override { return hexHeader; }
  void ProcessPendingEvents() override;
  // Lets the window's events through; gives the write up after Stop or once the program is to end.
  bool KeepWaitingForDestination() override;

  // The progress field's text, and its colour.
  std::string ProgressText() const;
  WindowTexts::Colour ProgressColour() const;

  // The controls by what they do. The window owns them (Qt parents); tests and the other windows may
  // drive them as a person would, by clicking and typing.
  QLineEdit* SourceField() const { return SrcFileEdit; }
  QLineEdit* DestinationField() const { return DestFileEdit; }
  QLineEdit* ProgressField() const { return ProgressEdit; }
  QSpinBox* PairsPerLineBox() const { return HexPairsCSpinEdit; }
  QPushButton* BrowseSourceButton() const { return BrowseSrcBtn; }
  QPushButton* BrowseDestinationButton() const { return BrowseDestBtn; }
  QPushButton* ToHexButton() const { return ConvertToHexBtn; }
  QPushButton* ToBinaryButton() const { return ConvertToBinBtn; }
  QPushButton* StopButton() const { return StopBtn; }
  // The texts, top to bottom: the introduction, the fields' captions and the notes.
  QLabel* IntroductionLabel() const { return Label1; }
  QLabel* SourceCaption() const { return Label2; }
  QLabel* DestinationCaption() const { return Label3; }
  QLabel* PairsCaption() const { return Label4; }
  QLabel* PairsNote() const { return Label5; }
  QLabel* NameNote() const { return Label6; }
  QLabel* SizeNote() const { return Label8; }
  QLabel* ProgressCaption() const { return Label7; }
  // What the next run of each file dialog opens with.
  const FileDialogRequest& SourceDialog() const { return OpenDlg; }
  const FileDialogRequest& DestinationDialog() const { return SaveDlg; }
  // Whether the next conversion asks before it replaces an existing destination.
  bool ConfirmsOverwrite() const { return confirmOverwrite; }

 protected:
  void showEvent(QShowEvent* event) override;
  // While a conversion runs: notes a request to end the program. The conversion runs on to its end
  // (a file is never left cut short by File, Exit); only a write waiting on a reader gives up for it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Steps of the constructor: every control at its fixed place, the Tab key's order, the buttons'
  // handlers.
  void BuildControls();
  void SetTabOrder();
  void ConnectHandlers();
  // Inputs off and the Stop button on while a conversion runs, and back.
  void EnterBusyState();
  void LeaveBusyState();

  // The controls under the window's form names, and the settings the next run of each file dialog
  // opens with.
  QLineEdit* SrcFileEdit = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* BrowseSrcBtn = nullptr;
  QLabel* Label3 = nullptr;
  QPushButton* BrowseDestBtn = nullptr;
  QLineEdit* DestFileEdit = nullptr;
  QSpinBox* HexPairsCSpinEdit = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QPushButton* ConvertToHexBtn = nullptr;
  QPushButton* ConvertToBinBtn = nullptr;
  QLineEdit* ProgressEdit = nullptr;
  QLabel* Label7 = nullptr;
  QPushButton* StopBtn = nullptr;
  FileDialogRequest OpenDlg;
  FileDialogRequest SaveDlg;
  QLabel* Label8 = nullptr;

  // Set only by StopBtnClick; each conversion clears it when it starts and polls it.
  bool stopRequested = false;
  // Ask before overwriting an existing destination: true after every source chosen, false after a
  // destination chosen in SaveDlg, whose own prompt has asked already (but for a dangling link, which
  // the dialog takes for a new name).
  bool confirmOverwrite = false;
  std::string hexHeader;

  bool shownBefore_ = false;
  // The application was asked to end while a conversion ran.
  bool endRequested_ = false;
};

}  // namespace quarnel
