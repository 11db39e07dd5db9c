// The real Qt message boxes, driven by keys the way a person answers them: which button Enter presses,
// what Esc and the title bar's close button answer. A box that stays open fails the test in seconds.
#include "platform/QtDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/NextModal.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

void Press(QMessageBox& box, Qt::Key key) {
  QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &box;
  QTest::keyClick(target, key);
}

TEST(QtDialogs, TheDefaultOfAYesNoCancelBoxIsYes) {
  QtDialogs dialogs;
  bool yesIsDefault = false;
  test::OnNextModal<QMessageBox> answer([&](QMessageBox& box) {
    yesIsDefault = box.defaultButton() == box.button(QMessageBox::Yes);
    Press(box, Qt::Key_Return);
  });
  EXPECT_EQ(dialogs.ShowMessage("Overwrite this file?", MessageKind::Error, MessageButtons::YesNoCancel),
            MessageResult::Yes);
  EXPECT_TRUE(yesIsDefault);
}

struct KeyCase {
  const char* label;
  MessageButtons buttons;
  std::function<void(QMessageBox&)> act;
  MessageResult expected;
};

TEST(QtDialogs, EveryWayOfLeavingABoxGivesItsAnswer) {
  const KeyCase cases[] = {
      {"Enter on Yes/No/Cancel", MessageButtons::YesNoCancel, [](QMessageBox& b) { Press(b, Qt::Key_Enter); },
       MessageResult::Yes},
      {"Esc on Yes/No/Cancel", MessageButtons::YesNoCancel, [](QMessageBox& b) { Press(b, Qt::Key_Escape); },
       MessageResult::Cancel},
      {"close on Yes/No/Cancel", MessageButtons::YesNoCancel, [](QMessageBox& b) { b.close(); }, MessageResult::Cancel},
      {"No clicked", MessageButtons::YesNoCancel, [](QMessageBox& b) { b.button(QMessageBox::No)->click(); },
       MessageResult::No},
      {"Cancel clicked", MessageButtons::YesNoCancel, [](QMessageBox& b) { b.button(QMessageBox::Cancel)->click(); },
       MessageResult::Cancel},
      {"Enter on OK", MessageButtons::Ok, [](QMessageBox& b) { Press(b, Qt::Key_Return); }, MessageResult::Ok},
      {"Esc on OK", MessageButtons::Ok, [](QMessageBox& b) { Press(b, Qt::Key_Escape); }, MessageResult::Ok},
  };
  QtDialogs dialogs;
  for (const KeyCase& c : cases) {
    test::OnNextModal<QMessageBox> answer(c.act);
    EXPECT_EQ(dialogs.ShowMessage("Question", MessageKind::Plain, c.buttons), c.expected) << c.label;
  }
}

