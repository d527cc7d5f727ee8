#pragma once
// Waiting in a test for what only the event loop brings: queued calls,
// timers, bytes from the simulator.
#include <functional>

// Runs the event loop until `done` holds (true) or `timeoutMs` has passed
// (false). With a `done` that never holds it lets the loop run that long.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 2000);
