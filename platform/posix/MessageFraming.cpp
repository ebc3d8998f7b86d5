// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/posix/MessageFraming.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace dravemo::framing {

namespace {

// Waits until fd is ready for `events`; false on time-out, error or a readable `cancel`.
bool WaitReady(int fd, short events, Deadline deadline, int cancel = -1) {
    // Each pass works out the time left from the fixed deadline, so retries after EINTR never
    // stretch the total wait.
    while (true) {
        int timeout = -1;
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *deadline - std::chrono::steady_clock::now());
            // Truncating to milliseconds makes a remainder under 1 ms count as expired.
            if (left.count() <= 0) return false;
            timeout = static_cast<int>(left.count());
        }
        pollfd p[2] = {{fd, events, 0}, {cancel, POLLIN, 0}};
        // With no cancel descriptor, only the first entry is passed to poll.
        const int r = ::poll(p, cancel >= 0 ? 2 : 1, timeout);
        // Any event on the cancel entry, a hang-up or an error included, wins even when fd is
        // ready too.
        if (r > 0) return cancel < 0 || p[1].revents == 0;
        if (r == 0) return false;
        if (errno != EINTR) return false;
    }
}

}  // namespace

bool ReadExact(int fd, void* buffer, size_t n, Deadline deadline, int cancel) {
    auto* p = static_cast<unsigned char*>(buffer);
    while (n > 0) {
        if (!WaitReady(fd, POLLIN, deadline, cancel)) return false;
        const ssize_t r = ::read(fd, p, n);
        // A read of 0 is end of stream; bytes already read stay in the buffer, but the call fails.
        if (r == 0) return false;
        if (r < 0) {
            // EAGAIN on a non-blocking descriptor goes back to waiting.
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

bool WriteAll(int fd, const void* buffer, size_t n, Deadline deadline) {
    const auto* p = static_cast<const unsigned char*>(buffer);
    while (n > 0) {
        if (!WaitReady(fd, POLLOUT, deadline)) return false;
        // MSG_NOSIGNAL turns a closed peer into EPIPE, which ends the loop with false.
        const ssize_t r = ::send(fd, p, n, MSG_NOSIGNAL);
        if (r < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

uint32_t DecodeU32(const unsigned char* p) {
    // Little-endian: the bytes 01 02 00 00 give 0x0201, that is 513.
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void EncodeU32(uint32_t value, unsigned char* p) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::string EncodeRequest(const WindowMessage& message) {
    // Message, param and payload length overwrite the 12 zero bytes, and the payload follows them.
    std::string out(kHeaderSize, '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    EncodeU32(message.Message, p);
    EncodeU32(message.Param, p + 4);
    EncodeU32(static_cast<uint32_t>(message.Payload.size()), p + 8);
    out.append(message.Payload.constData(), static_cast<size_t>(message.Payload.size()));
    return out;
}

}  // namespace dravemo::framing