// The names the dialog's list offers (shown and enabled) once its folder has been read.
std::vector<std::string> OfferedNames(QFileDialog& dialog) {
  auto* list = dialog.findChild<QListView*>("listView");
  if (list == nullptr) return {"<no list>"};
  std::vector<std::string> names;
  // The folder is read in the background: wait until the names settle.
  for (int settled = 0, last = -1; settled < 5;) {
    QTest::qWait(50);
    const int rows = list->model()->rowCount(list->rootIndex());
    settled = rows == last && rows > 0 ? settled + 1 : 0;
    last = rows;
  }
  for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
    const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
    if (!list->isRowHidden(row) && (list->model()->flags(index) & Qt::ItemIsEnabled)) {
      names.push_back(index.data().toString().toStdString());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The person sees each filter's description exactly as the window gives it, while "*.*" offers every
// file, names without a dot included, and a list of patterns offers the files that match any of them.
TEST(QtDialogs, FileDialogFiltersShowTheirDescriptionsAndMatchByTheirPatterns) {
  test::TempFolder folder("dialog");
  ASSERT_TRUE(folder.Made());
  for (const char* name : {"README", "a.zip", "b.7z", "c.txt"}) test::WriteBytes(folder.PathOf(name), "x");
  const std::string filter =
      "Any File (*.*)|*.*|Compressed (*.zip, *.rar, *.tar, *.gz, *.7z)|*.zip; *.rar; *.tar; *.gz; *.7z";

  std::vector<std::string> captions, anyFile, compressed;
  test::OnNextModal<QFileDialog> answer(
      [&](QFileDialog& dialog) {
        if (auto* combo = dialog.findChild<QComboBox*>("fileTypeCombo")) {
          for (int i = 0; i < combo->count(); ++i) captions.push_back(combo->itemText(i).toStdString());
        }
        anyFile = OfferedNames(dialog);
        dialog.selectNameFilter(dialog.nameFilters().value(1));
        compressed = OfferedNames(dialog);
        dialog.reject();
      },
      std::chrono::seconds(15));  // the dialog reads its folder in the background
  QtDialogs dialogs;
  EXPECT_EQ(dialogs.OpenFile({filter, 0, folder.PathOf("README")}), std::nullopt);

  using Names = std::vector<std::string>;
  EXPECT_EQ(captions, (Names{"Any File (*.*)", "Compressed (*.zip, *.rar, *.tar, *.gz, *.7z)"}));
  EXPECT_EQ(anyFile, (Names{"README", "a.zip", "b.7z", "c.txt"}));
  EXPECT_EQ(compressed, (Names{"a.zip", "b.7z"}));
}

// Records, when the dialog leaves the screen, whether a popup (its name's completion list) still holds
// the pointer.
class PopupAtHide : public QObject {
 public:
  bool popupOpen = false;
  bool hidden = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
      hidden = true;
      popupOpen = QApplication::activePopupWidget() != nullptr;
    }
    return false;
  }
};

// A person types a name, the dialog offers its completions in a popup list, and the dialog is accepted
// with the list still open. The list must be gone before the dialog is: left behind, it keeps the
// pointer grabbed after the dialog has vanished, and the next click in the window below is lost.
TEST(QtDialogs, AFileDialogClosesItsCompletionListBeforeItLeavesTheScreen) {
  test::TempFolder folder("dialog");
  ASSERT_TRUE(folder.Made());
  for (const char* name : {"data", "data.bin"}) test::WriteBytes(folder.PathOf(name), "x");

  PopupAtHide watch;
  bool listOpened = false;
  test::OnNextModal<QFileDialog> answer(
      [&](QFileDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        dialog.setDirectory(QString::fromStdString(folder.Path().string()));
        name->setFocus();
        name->clear();
        QTest::keyClicks(name, "data");
        // The folder is read in the background; the list opens once its names are known.
        listOpened = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 10000);
        dialog.installEventFilter(&watch);
        static_cast<QDialog&>(dialog).accept();  // as the Open button does
      },
      std::chrono::seconds(15));
  QtDialogs dialogs;
  dialogs.OpenFile({"Any File (*.*)|*.*", 0, ""});

  ASSERT_TRUE(listOpened) << "the completion list never opened";
  ASSERT_TRUE(watch.hidden);
  EXPECT_FALSE(watch.popupOpen) << "the completion list outlived the dialog";
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// A file dialog belongs to the window that asks for it (no taskbar entry of its own); a message box
// belongs to no window, so it stays centred on the screen.
TEST(QtDialogs, FileDialogsBelongToTheActiveWindowAndMessageBoxesToNone) {
  QWidget window;
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_EQ(QApplication::activeWindow(), &window);

  QWidget* fileDialogParent = &window;
  test::OnNextModal<QFileDialog> answer(
      [&](QFileDialog& dialog) {
        fileDialogParent = dialog.parentWidget();
        dialog.reject();
      },
      std::chrono::seconds(15));
  QtDialogs dialogs;
  EXPECT_EQ(dialogs.SaveFile({"Any File (*.*)|*.*", 0, ""}), std::nullopt);
  EXPECT_EQ(fileDialogParent, &window);

  QWidget* boxParent = &window;
  test::OnNextModal<QMessageBox> close([&](QMessageBox& box) {
    boxParent = box.parentWidget();
    box.done(QMessageBox::Ok);
  });
  dialogs.ShowMessage("Hello", MessageKind::Plain, MessageButtons::Ok);
  EXPECT_EQ(boxParent, nullptr);
}

}  // namespace
}  // namespace quarnel
