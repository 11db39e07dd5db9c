#pragma once
// The signals that ask the game to end (SIGTERM at logout, SIGHUP from a closed terminal, SIGINT from
// Ctrl-C; process/EndRequests.h) turned into its own exit: the handler only writes the signal's number to a pipe,
// and the event loop reads it and runs what the user's own exit runs. Once that has wound the program
// down, it ends by the same signal, so that its parent sees 128 + N as for any program the signal ended.
// Signals that come together are one request: a closed terminal sends SIGHUP twice within
// milliseconds, a session manager SIGTERM and then SIGHUP. One that comes later, of any of the three,
// is the request made again (Ctrl-C pressed a second time) and ends the program at once. A signal
// ignored when the program started (nohup) stays ignored. Qt only.

#include <QObject>

#include <array>
#include <chrono>
#include <functional>

class QSocketNotifier;

namespace quarnel {

class EndSignals : public QObject {
 public:
  // How long after the first signal another is part of the same request. A terminal's or a session's
  // signals come within milliseconds even on a loaded machine; a person asks again after longer.
  static constexpr std::chrono::milliseconds Together{1000};

  // Handles the three signals from here on; onEnd runs in the event loop after the first of them. One
  // object at a time: the handlers reach it through the process's one pipe.
  explicit EndSignals(std::function<void()> onEnd, QObject* parent = nullptr,
                      std::chrono::milliseconds together = Together);
  // Gives the three signals their default action back.
  ~EndSignals() override;
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  // The signal that asked the program to end, once the event loop has read it; 0 before.
  int Received() const { return received_; }

  // Ends the process by signal, as its default action would; for the end of main, once the windows and
  // the application are gone.
  [[noreturn]] static void EndBy(int signal);

 private:
  void ReadSignals();

  std::function<void()> onEnd_;
  int fds_[2] = {-1, -1};  // the pipe: read end, write end
  QSocketNotifier* notifier_ = nullptr;
  int received_ = 0;
  // The signals handled here, those not ignored from the start: the first installedCount_.
  std::array<int, 3> installed_{};
  int installedCount_ = 0;
};

}  // namespace quarnel
