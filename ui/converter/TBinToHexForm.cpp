// The converter window's construction: its layout, colours, focus order and connections.
#include "ui/converter/TBinToHexForm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>

#include "hexconv/HexFormat.h"
#include "platform/ButtonFace.h"
#include "platform/Fonts.h"
#include "platform/QtColour.h"
#include "platform/WindowPlacement.h"
#include "platform/WindowRole.h"
#include "ui/converter/ConverterIcon.h"

namespace quarnel {

namespace {

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Red(255, 0, 0);
const QColor Green(0, 128, 0);
const QColor Info = ToQColor(InfoColour);  // the two notes, and the progress field's first colour
// Text of an edit or a button while it is disabled.
const QColor Greyed(128, 128, 128);
// The style draws an edit's frame in a shade of this; on the black window it marks where a field is.
const QColor FieldFrame(192, 192, 192);

// Sets role to colour for the enabled states; a disabled control keeps the greyed text.
void SetEnabledColour(QPalette& palette, QPalette::ColorRole role, const QColor& colour) {
  palette.setColor(QPalette::Active, role, colour);
  palette.setColor(QPalette::Inactive, role, colour);
}

// A fixed label wraps its words inside geometry; any other takes the size of its text at the top-left
// corner of geometry (the stand-in font is a few pixels wider than the face the sizes were made for).
QLabel* MakeLabel(QWidget* parent, const char* text, QRect geometry, const QColor& colour, bool fixed) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(fixed);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  if (fixed) {
    label->setGeometry(geometry);
  } else {
    label->move(geometry.topLeft());
    label->adjustSize();
  }
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* text, QRect geometry, const QColor& textColour) {
  auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
  edit->setGeometry(geometry);
  edit->setReadOnly(true);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, Black);
  palette.setColor(QPalette::Window, FieldFrame);
  SetEnabledColour(palette, QPalette::Text, textColour);
  palette.setColor(QPalette::Disabled, QPalette::Text, Greyed);
  edit->setPalette(palette);
  return edit;
}

// face: the one textColour reads on in every theme (platform/ButtonFace.h).
QPushButton* MakeButton(QWidget* parent, const char* text, QRect geometry, const QColor& textColour, bool enabled,
                        const QColor& face = LightFace) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  SetButtonFace(*button, face);
  button->setGeometry(geometry);
  button->setAutoDefault(false);
  button->setEnabled(enabled);
  QPalette palette = button->palette();
  SetEnabledColour(palette, QPalette::ButtonText, textColour);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, Greyed);
  button->setPalette(palette);
  return button;
}

// A screen reader names field by label, as a sighted user reads it (without the accelerator mark and
// the closing colon), and relates the two.
void NameFromLabel(QWidget* field, QLabel* label) {
  label->setBuddy(field);
  QString name = label->text().remove(QLatin1Char('&'));
  if (name.endsWith(QLatin1Char(':'))) name.chop(1);
  field->setAccessibleName(name);
}

}  // namespace

TBinToHexForm::TBinToHexForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  // Fixed size with a title bar, the system menu, minimise and close, but no maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // The main window ends the program; closing this one only hides it.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(QString::fromUtf8(Caption));
  AnnounceAsWindow(*this);
  setWindowIcon(ConverterIcon());
  setFont(StandInFont(8));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Black);
  palette.setColor(QPalette::WindowText, White);
  setPalette(palette);
  setAutoFillBackground(true);
  setFixedSize(ClientWidth, ClientHeight);

  BuildControls();
  SetTabOrder();
  ConnectHandlers();

  OpenDlg.filter = OpenFilter;
  OpenDlg.filterIndex = 0;
  SaveDlg.filter = SaveFilter;
  SaveDlg.filterIndex = 0;

  hexHeader = std::string(HexHeader);
  confirmOverwrite = true;
  stopRequested = false;

  CentreOnScreen(*this);
}

TBinToHexForm::~TBinToHexForm() = default;

bool TBinToHexForm::eventFilter(QObject* watched, QEvent* event) {
  // Only a write stalled on a pipe or a device gives up for this (KeepWaitingForDestination); a
  // conversion that is writing runs to its end, and the program ends right after it.
  if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) endRequested_ = true;
  return QWidget::eventFilter(watched, event);
}

void TBinToHexForm::showEvent(QShowEvent* event) {
  // The frame's size is known only once the window exists on the screen: centre again, the first time.
  if (!shownBefore_) {
    shownBefore_ = true;
    CentreOnScreen(*this);
  }
  QWidget::showEvent(event);
}

