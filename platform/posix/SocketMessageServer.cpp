// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/posix/SocketMessageServer.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace dravemo {

namespace {
// Identifiers of the two descriptors that are not connections.
constexpr uint64_t kListenId = 0;
constexpr uint64_t kWakeId = 1;
constexpr uint64_t kFirstConnectionId = 2;
// Senders that may wait in the kernel's queue before they are accepted.
constexpr int kBacklog = 4096;
// How long accepting rests when the process has run out of descriptors.
constexpr auto kDescriptorPause = std::chrono::milliseconds(100);

std::runtime_error SystemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

bool SameUser(int connection) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           peer.uid == ::getuid();
}

int CeilMs(std::chrono::steady_clock::duration d) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
    return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, 60'000));
}
}  // namespace

// State shared with the calls queued on the user-interface thread, which may run after the
// server has gone: the handler, and the results on their way back to the server thread.
struct SocketMessageServer::Shared {
    Handler handler;
    bool alive = true;  // read and cleared on the user-interface thread only
    std::atomic<bool> stopping{false};
    UniqueFd wake;  // an eventfd: results are waiting, or the server stops
    std::mutex lock;
    std::vector<std::pair<uint64_t, int32_t>> results;

    void Wake() const {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wake.Get(), &one, sizeof one);
    }
    void Finished(uint64_t id, int32_t result) {
        {
            std::lock_guard guard(lock);
            results.emplace_back(id, result);
        }
        Wake();
    }
};

SocketMessageServer::SocketMessageServer(std::string folder)
    : FPath(folder + "/" + framing::kSocketName), FShared(std::make_shared<Shared>()) {}

SocketMessageServer::~SocketMessageServer() {
    FShared->alive = false;
    if (FThread.joinable()) {
        FShared->stopping = true;
        FShared->Wake();
        FThread.join();
    }
    if (FListen.Valid()) ::unlink(FPath.c_str());
}

void SocketMessageServer::Listen(Handler handler) {
    FShared->handler = std::move(handler);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (FPath.size() >= sizeof address.sun_path) {
        throw std::runtime_error("The socket path is too long: " + FPath);
    }
    std::memcpy(address.sun_path, FPath.c_str(), FPath.size() + 1);
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.Valid()) throw SystemError("socket");
    ::unlink(FPath.c_str());
    if (::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(FPath.c_str(), 0600) != 0 || ::listen(fd.Get(), kBacklog) != 0) {
        throw SystemError("Cannot listen on " + FPath);
    }
    FListen = std::move(fd);
    FShared->wake = UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    FPoll = UniqueFd(::epoll_create1(EPOLL_CLOEXEC));
    if (!FShared->wake.Valid() || !FPoll.Valid()) throw SystemError("Cannot wait for requests");
    epoll_event wake{EPOLLIN, {.u64 = kWakeId}};
    epoll_event listen{EPOLLIN, {.u64 = kListenId}};
    if (::epoll_ctl(FPoll.Get(), EPOLL_CTL_ADD, FShared->wake.Get(), &wake) != 0 ||
        ::epoll_ctl(FPoll.Get(), EPOLL_CTL_ADD, FListen.Get(), &listen) != 0) {
        throw SystemError("Cannot wait for requests");
    }
    FNextId = kFirstConnectionId;
    FThread = std::thread([this] { Run(); });
}

