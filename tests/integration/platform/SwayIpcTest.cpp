// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/posix/MessageFraming.h"
#include "platform/posix/UniqueFd.h"
#include "platform/sway/SwayIpc.h"
#include "tests/support/TempDir.h"

namespace dravemo {
namespace {

// One i3-IPC message as the compositor frames it.
std::string Framed(uint32_t type, const std::string& payload, const std::string& magic = "i3-ipc") {
    // Lays out the frame as six magic bytes, then the payload length and the type as two 32-bit
    // words in host byte order, then the payload. That gives the 14-byte header
    // FakeCompositor::Run reads, with the length at offset 6 and the type at offset 10. Passing
    // another magic of the same length, as the "another magic" case does, keeps that layout.
    std::string out = magic;
    const uint32_t header[2] = {static_cast<uint32_t>(payload.size()), type};
    out.append(reinterpret_cast<const char*>(header), sizeof header);
    return out + payload;
}

// A stand-in compositor on a socket of its own: it serves each connection, one after the
// other, with `serve`, which gets the connection and the request read from it.
class FakeCompositor {
public:
    using Serve = std::function<void(int connection, uint32_t type, const std::string& payload)>;

    // FFolder and FListener are built before this body runs, so the socket file lands in a folder
    // of its own. The serving thread starts last, only once the listener is bound and listening
    // with a backlog of 4.
    explicit FakeCompositor(Serve serve) : FServe(std::move(serve)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, Path().c_str(), Path().size() + 1);
        EXPECT_EQ(::bind(FListener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address),
                  0);
        EXPECT_EQ(::listen(FListener.Get(), 4), 0);
        FThread = std::thread([this] { Run(); });
    }
    // Shutting the listener down makes the accept4 blocked in Run fail, so Run returns and join
    // ends. A connection still being served keeps Run in its inner loop until its peer closes.
    // That is why each test declares the SwayIpc after its compositor, so the SwayIpc is destroyed
    // first.
    ~FakeCompositor() {
        ::shutdown(FListener.Get(), SHUT_RDWR);
        FThread.join();
    }
    // The socket lives in this instance's own temporary folder, so every compositor, including one
    // per loop pass, has a path of its own.
    std::string Path() const { return (FFolder / "ipc.sock").string(); }
    // The requests read so far, as "type:payload".
    std::vector<std::string> Requests() const {
        // The copy is taken under the lock because Run appends from the compositor thread.
        std::lock_guard lock(FMutex);
        return FRequests;
    }

private:
    // Serves one connection at a time. Each request read from it is recorded and then handed to
    // FServe, until a read fails, for example because the peer or FServe closed it. Only then does
    // Run accept the next connection; others wait in the backlog meanwhile.
    void Run() {
        while (true) {
            UniqueFd connection(::accept4(FListener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!connection.Valid()) return;
            // 14 bytes: six of magic, four of length, four of type, matching Framed.
            char header[14];
            while (framing::ReadExact(connection.Get(), header, sizeof header, std::nullopt)) {
                uint32_t length = 0, type = 0;
                std::memcpy(&length, header + 6, 4);
                std::memcpy(&type, header + 10, 4);
                // The length is taken as the client sent it, and the payload is read in full
                // before it is recorded.
                std::string payload(length, '\0');
                if (!framing::ReadExact(connection.Get(), payload.data(), length, std::nullopt))
                    break;
                {
                    std::lock_guard lock(FMutex);
                    // Stored as magic, type and ":" then payload; a GetTree request with an empty
                    // payload becomes "i3-ipc4:".
                    FRequests.push_back(std::string(header, 6) + std::to_string(type) + ":" +
                                        payload);
                }
                // Runs on the compositor thread. It may write any bytes or shut the connection
                // down, in which case the next ReadExact fails and Run goes back to accept.
                FServe(connection.Get(), type, payload);
            }
        }
    }

    test::TempDir FFolder;
    UniqueFd FListener{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    Serve FServe;
    // Mutable so the const Requests can lock it.
    mutable std::mutex FMutex;
    std::vector<std::string> FRequests;
    std::thread FThread;
};

// Writes every byte with no time limit and ignores whether the write worked.
void Send(int connection, const std::string& bytes) {
    framing::WriteAll(connection, bytes.data(), bytes.size(), std::nullopt);
}

TEST(SwayIpc, SendsFramedRequestsAndReturnsTheReplies) {
    FakeCompositor compositor([](int connection, uint32_t type, const std::string&) {
        // The reply echoes the request's type in its header and in its JSON, so each answer shows
        // which request it belongs to; for example GetTree, type 4, gets {"answer":4}.
        Send(connection, Framed(type, R"({"answer":)" + std::to_string(type) + "}"));
    });
    SwayIpc ipc(compositor.Path());
    EXPECT_EQ(ipc.Request(SwayIpc::Message::GetTree), R"({"answer":4})");
    EXPECT_EQ(ipc.Request(SwayIpc::Message::GetOutputs), R"({"answer":3})");
    // Both on the one connection, in order.
    EXPECT_EQ(compositor.Requests(), (std::vector<std::string>{"i3-ipc4:", "i3-ipc3:"}));
}

// Each case has a fresh compositor whose first request only gets the faulty answer; every later
// request gets a well-formed "[]". The first Request must throw, at the latest at the 300 ms limit
// for "no answer". The second must succeed, and since Run serves one connection at a time, a new
// connection is answered only after the broken one is closed.
TEST(SwayIpc, GarbageTruncatedClosedAndSilentAnswersThrowAndTheNextRequestConnectsAgain) {
    struct Case {
        const char* what;
        std::function<void(int, uint32_t)> answer;
    };
    const Case cases[] = {
        {"another magic", [](int c, uint32_t t) { Send(c, Framed(t, "{}", "i4-ipc")); }},
        {"the wrong type", [](int c, uint32_t t) { Send(c, Framed(t + 1, "{}")); }},
        {"an event", [](int c, uint32_t t) { Send(c, Framed(t | 0x80000000u, "{}")); }},
        {"a huge length",
         [](int c, uint32_t t) {
             std::string bytes = Framed(t, "");
             const uint32_t huge = 0xFFFFFFF0u;
             // Overwrites the length field with a length far beyond any payload, while no payload
             // follows.
             std::memcpy(bytes.data() + 6, &huge, 4);
             Send(c, bytes);
         }},
        {"a truncated payload",
         [](int c, uint32_t t) {
             const std::string bytes = Framed(t, R"({"nodes":[1,2,3]})");
             // Drops the last five bytes, so fewer payload bytes arrive than the header announces
             // before the socket closes.
             Send(c, bytes.substr(0, bytes.size() - 5));
             ::shutdown(c, SHUT_RDWR);
         }},
        {"a truncated header",
         [](int c, uint32_t) {
             // Only five of the six magic bytes arrive.
             Send(c, "i3-ip");
             ::shutdown(c, SHUT_RDWR);
         }},
        {"a closed socket", [](int c, uint32_t) { ::shutdown(c, SHUT_RDWR); }},
        {"no answer", [](int, uint32_t) {}},
    };
    for (const Case& c : cases) {
        int served = 0;
        FakeCompositor compositor([&](int connection, uint32_t type, const std::string&) {
            if (served++ == 0) {
                c.answer(connection, type);
            } else {
                Send(connection, Framed(type, "[]"));
            }
        });
        SwayIpc ipc(compositor.Path(), std::chrono::milliseconds(300));
        EXPECT_THROW(ipc.Request(SwayIpc::Message::GetTree), std::runtime_error) << c.what;
        EXPECT_EQ(ipc.Request(SwayIpc::Message::GetTree), "[]") << c.what;
    }
}

// Construction itself connects: a path with no listener, an empty path and a path too long for a
// Unix socket address each throw.
TEST(SwayIpc, NoCompositorOnTheSocketThrows) {
    test::TempDir folder;
    EXPECT_THROW(SwayIpc((folder / "nobody.sock").string()), std::runtime_error);
    EXPECT_THROW(SwayIpc(""), std::runtime_error);
    EXPECT_THROW(SwayIpc(std::string(200, 'x')), std::runtime_error);
}

}  // namespace
}  // namespace dravemo