void TBinToHexForm::BuildControls() {
  // In the order of their place on the window, top to bottom, left to right.
  Label1 = MakeLabel(this,
                     "Convert any binary file to an ASCII Hex file and back again. This comes in handy when you "
                     "need to include a binary file into a text only editor (such as a C++ compiler). Enjoy!",
                     QRect(8, 8, 433, 33), Info, true);
  Label2 = MakeLabel(this, "Location of source file:", QRect(8, 56, 107, 13), White, false);
  SrcFileEdit = MakeEdit(this, "Click browse -->", QRect(8, 72, 361, 21), White);
  SrcFileEdit->setFont(NameFont(8));
  BrowseSrcBtn = MakeButton(this, "&Bro&wse...", QRect(373, 70, 68, 25), Black, true);
  // Two marks: "B" is Convert Back to Binary's key, so the second mark, "w", is this button's.
  BrowseSrcBtn->setShortcut(QKeySequence(Qt::ALT | Qt::Key_W));
  Label3 = MakeLabel(this, "Location of destination file:", QRect(8, 104, 126, 13), White, false);
  DestFileEdit = MakeEdit(this, "", QRect(8, 120, 361, 21), White);
  DestFileEdit->setFont(NameFont(8));
  BrowseDestBtn = MakeButton(this, "B&rowse...", QRect(373, 118, 68, 25), Black, false);
  Label4 = MakeLabel(this, "He&x pairs per line:", QRect(8, 147, 84, 13), White, false);

  HexPairsCSpinEdit = new QSpinBox(this);
  HexPairsCSpinEdit->setGeometry(96, 144, 73, 22);
  HexPairsCSpinEdit->setRange(MinPairsPerLine, MaxPairsPerLine);
  HexPairsCSpinEdit->setValue(DefaultPairsPerLine);
  HexPairsCSpinEdit->setEnabled(false);
  // Its number in the digits 0-9, as the window is written, whatever the desktop's locale writes.
  HexPairsCSpinEdit->setLocale(QLocale::c());
  {
    QPalette palette = HexPairsCSpinEdit->palette();
    palette.setColor(QPalette::Base, Black);
    palette.setColor(QPalette::Window, FieldFrame);
    SetEnabledColour(palette, QPalette::Text, White);
    palette.setColor(QPalette::Disabled, QPalette::Text, Greyed);
    HexPairsCSpinEdit->setPalette(palette);
  }
  // The style draws the arrows in a shade of the field's white text, which a light theme's button face
  // would swallow (1.1:1): the arrow buttons keep the black face of the window's fields in every theme.
  SetButtonFace(*HexPairsCSpinEdit, Black);
  Label4->setBuddy(HexPairsCSpinEdit);
  Label4->adjustSize();  // with a buddy the accelerator mark is no longer part of the text's width
  // Above a device pixel ratio of 1 the stand-in face is drawn unhinted, a little wider than at 1, and
  // the label's colon would touch the spin box: the box moves right until it keeps one pixel clear of the
  // label. At 1 the label ends a pixel short of it and the box stays where it is.
  const int clearOfLabel = Label4->x() + Label4->width() + 1;
  if (clearOfLabel > HexPairsCSpinEdit->x()) HexPairsCSpinEdit->move(clearOfLabel, HexPairsCSpinEdit->y());

  Label5 = MakeLabel(this, "(A return character will be inserted every N hex pairs).", QRect(176, 147, 251, 13), White,
                     false);
  Label6 = MakeLabel(this,
                     "NOTE: If converting to HEX, the file name of the binary file will be written inside the "
                     "HEX txt file for recovery later when converting back to binary. It is recommended to NOT "
                     "manually edit the txt file or it may not convert back to binary correctly.",
                     QRect(8, 176, 433, 41), Red, true);
  ConvertToHexBtn = MakeButton(this, "Convert to &Hex", QRect(8, 224, 97, 25), Green, false);
  Label8 = MakeLabel(this, "NOTE: Hex file size will be more than double the binary file size.",
                     QRect(112, 224, 185, 33), Info, true);
  ConvertToBinBtn = MakeButton(this, "Convert Back to &Binary", QRect(304, 224, 137, 25), Green, false);
  Label7 = MakeLabel(this, "Progress:", QRect(9, 267, 44, 13), White, false);
  ProgressEdit = MakeEdit(this, "", QRect(57, 264, 307, 21), Info);
  // A click may still put the caret there, to select and copy a result.
  ProgressEdit->setFocusPolicy(Qt::ClickFocus);
  StopBtn = MakeButton(this, "&Stop", QRect(368, 262, 75, 25), Red, false, Black);

  NameFromLabel(SrcFileEdit, Label2);
  NameFromLabel(DestFileEdit, Label3);
  NameFromLabel(HexPairsCSpinEdit, Label4);
  NameFromLabel(ProgressEdit, Label7);
  // Two buttons read "Browse...": heard one after the other they must say which file each one chooses.
  BrowseSrcBtn->setAccessibleName(QStringLiteral("Browse for the source file"));
  BrowseDestBtn->setAccessibleName(QStringLiteral("Browse for the destination file"));
}

void TBinToHexForm::SetTabOrder() {
  QWidget* const order[] = {BrowseSrcBtn,    BrowseDestBtn, HexPairsCSpinEdit, ConvertToHexBtn,
                            ConvertToBinBtn, StopBtn,       SrcFileEdit,       DestFileEdit};
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  // The first control of the order has the focus when the window first opens.
  BrowseSrcBtn->setFocus(Qt::OtherFocusReason);
}

void TBinToHexForm::ConnectHandlers() {
  connect(BrowseSrcBtn, &QPushButton::clicked, this, [this] { BrowseSrcBtnClick(BrowseSrcBtn); });
  connect(BrowseDestBtn, &QPushButton::clicked, this, [this] { BrowseDestBtnClick(BrowseDestBtn); });
  connect(ConvertToHexBtn, &QPushButton::clicked, this, [this] { ConvertToHexBtnClick(ConvertToHexBtn); });
  connect(ConvertToBinBtn, &QPushButton::clicked, this, [this] { ConvertToBinBtnClick(ConvertToBinBtn); });
  connect(StopBtn, &QPushButton::clicked, this, [this] { StopBtnClick(StopBtn); });
}

}  // namespace quarnel
