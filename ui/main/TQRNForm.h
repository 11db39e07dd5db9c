#pragma once
// The main window: the menus and their commands, the pointer and the keys, the settings and the exit
// sequence. It owns the match state and is the host that runs matches (they run nested inside its command
// handlers); FrameRenderer draws its frames, and the window decides when and shows them. What it holds is
// reached through three records: the match (MatchState), its frames (FrameState) and where the board lies
// (BoardLayout); its menu is a fourth (MainMenu).
//
// The names of the menu items and handlers are the window's form names; the digit at the end only keeps
// them apart, 1 for Player X and 2 for Player O where an item exists for both sides:
// - File1, Game1, Settings1, Tools1, Help1: the menus of the bar. NameClick handles item Name; the
//   handlers named Form... (FormPaint, FormMouseUp, FormClose and the like) handle the window itself.
// - ExtractSourceCode1, Exit1: File, Extract Source Code and Exit.
// - StartGame1, EndGame1, PlayContinuous1: Game, Start (F3), End (Esc) and Play Continuous (F4).
// - PlayerOne1, PlayerTwo1: the Player X and Player O submenus. Human1, Computer1: Player X, Human or
//   Computer; Human2, Computer2: Player O, Human or Computer.
// - AIDifficultyX1, AIDifficultyO1: the AI Difficulty submenus of X and of O; Doofis1, Laddy1,
//   SmartAlec1 are X's strengths, Doofis2, Laddy2, SmartAlec2 O's.
// - AIDelay1: Settings, AI Delay; DelayNormal1 (F9) pauses a quarter second after moves, DelayNone1 (F10)
//   not at all. ShowStats1 (F12), ShowFramesDrawn1 (F11), SaveConfigOnExit1: the Settings toggles.
// - ConvertBinaryToHex1: Tools, the hex converter. About1: Help, About.
// - N1 to N5: separators; N1 in Game, N2 in Player X, N3 in Player O, N4 in Settings, N5 in File.
//
// Painting. Qt lets a widget paint only inside its paint event and must not process events there, while
// a frame here is drawn from anywhere in the match flow and ends by processing events. So:
// - DrawFrame has the renderer build the frame in its backBuffer, then "copies it to the window" with a
//   synchronous repaint() of the client area (outside any paint event), then processes events;
// - the client area's paint event only copies backBuffer; a paint request that did not come from
//   DrawFrame also queues one FormPaint call, which draws a new frame (and counts it) from the event
//   loop. A FormPaint that runs inside another frame's event processing draws nothing, like any nested
//   DrawFrame, and DrawFrame's own repaint never queues another, so there is no repaint loop.

#include <cstdint>
#include <functional>
#include <string>

#include <QMainWindow>
#include <QPointer>

#include "game/Match.h"
#include "game/MatchHost.h"
#include "game/MatchState.h"
#include "game/Random.h"
#include "settings/SettingsFile.h"
#include "ui/main/BoardLayout.h"
#include "ui/main/FrameRenderer.h"
#include "ui/main/MainMenu.h"
#include "ui/main/MenuTicks.h"

class QAction;
class QMenu;
class QKeyEvent;
class QShowEvent;
class QPainter;

namespace quarnel {

class BoardView;

// The window's side of its frames.
struct FrameState {
  bool drawing = false;          // a DrawFrame runs; a nested one draws nothing
  std::int32_t framesDrawn = 0;  // the number the frame counter shows; Start and Play Continuous clear it
};

class TQRNForm final : public QMainWindow, public MatchHost {
 public:
  inline static const char* const Caption = "Quarnel - Version 1.0  -  KVR Software";
  static constexpr int ClientWidth = 392;
  static constexpr int ClientHeight = 346;

  // settingsPath: where the settings are read at construction and saved at exit. A folder in it that
  // does not exist yet is made by the first save.
  explicit TQRNForm(std::string settingsPath = SettingsFileName, QWidget* parent = nullptr);
  ~TQRNForm() override;

  // MatchHost
  void DrawFrame() override;
  void ProcessPendingEvents() override;
  void SleepMs(int ms) override;
  PlayerConfig CurrentPlayerConfig() const override;
  DisplayOptions CurrentDisplayOptions() const override;
  std::int64_t CurrentTimeSeconds() const override;
  void ResetFramesDrawn() override;

  // The source extraction window and the converter window, shown by their menu commands; until they
  // are set those commands do nothing.
  // Each becomes a window that belongs to this one (see JoinSideWindow).
  void SetExtractSourceWindow(QWidget* window);
  void SetConverterWindow(QWidget* window);
  // The size in bytes of the extraction window's payload, asked each time the File menu opens. Without
  // a provider there is no payload.
  void SetPayloadSizeProvider(std::function<std::int64_t()> provider) { payloadSize_ = std::move(provider); }

