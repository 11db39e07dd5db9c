#pragma once
// The event pump and the clock, for code that runs long inside an event handler.

namespace quarnel {

// Handles every event already waiting (paints, pointer, keys, posted calls, due timers), each to
// completion, then returns; never waits for new events.
void ProcessPendingEvents();

// Blocks the thread for ms milliseconds (ms <= 0: returns at once); handles no events meanwhile.
void SleepMs(int ms);

// Asks the application's event loop to end; returns at once. Code running nested inside the loop
// finishes first. Without a running loop nothing happens.
void RequestApplicationEnd();

}  // namespace quarnel
