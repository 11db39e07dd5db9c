// The side windows as the main window joins them: windows that belong to it, and fields a screen reader
// can name.
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWindow>

#include "MainWindowFixture.h"
#include "ui/converter/TBinToHexForm.h"
#include "ui/extract/TExtractSrcForm.h"

namespace quarnel::test {
namespace {

QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  return iface != nullptr ? iface->text(QAccessible::Name) : QString();
}

// The label a screen reader relates to widget ("labelled by"), or nothing.
QObject* LabelledBy(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  for (const auto& [other, relation] : iface->relations(QAccessible::Label)) return other->object();
  return nullptr;
}

TEST_F(MainWindowTest, SideWindowFieldsAndButtonsSayWhatTheyAre) {
  TBinToHexForm converter;
  TExtractSrcForm extractor(Payload{});
  struct Case {
    const char* window;
    QWidget* widget;
    const char* name;
    QLabel* label;  // the label it is read with, or null for a button
  };
  const Case cases[] = {
      {"converter", converter.SrcFileEdit, "Location of source file", converter.Label2},
      {"converter", converter.DestFileEdit, "Location of destination file", converter.Label3},
      {"converter", converter.HexPairsCSpinEdit, "Hex pairs per line", converter.Label4},
      {"converter", converter.ProgressEdit, "Progress", converter.Label7},
      {"converter", converter.BrowseSrcBtn, "Browse for the source file", nullptr},
      {"converter", converter.BrowseDestBtn, "Browse for the destination file", nullptr},
      {"extraction", extractor.DestFileEdit, "Location of destination file", extractor.Label3},
      {"extraction", extractor.BrowseDestBtn, "Browse for the destination file", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AccessibleName(c.widget), c.name) << c.window;
    if (c.label != nullptr) {
      EXPECT_EQ(LabelledBy(c.widget), c.label) << c.window << ": " << c.name;
    }
  }
  // Whatever field either window gains later must be named too.
  for (QWidget* window : {static_cast<QWidget*>(&converter), static_cast<QWidget*>(&extractor)}) {
    for (QWidget* field : window->findChildren<QWidget*>()) {
      const bool isField = qobject_cast<QAbstractSpinBox*>(field) != nullptr ||
                           (qobject_cast<QLineEdit*>(field) != nullptr &&
                            qobject_cast<QAbstractSpinBox*>(field->parentWidget()) == nullptr);
      if (isField) {
        EXPECT_FALSE(AccessibleName(field).isEmpty()) << window->windowTitle().toStdString();
      }
    }
  }
  // The visible captions stay as they were.
  EXPECT_EQ(converter.BrowseSrcBtn->text(), "&Bro&wse...");
  EXPECT_EQ(converter.Label2->text(), "Location of source file:");
}

TEST_F(MainWindowTest, SideWindowsBelongToTheMainWindowWithoutBeingOwnedByIt) {
  CreateForm();
  auto converter = std::make_unique<TBinToHexForm>();
  auto extractor = std::make_unique<TExtractSrcForm>(Payload{});
  form->SetConverterWindow(converter.get());
  form->SetExtractSourceWindow(extractor.get());
  for (QWidget* window : {static_cast<QWidget*>(converter.get()), static_cast<QWidget*>(extractor.get())}) {
    EXPECT_EQ(window->parentWidget(), form.get());
    EXPECT_TRUE(window->isWindow()) << "still a window of its own";
    // A dialog to the window system, so that X11 gets WM_TRANSIENT_FOR (tests/e2e reads it), yet
    // neither window blocks the main window.
    EXPECT_EQ(window->windowType(), Qt::Dialog);
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    EXPECT_FALSE(window->isVisible()) << "still hidden until its menu command";
  }
  form->Menu().ConvertBinaryToHex1->trigger();
  ASSERT_TRUE(converter->isVisible());
  ASSERT_NE(converter->windowHandle(), nullptr);
  EXPECT_EQ(converter->windowHandle()->transientParent(), form->windowHandle()) << "no taskbar entry of its own";
  EXPECT_EQ(converter->size(), QSize(TBinToHexForm::ClientWidth, TBinToHexForm::ClientHeight));

  // Whichever goes first, nothing is destroyed twice: the extraction window before the main window,
  // the main window before the converter.
  extractor.reset();
  form.reset();
  EXPECT_EQ(converter->parentWidget(), nullptr);
  converter->show();
  EXPECT_TRUE(converter->isVisible());
}

}  // namespace
}  // namespace quarnel::test
