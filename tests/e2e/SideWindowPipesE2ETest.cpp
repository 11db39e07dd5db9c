// The side windows writing into a named pipe, in the real program: a reader that takes a little and
// leaves, and a reader that opens the pipe and never reads. Neither may end the program or freeze it.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "QuarnelE2E.h"
#include "tests/support/RandomBytes.h"

namespace quarnel::e2e {

// This program's own server (the other real-window tests are a program of their own).
XSession* QuarnelE2E::x_ = nullptr;

namespace {

// The far end of a FIFO destination, opened before the program opens its end (which it refuses without
// a reader), with the smallest pipe the system allows, so that the program's writes soon wait on it.
class FifoReader {
 public:
  explicit FifoReader(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) return;
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ >= 0) ::fcntl(fd_, F_SETPIPE_SZ, 4096);
  }
  ~FifoReader() { Leave(); }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  bool Opened() const { return fd_ >= 0; }
  // Waits up to timeout until bytes wait in the pipe, taking none; false if none came. The pipe holds a
  // page at most and every writer here has far more to write, so from then on the writer waits on this
  // reader.
  bool WaitForBytes(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
      int queued = 0;
      if (::ioctl(fd_, FIONREAD, &queued) == 0 && queued > 0) return true;
      std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }
  // Waits up to timeout for the first bytes and takes a few; false when none came.
  bool TakeSome(std::chrono::milliseconds timeout) {
    pollfd watched{fd_, POLLIN, 0};
    if (::poll(&watched, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char bytes[64];
    return ::read(fd_, bytes, sizeof bytes) > 0;
  }
  void Leave() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

enum class Writer { ToHex, ToBinary, Extraction };

std::string NameOf(Writer writer) {
  switch (writer) {
    case Writer::ToHex: return "ConvertToHex";
    case Writer::ToBinary: return "ConvertBackToBinary";
    case Writer::Extraction: return "ExtractSourceCode";
  }
  return "";
}

// Client positions of the buttons (centres) and of the progress field.
struct Point {
  int x, y;
};
constexpr Point ConverterBrowseSrc{373 + 34, 70 + 12};
constexpr Point ConvertToHex{8 + 48, 224 + 12};
constexpr Point ConvertToBinary{304 + 68, 224 + 12};
constexpr Point ConverterStop{368 + 37, 262 + 12};
constexpr Point ConverterSource{8 + 180, 72 + 10};
constexpr Point ConverterDestination{8 + 180, 120 + 10};
constexpr Point ConverterProgress{57 + 150, 264 + 10};
constexpr Point ExtractionBrowse{477 + 34, 30 + 12};
constexpr Point ExtractNow{223 + 52, 64 + 12};
constexpr Rgb Green{0, 128, 0};

class SideWindowPipesE2E : public QuarnelE2E, public ::testing::WithParamInterface<Writer> {
 protected:
  // Makes the source (if any) and the FIFO the window will write to, with its reader; launches the
  // program and opens the window, its destination set to the FIFO, each step confirmed.
  void Prepare() {
    std::string fifo;
    switch (GetParam()) {
      case Writer::ToHex:
        // 300,000 bytes: the first load of hex text goes out at the third progress point.
        test::WriteBytes((Dir() / "data.bin").string(), test::RandomBytes(300'000));
        source_ = (Dir() / "data.bin").string();
        fifo = (Dir() / "data.hex.txt").string();  // the destination the window proposes
        break;
      case Writer::ToBinary: {
        // 600,000 bytes, more than one load of decoded bytes; the recorded name proposes the FIFO.
        std::string hex = "KVR_Hex1.0\r\nout.bin\r\n";
        const std::string bytes = test::RandomBytes(600'000);
        char pair[3];
        for (std::size_t i = 0; i < bytes.size(); ++i) {
          std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(bytes[i]));
          hex += pair;
          if (i % 25 == 24) hex += "\r\r\n";
        }
        hex += "\r\nZZ";
        source_ = (Dir() / "data.hex.txt").string();
        test::WriteBytes(source_, hex);
        fifo = (Dir() / "out.bin").string();
        break;
      }
      case Writer::Extraction: fifo = (Dir() / "source.zip").string(); break;
    }
    reader_ = std::make_unique<FifoReader>(fifo);
    ASSERT_TRUE(reader_->Opened()) << "no FIFO with a reader at " << fifo;
    ASSERT_TRUE(Launch());

    if (GetParam() == Writer::Extraction) {
      ASSERT_NO_FATAL_FAILURE(ClickFirstItemOfMenu(0));  // File, "&Extract Source Code..."
      auto w = WaitForDrawnWindow("Extract Source Code", 10s);
      ASSERT_TRUE(w.has_value()) << Evidence("the extraction window appeared");
      side_ = *w;
      ClickWindow(side_, ExtractionBrowse.x, ExtractionBrowse.y);
      // The FIFO is there already: the dialog asks whether to replace it.
      ASSERT_TRUE(AnswerFileDialog("Save As", fifo, /*replace=*/true));
      return;
    }
    ASSERT_NO_FATAL_FAILURE(ClickFirstItemOfMenu(3));  // Tools, the converter
    auto w = WaitForDrawnWindow("Binary to Hex to Binary File Converter", 10s);
    ASSERT_TRUE(w.has_value()) << Evidence("the converter window appeared");
    side_ = *w;
    ClickWindow(side_, ConverterBrowseSrc.x, ConverterBrowseSrc.y);
    ASSERT_TRUE(AnswerFileDialog("Open", source_));
    // The window took the source: its convert button is enabled, its caption green.
    ASSERT_TRUE(WaitForConverter(/*busy=*/false, 10s)) << Evidence("the window took the source and enabled its button");
  }

  // Clicks the button that starts the writing. A conversion is confirmed started by its lit Stop button;
  // the extraction, which has none, by the bytes it writes.
  void Start() {
    const Point at = GetParam() == Writer::ToHex      ? ConvertToHex
                     : GetParam() == Writer::ToBinary ? ConvertToBinary
                                                      : ExtractNow;
    ClickWindow(side_, at.x, at.y);
    if (GetParam() != Writer::Extraction) {
      ASSERT_TRUE(WaitForConverter(/*busy=*/true, 10s)) << Evidence("the click started a conversion (Stop lit)");
    }
  }

  // The converter's source, destination and progress fields, copied to the clipboard one by one as a
  // person would (a field that is disabled copies nothing).
  std::vector<std::string> FieldTexts() override {
    if (GetParam() == Writer::Extraction || side_ == 0) return {};
    std::vector<std::string> lines;
    const std::pair<const char*, Point> fields[] = {
        {"source", ConverterSource}, {"destination", ConverterDestination}, {"progress", ConverterProgress}};
    for (const auto& [name, at] : fields) {
      x_->ClaimClipboard();
      x_->Xdotool("mousemove --window " + std::to_string(side_) + " " + std::to_string(at.x) + " " +
                  std::to_string(at.y) + " click 1 key ctrl+a ctrl+c");
      const std::optional<std::string> text = x_->Clipboard(2s);
      lines.push_back(std::string("the ") + name + " field: " + (text ? "'" + *text + "'" : "(not readable)"));
    }
    return lines;
  }

  // Pixels of colour inside the client rectangle (left, top, width, height) of the side window.
  int CountIn(int left, int top, int width, int height, Rgb colour) {
    const Screenshot shot = x_->Grab(side_);
    int n = 0;
    for (int y = top; y < top + height && y < shot.height; ++y)
      for (int x = left; x < left + width && x < shot.width; ++x) n += shot.At(x, y) == colour;
    return n;
  }

  // Waits until the converter shows itself busy (the Stop button's red caption) or idle again (the
  // convert button's green caption). Either takes a repaint; idle also takes the Stop click.
  bool WaitForConverter(bool busy, std::chrono::milliseconds timeout) {
    const int left = GetParam() == Writer::ToHex ? 8 : 304;
    const int width = GetParam() == Writer::ToHex ? 97 : 137;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
      if (busy ? CountIn(368, 262, 75, 25, Rgb{255, 0, 0}) > 0 : CountIn(left, 224, width, 25, Green) > 0) return true;
      std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }

  // Asks for the end of the program as a person would: Ctrl+Q in the main window.
  void ExitFromTheMainWindow() {
    x_->Xdotool("windowfocus --sync " + std::to_string(window_));
    x_->Xdotool("key ctrl+q");
  }

  std::string source_;
  std::unique_ptr<FifoReader> reader_;
  Window side_ = 0;
};

// The reader takes the first bytes and closes its end: the next write fails (EPIPE), and the window takes
// its write-error path: the system's message in the standard error box, then the box naming the routine.
// The program lives on.
TEST_P(SideWindowPipesE2E, ReaderThatLeavesGivesTheWriteErrorNotTheEndOfTheProgram) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(reader_->TakeSome(20s)) << Evidence("bytes reached the pipe");
  reader_->Leave();

  auto message = x_->WaitForWindow("Quarnel", 20s, /*exact=*/true);
  ASSERT_TRUE(message.has_value()) << Evidence("the standard error box told the write error");
  ASSERT_NO_FATAL_FAILURE(AnswerBox(*message, "Return"));
  auto routine = x_->WaitForWindow("Error", 10s, /*exact=*/true);
  ASSERT_TRUE(routine.has_value()) << Evidence("the box naming the routine followed");
  ASSERT_NO_FATAL_FAILURE(AnswerBox(*routine, "Return"));

  // The program lives on: the converter finishes its click and shows itself idle again, and the main
  // window is still there to be closed.
  if (GetParam() != Writer::Extraction) {
    ASSERT_TRUE(WaitForConverter(/*busy=*/false, 10s)) << Evidence("the converter went back to idle");
  }
  EXPECT_TRUE(program_->Running()) << Evidence("the program still runs after the write error");
  EXPECT_TRUE(x_->WaitForWindow("Quarnel - Version 1.0", 1s).has_value());
  x_->RequestClose(window_);
  std::optional<int> status = program_->WaitForExit(20s);
  ASSERT_TRUE(status.has_value()) << Evidence("the program ended after its window was closed");
  EXPECT_EQ(*status, 0);
}

// The reader opens the pipe and never reads. The window goes on: Stop ends the conversion as stopped
// (its text in the busy colour, no error box), and File, Exit (Ctrl+Q) during a second such write ends
// the program. The extraction has no Stop: File, Exit ends it and the program.
TEST_P(SideWindowPipesE2E, ReaderThatStallsNeverFreezesTheWindow) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  if (GetParam() != Writer::Extraction) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(reader_->WaitForBytes(20s)) << Evidence("bytes reached the pipe");
    // The writer now waits on the reader; the window still repaints and Stop still works.
    ASSERT_TRUE(WaitForConverter(/*busy=*/true, 5s)) << Evidence("the window repainted while the reader stalled");
    ClickWindow(side_, ConverterStop.x, ConverterStop.y);
    ASSERT_TRUE(WaitForConverter(/*busy=*/false, 10s))
        << Evidence("Stop ended the conversion while the reader stalled");
    EXPECT_FALSE(x_->WaitForWindow("Error", 1s, /*exact=*/true).has_value()) << Evidence("stopped, not an error");
    // "... Process cancelled by user." in the busy colour, nothing in red.
    EXPECT_GT(CountIn(57, 264, 307, 21, LightBlue), 20);
    EXPECT_EQ(CountIn(57, 264, 307, 21, Rgb{255, 0, 0}), 0);
  }
  // A second write: the converter's waits at once on the pipe the first one left full; the extraction's
  // fills it.
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(reader_->WaitForBytes(20s)) << Evidence("bytes reached the pipe");
  ExitFromTheMainWindow();
  std::optional<int> status = program_->WaitForExit(20s);
  ASSERT_TRUE(status.has_value()) << Evidence("File, Exit ended the program while the reader stalled");
  EXPECT_EQ(*status, 0);
}

INSTANTIATE_TEST_SUITE_P(Writers, SideWindowPipesE2E,
                         ::testing::Values(Writer::ToHex, Writer::ToBinary, Writer::Extraction),
                         [](const ::testing::TestParamInfo<Writer>& info) { return NameOf(info.param); });

}  // namespace
}  // namespace quarnel::e2e
