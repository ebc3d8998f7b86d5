// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>

namespace dravemo {

// The one-time notice that something has ended, between threads: the end is marked once, and
// the handler set for it runs exactly once, on the thread that marks the end, or at once on the
// thread that sets it when the end came first.
class EndNotice {
public:
    bool Ended() const { return FEnded.load(); }

    void SetHandler(std::function<void()> handler) {
        {
            const std::lock_guard lock(FLock);
            if (!FEnded.load()) {
                FHandler = std::move(handler);
                return;
            }
        }
        if (handler) handler();
    }

    // Marks the end and runs the handler; does nothing when the end was marked before.
    void Mark() {
        std::function<void()> handler;
        {
            const std::lock_guard lock(FLock);
            if (FEnded.exchange(true)) return;
            handler = std::exchange(FHandler, nullptr);
        }
        if (handler) handler();
    }

private:
    std::atomic<bool> FEnded{false};
    std::mutex FLock;
    std::function<void()> FHandler;
};

}  // namespace dravemo
