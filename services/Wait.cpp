// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "services/Wait.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace dravemo {

void Wait(const std::function<void()>& procedure) {
    // Shared, so that the task may still be leaving its lock when this thread returns.
    struct State {
        std::mutex Lock;
        std::condition_variable Finished;
        bool Done = false;
    };
    const auto state = std::make_shared<State>();
    QThreadPool::globalInstance()->start([state, &procedure] {
        try {
            procedure();
        } catch (...) {
            // Dropped by design: see the header.
        }
        std::lock_guard guard(state->Lock);
        state->Done = true;
        state->Finished.notify_all();
    });
    while (true) {
        {
            std::unique_lock guard(state->Lock);
            if (state->Finished.wait_for(guard, std::chrono::milliseconds(10),
                                         [&] { return state->Done; }))
                break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // What the task handed over just before it ended (a last progress step) is shown too.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace dravemo
