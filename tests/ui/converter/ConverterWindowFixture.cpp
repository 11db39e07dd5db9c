/*
 * Works a converter window through its own buttons while scripted answers take the place of the
 * dialogs. SetUp puts the dialog override in place before it builds the form, and TearDown undoes
 * the two in the opposite order. A choice queues its answer first and clicks second, since click()
 * runs the handler before it returns. Tests then compare Enabled() with one of the state sets at
 * the end.
 */
#include "ConverterWindowFixture.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>

#include "platform/Cursors.h"
#include "tests/support/WholeFile.h"

namespace quarnel::test {

void ObservedForm::ProcessPendingEvents() {
  // The text is recorded before the hook runs, so inside onPump the last entry belongs to the
  // progress point whose number it receives. Clicks the hook posts are pending when the base class
  // processes events just below.
  progressAtPumps.push_back(ProgressText());
  if (onPump) onPump(static_cast<int>(progressAtPumps.size()));
  TBinToHexForm::ProcessPendingEvents();
}

void ConverterWindowTest::SetUp() {
  // A fatal failure here skips the test body but not TearDown, which then resets two null pointers
  // harmlessly.
  ASSERT_TRUE(folder_.Made());
  useDialogs = std::make_unique<DialogsOverride>(dialogs);
  form = std::make_unique<ObservedForm>();
}

void ConverterWindowTest::TearDown() {
  form.reset();
  useDialogs.reset();
  // A test that failed half-way through a conversion must not leave the busy pointer to the next one.
  SetScreenCursor(CursorShape::Default);
  EXPECT_TRUE(dialogs.AllAnswersUsed()) << "scripted answers left over";
}

std::string ConverterWindowTest::Write(const std::string& name, const std::string& bytes) const {
  const std::string path = PathOf(name);
  WriteBytes(path, bytes);
  return path;
}

void ConverterWindowTest::ChooseSource(const std::string& path) {
  dialogs.AnswerFile(path);
  form->BrowseSrcBtn->click();
}

void ConverterWindowTest::ChooseDestination(const std::string& path) {
  dialogs.AnswerFile(path);
  form->BrowseDestBtn->click();
}

std::set<std::string> ConverterWindowTest::Enabled() const {
  const std::pair<const char*, QWidget*> controls[] = {
      {"BrowseSrcBtn", form->BrowseSrcBtn},
      {"BrowseDestBtn", form->BrowseDestBtn},
      {"HexPairsCSpinEdit", form->HexPairsCSpinEdit},
      {"ConvertToHexBtn", form->ConvertToHexBtn},
      {"ConvertToBinBtn", form->ConvertToBinBtn},
      {"StopBtn", form->StopBtn},
      {"SrcFileEdit", form->SrcFileEdit},
      {"DestFileEdit", form->DestFileEdit},
      {"ProgressEdit", form->ProgressEdit},
  };
  std::set<std::string> names;
  for (const auto& [name, widget] : controls) {
    if (widget->isEnabled()) names.insert(name);
  }
  return names;
}

std::vector<std::string> ConverterWindowTest::TakeTexts() {
  const std::vector<std::string> all = dialogs.Texts();
  // textsTaken_ is an index into the full list: with two texts taken and three shown, only the
  // third is returned. The list must therefore not shrink between two calls.
  std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(textsTaken_), all.end());
  textsTaken_ = all.size();
  return fresh;
}

bool ConverterWindowTest::AskedYesNoCancel() const {
  for (const ShownDialog& shown : dialogs.Shown()) {
    if (shown.type == ShownDialog::Type::Message && shown.buttons == MessageButtons::YesNoCancel) return true;
  }
  return false;
}

void ConverterWindowTest::PostClick(QWidget* widget) {
  const QPointF local = QRectF(widget->rect()).center();
  const QPointF global = widget->mapToGlobal(local);
  // The event queue takes ownership of posted events and deletes them, so they must come from new.
  QCoreApplication::postEvent(
      widget, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(
      widget, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

std::set<std::string> StartState() { return {"BrowseSrcBtn", "SrcFileEdit", "DestFileEdit", "ProgressEdit"}; }

std::set<std::string> OtherFileState() {
  return {"BrowseSrcBtn", "BrowseDestBtn", "HexPairsCSpinEdit", "ConvertToHexBtn",
          "SrcFileEdit",  "DestFileEdit",  "ProgressEdit"};
}

std::set<std::string> HexFileState() {
  return {"BrowseSrcBtn", "BrowseDestBtn", "ConvertToBinBtn", "SrcFileEdit", "DestFileEdit", "ProgressEdit"};
}

std::set<std::string> ConvertingState() { return {"StopBtn", "ProgressEdit"}; }

}  // namespace quarnel::test
