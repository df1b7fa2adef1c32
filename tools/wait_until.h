#pragma once

// The one way the tools and the tests wait for something to happen.

#include <chrono>
#include <functional>
#include <thread>

// Tries condition until it holds, pausing pollMs between tries, for up to
// timeoutMs by the clock, so the time the tries themselves take counts too.
// It is tried at least once, and once more after the deadline has passed;
// true when it held.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
}
