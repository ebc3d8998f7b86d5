// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/posix/PosixConsoleProcesses.h"

#include <poll.h>
#include <signal.h>
#include <string.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/posix/PosixConsoleChild.h"
#include "platform/posix/PosixPipes.h"

namespace dravemo {

std::unique_ptr<WakeEvent> PosixConsoleProcesses::CreateEvent(bool manualReset) {
    // manualReset decides whether a wait that returns the event reads its counter back to zero.
    return std::make_unique<EventFdWakeEvent>(manualReset);
}

Pipe PosixConsoleProcesses::CreatePipe(size_t bufferSize) { return CreatePosixPipe(bufferSize); }

std::unique_ptr<ConsoleChild> PosixConsoleProcesses::Start(const ConsoleLaunch& launch) {
    return PosixConsoleChild::Start(launch);
}

int PosixConsoleProcesses::WaitAny(std::span<Waitable* const> objects,
                                   std::optional<std::chrono::milliseconds> timeout) {
    std::vector<PollTarget*> targets;
    std::vector<pollfd> fds;
    for (Waitable* object : objects) {
        // Only objects that also derive from PollTarget can be polled; those of another backend
        // are refused before any wait.
        auto* target = dynamic_cast<PollTarget*>(object);
        if (target == nullptr) throw std::invalid_argument("waitable of another backend");
        targets.push_back(target);
        fds.push_back({target->PollFd(), POLLIN, 0});
    }
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so EINTR retries cannot extend the wait; without a timeout poll
    // waits forever.
    const auto deadline = timeout ? Clock::now() + *timeout : Clock::time_point::max();
    while (true) {
        int wait = -1;
        if (timeout) {
            // Rounding up stops 0.4 ms left from becoming a busy poll of 0; a passed deadline
            // clamps to 0 and polls once more without waiting.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            wait = static_cast<int>(std::max<int64_t>(0, left.count()));
        }
        const int ready = ::poll(fds.data(), fds.size(), wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "poll");
        }
        if (ready == 0) return -1;
        // The first ready entry wins, so earlier objects take precedence, and only that one is
        // consumed: another ready auto-reset event stays set for the next wait.
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            // POLLNVAL means the descriptor was closed while still in the list.
            if (fds[i].revents & POLLNVAL) throw std::invalid_argument("closed waitable");
            targets[i]->Consume();
            return static_cast<int>(i);
        }
    }
}

QString PosixConsoleProcesses::SignalName(uint32_t exitCode) const {
    // A child ended by a signal reports 128 + the signal's number.
    if (exitCode <= 128 || exitCode > 128 + static_cast<uint32_t>(SIGRTMAX)) return {};
    const int signal = static_cast<int>(exitCode - 128);
    // Signal 9, from exit code 137, gives "SIGKILL"; a signal with no abbreviation is shown by its
    // number.
    if (const char* abbreviation = ::sigabbrev_np(signal))
        return QStringLiteral("SIG") + QString::fromLatin1(abbreviation);
    return QStringLiteral("signal %1").arg(signal);
}

}  // namespace dravemo
