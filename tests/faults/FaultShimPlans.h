#pragma once
// What the fault library's fork server (ForkServer.cpp) asks of the rest of the library (FaultShim.cpp).

namespace quarnel::faultshim {

// How many calls of the program the library has seen so far, whether they were counted or not: a fork
// server stands in for a fresh start only while none has been made.
long InterceptedCalls();

// Reads the plans from the environment again, for a run of the fork server that has set its own.
void ReadPlansAgain();

}  // namespace quarnel::faultshim