  // Handlers. Sender is not examined.
  // The paint event's handler: draws a frame, as DrawFrame does.
  void FormPaint(QObject* Sender = nullptr);
  void FormMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
  void FormMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  // A key pressed while the window is active. A digit key that plays a cell is taken (Key becomes 0) and
  // acts as a pointer release over that cell; any other key is left alone.
  void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
  // The cell a key plays, by its place on a keypad (7 8 9 the top row, 1 2 3 the bottom one), from the
  // main row or the keypad, Num Lock on or off; -1 for any other key or with Ctrl, Alt or Meta.
  static int CellOfKey(int Key, Qt::KeyboardModifiers Shift);
  void FormClose(QObject* Sender = nullptr);
  void File1Click(QObject* Sender = nullptr);
  void ExtractSourceCode1Click(QObject* Sender = nullptr);
  void Exit1Click(QObject* Sender = nullptr);
  void StartGame1Click(QObject* Sender = nullptr);
  void EndGame1Click(QObject* Sender = nullptr);
  void PlayContinuous1Click(QObject* Sender = nullptr);
  void Human1Click(QObject* Sender = nullptr);
  void Computer1Click(QObject* Sender = nullptr);
  void Doofis1Click(QObject* Sender = nullptr);
  void Laddy1Click(QObject* Sender = nullptr);
  void SmartAlec1Click(QObject* Sender = nullptr);
  void Human2Click(QObject* Sender = nullptr);
  void Computer2Click(QObject* Sender = nullptr);
  void Doofis2Click(QObject* Sender = nullptr);
  void Laddy2Click(QObject* Sender = nullptr);
  void SmartAlec2Click(QObject* Sender = nullptr);
  void DelayNormal1Click(QObject* Sender = nullptr);
  void DelayNone1Click(QObject* Sender = nullptr);
  void ShowStats1Click(QObject* Sender = nullptr);
  void ShowFramesDrawn1Click(QObject* Sender = nullptr);
  void SaveConfigOnExit1Click(QObject* Sender = nullptr);
  void ConvertBinaryToHex1Click(QObject* Sender = nullptr);
  void About1Click(QObject* Sender = nullptr);

  bool Ticked(const QAction* item) const { return ticks_.Ticked(item); }
  QWidget* ClientArea() const;
  // What draws the frames; its backBuffer holds the last one.
  const FrameRenderer& Renderer() const { return renderer_; }
  // Whether the exit sequence has released the renderer's backBuffer and gridBitmap.
  bool ImagesReleased() const { return renderer_.Released(); }

  // The About box text.
  static std::string AboutText();

  // The window's records, to read. Only the match flow, the menu commands and the pointer handlers
  // write the match; only DrawFrame and a match start (ResetFramesDrawn) the frames.
  const MatchState& State() const { return state_; }
  const FrameState& Frames() const { return frames_; }
  const BoardLayout& Board() const { return board_; }
  const MainMenu& Menu() const { return menu_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Tests and benchmarks arrange the records (a frame to draw, a match half played) and read the match
  // flow's nesting through it (tests/support/TQRNFormTestAccess.h); the program never does.
  friend class TQRNFormTestAccess;

  // For the client area's paint event only: shows the last frame; queues FormPaint unless DrawFrame
  // itself asked for this paint.
  void PaintClientArea(QPainter& painter);
  void BuildMenus();
  void BuildKeys();
  void LoadSettings();
  void SaveSettings();
  void ShowSettingsMessage(const SettingsMessage& message);
  void ApplySide(const SideConfig& side, QAction* human, QAction* computer, QMenu* difficultyMenu, QAction* doofis,
                 QAction* laddy, QAction* smartAlec);
  void SetSide(bool human, QAction* humanItem, QAction* computerItem, QMenu* difficultyMenu);
  void SetDifficulty(QAction* chosen, QAction* doofis, QAction* laddy, QAction* smartAlec);

  MatchState state_;
  FrameState frames_;
  const BoardLayout board_ = MainBoardLayout();
  MainMenu menu_;
  LcgRandom random_;
  Match match_{state_, *this, random_};
  MenuTicks ticks_;
  BoardView* view_ = nullptr;
  FrameRenderer renderer_{board_};
  bool copyingToWindow_ = false;
  bool formPaintQueued_ = false;
  bool exitStarted_ = false;
  bool shownBefore_ = false;
  // A side window stays a window of its own, but belongs to this one for the desktop: no taskbar entry
  // of its own, kept above the main window. This window does not own it: whoever made it destroys it,
  // before or after this one.
  void JoinSideWindow(QWidget* window);
  QPointer<QWidget> extractSourceWindow_;
  QPointer<QWidget> converterWindow_;
  std::function<std::int64_t()> payloadSize_;
  std::string settingsPath_;
};

}  // namespace quarnel
