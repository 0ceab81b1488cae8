#pragma once

#include <atomic>

namespace mosaiku {

// What the two systems' interruption code shares (Interruption.cpp): set once
// a signal, or on Windows a console event, has begun to end the process.
extern std::atomic<bool> gEnding;

// Waits for the end the handler is bringing; a body per system.
[[noreturn]] void WaitForTheEnd();

}  // namespace mosaiku
