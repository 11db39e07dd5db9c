#pragma once
// The signals that ask a program to end (SIGTERM at logout, SIGHUP from a closed terminal, SIGINT from
// Ctrl-C) turned into the program's own exit: the handler only writes the signal's number to a pipe,
// and the event loop reads it and runs what the user's own exit runs. Once that has wound the program
// down, it ends by the same signal, so that its parent sees 128 + N as for any program the signal ended.
// A second signal, of any of the three, ends the program at once. A signal ignored when the program
// started (nohup) stays ignored. Qt only.

#include <QObject>

#include <functional>
#include <vector>

class QSocketNotifier;

namespace quarnel {

class EndSignals : public QObject {
 public:
  // Handles the three signals from here on; onEnd runs in the event loop after the first of them. One
  // object at a time: the handlers reach it through the process's one pipe.
  explicit EndSignals(std::function<void()> onEnd, QObject* parent = nullptr);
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
  std::vector<int> installed_;  // the signals handled here: those not ignored from the start
};

}  // namespace quarnel
