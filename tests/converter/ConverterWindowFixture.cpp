/*
 * Drives the converter window in tests with scripted dialogs, a temporary folder and a form that
 * reports each time it processes events. SetUp and TearDown frame each test; in between, a test
 * writes input files, chooses them through the browse buttons and compares the enabled controls
 * with the state sets at the end. A conversion can be observed and disturbed half-way through the
 * form's hook, where PostClick queues a click as a user would make it.
 */
#include "ConverterWindowFixture.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/Cursors.h"

namespace quarnel::testing {

// Records the progress text and runs the hook before the base class handles events, so a click
// posted by the hook is already queued for this same pump. The hook gets the pump's number,
// counted from 1.
void ObservedForm::ProcessPendingEvents() {
  progressAtPumps.push_back(ProgressText());
  if (onPump) onPump(static_cast<int>(progressAtPumps.size()));
  TBinToHexForm::ProcessPendingEvents();
}

void ConverterWindowTest::SetUp() {
  // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X's.
  char pattern[] = "/tmp/quarnel-converter-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  dir_ = pattern;
  // The override is in place before the form exists and is removed after the form is gone, so no
  // dialog of the form can miss the script.
  useDialogs = std::make_unique<DialogsOverride>(dialogs);
  form = std::make_unique<ObservedForm>();
}

void ConverterWindowTest::TearDown() {
  form.reset();
  useDialogs.reset();
  // A test that failed half-way through a conversion must not leave the busy pointer to the next one.
  SetScreenCursor(CursorShape::Default);
  // An answer left over means that a dialog the test counted on was not opened.
  EXPECT_TRUE(dialogs.AllAnswersUsed()) << "scripted answers left over";
  std::filesystem::remove_all(dir_);
}

std::string ConverterWindowTest::Write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path path = dir_ / name;
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// Gives an empty string for a file that cannot be opened, the same as for an empty one.
std::string ConverterWindowTest::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Repeatable for a given seed. Blocks of 256 alternate between counting and pseudo-random bytes:
// index 515 gives 3, while index 300 takes bits 16 to 23 of state. All values are certain to occur
// only from n = 256 on.
std::string ConverterWindowTest::SomeBytes(std::size_t n, unsigned seed) {
  std::string bytes(n, '\0');
  unsigned state = seed;
  for (std::size_t i = 0; i < n; ++i) {
    state = state * 214013u + 2531011u;
    // Every 256 bytes run through all values once, so every byte value occurs.
    bytes[i] = static_cast<char>(i % 512 < 256 ? i % 256 : (state >> 16) & 0xFF);
  }
  return bytes;
}

// The answer is queued first because click() runs the handler before it returns. On a disabled
// button click() does nothing, and the unused answer then fails the test in TearDown.
void ConverterWindowTest::ChooseSource(const std::string& path) {
  dialogs.AnswerFile(path);
  form->BrowseSrcBtn->click();
}

// Needs a source to be chosen before: this button is not among the enabled ones in StartState.
void ConverterWindowTest::ChooseDestination(const std::string& path) {
  dialogs.AnswerFile(path);
  form->BrowseDestBtn->click();
}

std::set<std::string> ConverterWindowTest::Enabled() const {
  const std::pair<const char*, QWidget*> controls[] = {
      {"BrowseSrcBtn", form->BrowseSrcBtn},       {"BrowseDestBtn", form->BrowseDestBtn},
      {"HexPairsCSpinEdit", form->HexPairsCSpinEdit}, {"ConvertToHexBtn", form->ConvertToHexBtn},
      {"ConvertToBinBtn", form->ConvertToBinBtn}, {"StopBtn", form->StopBtn},
      {"SrcFileEdit", form->SrcFileEdit},         {"DestFileEdit", form->DestFileEdit},
      {"ProgressEdit", form->ProgressEdit},
  };
  std::set<std::string> names;
  for (const auto& [name, widget] : controls) {
    if (widget->isEnabled()) names.insert(name);
  }
  return names;
}

// Returns the texts shown since the last call: after three boxes and a call, two more boxes make
// the next call return just those two.
std::vector<std::string> ConverterWindowTest::TakeTexts() {
  const std::vector<std::string> all = dialogs.Texts();
  std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(textsTaken_), all.end());
  textsTaken_ = all.size();
  return fresh;
}

// Looks through the whole test so far, whatever TakeTexts has already handed out.
bool ConverterWindowTest::AskedYesNoCancel() const {
  for (const ShownDialog& shown : dialogs.Shown()) {
    if (shown.type == ShownDialog::Type::Message && shown.buttons == MessageButtons::YesNoCancel) return true;
  }
  return false;
}

// Queues the click instead of running it, so it takes effect when events are next processed, even
// in the middle of a conversion. The event queue owns and deletes both events.
void ConverterWindowTest::PostClick(QWidget* widget) {
  const QPointF local = QRectF(widget->rect()).center();
  const QPointF global = widget->mapToGlobal(local);
  QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                      Qt::LeftButton, Qt::NoModifier));
  // The release names the left button as its cause but lists no button as held, since Qt gives the
  // state after the event.
  QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
}

std::set<std::string> StartState() { return {"BrowseSrcBtn", "SrcFileEdit", "DestFileEdit", "ProgressEdit"}; }

// With a source that is not a hex file the way to hex is open, along with the number of pairs;
// HexFileState offers the way back to binary instead.
std::set<std::string> OtherFileState() {
  return {"BrowseSrcBtn",  "BrowseDestBtn", "HexPairsCSpinEdit", "ConvertToHexBtn",
          "SrcFileEdit",   "DestFileEdit",  "ProgressEdit"};
}

std::set<std::string> HexFileState() {
  return {"BrowseSrcBtn", "BrowseDestBtn", "ConvertToBinBtn", "SrcFileEdit", "DestFileEdit", "ProgressEdit"};
}

// While converting, the file choices are locked and stopping is the one action left.
std::set<std::string> ConvertingState() { return {"StopBtn", "ProgressEdit"}; }

}  // namespace quarnel::testing
