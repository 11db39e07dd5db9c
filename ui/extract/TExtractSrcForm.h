#pragma once
// The source extraction window: lets a person choose where the program's embedded source archive goes,
// and writes it there. Created hidden at start-up; closing it only hides it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <QWidget>

#include "extract/Payload.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarnel {

class BinaryFileWriter;

class TExtractSrcForm final : public QWidget {
 public:
  inline static const char* const Caption = "Extract Source Code";
  static constexpr int ClientWidth = 552;
  static constexpr int ClientHeight = 99;

  // The save dialog's settings. initialName starts as the proposed archive name and then holds the
  // last path chosen, so the next use opens where the person went last.
  struct SaveDialog {
    std::string filter = "Compressed (*.zip)|*.zip";
    std::string initialName = "QRN_KVR_Src.zip";
    // The chosen path (the dialog has asked before returning an existing file), or nothing on cancel.
    std::optional<std::string> Execute();
  };

  // payload: the archive to write; the program's own unless a test gives another (an empty one behaves
  // as a build without payload).
  explicit TExtractSrcForm(Payload payload = EmbeddedPayload(), QWidget* parent = nullptr);

  // Handlers, run when their button is clicked. Sender is not examined.
  void BrowseDestBtnClick(QObject* Sender = nullptr);
  void ExtractBtnClick(QObject* Sender = nullptr);

  // The controls by what they do. The window owns them (Qt parents); tests drive them as a person would.
  QLineEdit* DestinationField() const { return DestFileEdit; }
  QLabel* DestinationCaption() const { return Label3; }
  QPushButton* BrowseDestinationButton() const { return BrowseDestBtn; }
  QPushButton* ExtractButton() const { return ExtractBtn; }
  // What the next run of the save dialog opens with.
  const SaveDialog& DestinationDialog() const { return SaveDlg; }
  // The archive's byte count; 3 or less means there is nothing to extract.
  std::int32_t PayloadSize() const { return payloadSize; }
  // The digits being decoded during an extraction (one payload line at a time); empty otherwise.
  const std::string& HexBeingDecoded() const { return payloadHex; }

 protected:
  void showEvent(QShowEvent* event) override;
  // While an extraction writes: notes a request to end the program, which a stalled write gives up for.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Steps of an extraction once the destination is open: decode into a buffer, write, close.
  void WritePayload(BinaryFileWriter& file);

  // Controls under the window's form names, in their declaration order, then the payload's hex lines.
  // Those are no widget's text: they already sit in the program's read-only data, so payloadLines refers
  // to them there and nothing ever shows them.
  QLineEdit* DestFileEdit = nullptr;
  QLabel* Label3 = nullptr;
  QPushButton* BrowseDestBtn = nullptr;
  SaveDialog SaveDlg;
  QPushButton* ExtractBtn = nullptr;
  std::string_view payloadLines;
  std::int32_t payloadSize = 0;
  std::string payloadHex;

  bool shownBefore_ = false;
  bool endRequested_ = false;
};

}  // namespace quarnel