void SocketMessageServer::Run() {
    std::array<epoll_event, 64> events{};
    while (!FShared->stopping) {
        const int n = ::epoll_wait(FPoll.Get(), events.data(), static_cast<int>(events.size()),
                                   NextTimeout(Clock::now()));
        if (n < 0 && errno != EINTR) break;
        std::vector<uint64_t> complete;
        bool woken = false;
        for (int i = 0; i < n; ++i) {
            const uint64_t id = events[static_cast<size_t>(i)].data.u64;
            if (id == kListenId) {
                AcceptAll(complete);
            } else if (id == kWakeId) {
                woken = true;
            } else {
                ReadFrom(id, complete);
            }
        }
        CatchUp(complete);
        // Identifiers grow with each accepted connection: the earliest sender goes first.
        std::sort(complete.begin(), complete.end());
        for (const uint64_t id : complete) Dispatch(id);
        if (woken) {
            uint64_t count = 0;
            [[maybe_unused]] ssize_t r = ::read(FShared->wake.Get(), &count, sizeof count);
            AnswerFinished();
        }
        const auto now = Clock::now();
        CloseOverdue(now);
        if (!FAccepting && FConnections.size() < kMaxConnections && now >= FAcceptPausedUntil) {
            SetAccepting(true);
        }
    }
    // Stopping: a handler that has not run never will, and a request not yet read never
    // reaches one; every sender still connected gets 0.
    for (auto& [id, connection] : FConnections) {
        unsigned char bytes[4] = {};
        ::send(connection.Fd.Get(), bytes, sizeof bytes, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    FConnections.clear();
}

void SocketMessageServer::AcceptAll(std::vector<uint64_t>& complete) {
    while (FConnections.size() < kMaxConnections) {
        UniqueFd fd(::accept4(FListen.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd.Valid()) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: the senders wait in the queue until some are freed.
                FAcceptPausedUntil = Clock::now() + kDescriptorPause;
                SetAccepting(false);
            }
            return;
        }
        if (!SameUser(fd.Get())) continue;  // another user: closed without a reply
        const uint64_t id = FNextId++;
        epoll_event event{EPOLLIN, {.u64 = id}};
        if (::epoll_ctl(FPoll.Get(), EPOLL_CTL_ADD, fd.Get(), &event) != 0) continue;
        FConnections.emplace(id, Connection{std::move(fd), {}, false});
        FDeadlines.emplace_back(Clock::now() + kRequestTimeout, id);
        // A sender usually writes its request right after connecting: read it at once.
        ReadFrom(id, complete);
    }
    SetAccepting(false);  // full: the rest wait in the listen queue
}

void SocketMessageServer::ReadFrom(uint64_t id, std::vector<uint64_t>& complete) {
    const auto found = FConnections.find(id);
    if (found == FConnections.end() || found->second.Dispatched) return;
    Connection& c = found->second;
    char buffer[16384];
    while (c.Request.Status() == RequestAssembler::State::Incomplete) {
        const ssize_t r = ::read(c.Fd.Get(), buffer, std::min(sizeof buffer, c.Request.Wanted()));
        if (r > 0) {
            c.Request.Add(buffer, static_cast<size_t>(r));
        } else if (r < 0 && errno == EINTR) {
            continue;
        } else if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;  // the rest comes later
        } else {
            break;  // closed or broken before the request was complete
        }
    }
    if (c.Request.Status() != RequestAssembler::State::Complete) {
        Finish(id, 0);  // malformed, oversized or cut short: answered 0
        return;
    }
    // Nothing more is read from it; only the reply remains.
    ::epoll_ctl(FPoll.Get(), EPOLL_CTL_DEL, c.Fd.Get(), nullptr);
    c.Dispatched = true;
    complete.push_back(id);
}

void SocketMessageServer::CatchUp(std::vector<uint64_t>& complete) {
    if (complete.empty()) return;
    const uint64_t latest = *std::max_element(complete.begin(), complete.end());
    std::vector<uint64_t> earlier;
    for (auto it = FConnections.begin(); it != FConnections.end() && it->first < latest; ++it) {
        if (!it->second.Dispatched) earlier.push_back(it->first);
    }
    for (const uint64_t id : earlier) ReadFrom(id, complete);
}

void SocketMessageServer::Dispatch(uint64_t id) {
    const WindowMessage& message = FConnections.at(id).Request.Message();
    const bool queued = QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [shared = FShared, id, message]() {
            int32_t value = 0;
            try {
                if (shared->alive && shared->handler) value = shared->handler(message);
            } catch (...) {
                value = 0;
            }
            shared->Finished(id, value);
        },
        Qt::QueuedConnection);
    if (!queued) Finish(id, 0);  // no application to handle it
}

void SocketMessageServer::AnswerFinished() {
    std::vector<std::pair<uint64_t, int32_t>> results;
    {
        std::lock_guard guard(FShared->lock);
        results.swap(FShared->results);
    }
    for (const auto& [id, value] : results) Finish(id, value);
}

void SocketMessageServer::CloseOverdue(Clock::time_point now) {
    while (!FDeadlines.empty() && FDeadlines.front().first <= now) {
        const uint64_t id = FDeadlines.front().second;
        FDeadlines.pop_front();
        const auto found = FConnections.find(id);
        // A request still incomplete at its deadline is answered 0 like any cut short.
        if (found != FConnections.end() && !found->second.Dispatched) Finish(id, 0);
    }
}

void SocketMessageServer::Finish(uint64_t id, int32_t result) {
    const auto found = FConnections.find(id);
    if (found == FConnections.end()) return;
    unsigned char bytes[4];
    framing::EncodeU32(static_cast<uint32_t>(result), bytes);
    // Four bytes always fit the empty send buffer; a peer that has gone is no error.
    ::send(found->second.Fd.Get(), bytes, sizeof bytes, MSG_NOSIGNAL | MSG_DONTWAIT);
    FConnections.erase(found);  // closing it also leaves the epoll set
}

int SocketMessageServer::NextTimeout(Clock::time_point now) {
    // Deadlines of connections that are gone or complete do not count.
    while (!FDeadlines.empty()) {
        const auto found = FConnections.find(FDeadlines.front().second);
        if (found != FConnections.end() && !found->second.Dispatched) break;
        FDeadlines.pop_front();
    }
    int timeout = FDeadlines.empty() ? -1 : CeilMs(FDeadlines.front().first - now);
    if (!FAccepting && FAcceptPausedUntil > now) {
        const int pause = CeilMs(FAcceptPausedUntil - now);
        timeout = timeout < 0 ? pause : std::min(timeout, pause);
    }
    return timeout;
}

void SocketMessageServer::SetAccepting(bool accepting) {
    if (accepting == FAccepting) return;
    epoll_event event{EPOLLIN, {.u64 = kListenId}};
    ::epoll_ctl(FPoll.Get(), accepting ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, FListen.Get(), &event);
    FAccepting = accepting;
}

}  // namespace dravemo
