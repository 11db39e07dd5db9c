/*
 * Wraps Qt's event processing and quit request, and a plain thread sleep, as free functions that
 * keep no state.
 */
#include "platform/Events.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <thread>

namespace quarnel {

void ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void SleepMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void RequestApplicationEnd() { QCoreApplication::quit(); }

}  // namespace quarnel
