// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The running instance's message socket under load: many senders at once, and senders that
// trickle or stall, never keep the others (and the command line) from being served.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <iostream>
#include <thread>

#include "tests/e2e/DravemoSession.h"
#include "tests/support/RawSocketPeer.h"

namespace dravemo::test {
namespace {

using Clock = std::chrono::steady_clock;

long Ms(Clock::duration d) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

class SocketLoad : public ::testing::Test {
protected:
    void SetUp() override {
        // "about" opens the home page: with no opener to be found nothing is started, and the
        // request is still answered 1 by the window that handled it.
        const std::filesystem::path bin = session.home / "bin";
        std::filesystem::create_directories(bin);
        session.Extra["DRAVEMO_HOME_URL"] = "http://127.0.0.1:9";
        session.WriteSettings("\"area\"=dword:00000000\r\n\"saveto\"=dword:00000000\r\n");
        ChildProcess::Env env = session.Env();
        env["PATH"] = bin.string();
        first =
            std::make_unique<ChildProcess>(std::vector<std::string>{DRAVEMO_BINARY, "/start"}, env);
        ASSERT_TRUE(session.WaitForInstance());
    }

    DravemoSession session;
    std::unique_ptr<ChildProcess> first;
};

// Two hundred senders connect and write their requests one right after the other; each gets
// the window's own answer. Replies written in the order the requests arrived are, whenever the
// senders look, a prefix of them.
TEST_F(SocketLoad, TwoHundredSimultaneousSendersAreAllAnsweredInOrderOfArrival) {
    constexpr size_t kSenders = 200;
    QByteArray about;
    for (const char c : std::string(R"({"command":"about"})")) about.append(c).append('\0');
    about.append(2, '\0');
    const std::string request = framing::EncodeRequest({0x004A, 1, about});
    const auto start = Clock::now();
    std::vector<UniqueFd> senders;
    for (size_t i = 0; i < kSenders; ++i) {
        senders.push_back(ConnectTo(session.RuntimeFolder()));
        ASSERT_TRUE(framing::WriteAll(senders.back().Get(), request.data(), request.size(),
                                      Clock::now() + std::chrono::seconds(5)))
            << "sender " << i;
    }
    std::vector<bool> answered(kSenders, false);
    size_t count = 0;
    size_t broken = 0;
    bool inOrder = true;
    const auto giveUp = start + std::chrono::seconds(30);
    while (count + broken < kSenders && Clock::now() < giveUp) {
        std::vector<pollfd> fds;
        std::vector<size_t> which;
        for (size_t i = 0; i < kSenders; ++i) {
            if (senders[i].Valid()) {
                fds.push_back({senders[i].Get(), POLLIN, 0});
                which.push_back(i);
            }
        }
        if (::poll(fds.data(), fds.size(), 100) <= 0) continue;
        for (size_t k = 0; k < fds.size(); ++k) {
            if (!fds[k].revents) continue;
            const size_t i = which[k];
            unsigned char reply[4];
            if (framing::ReadExact(senders[i].Get(), reply, 4,
                                   Clock::now() + std::chrono::seconds(1)) &&
                framing::DecodeU32(reply) == 1) {
                answered[i] = true;
                ++count;
            } else {
                ++broken;
            }
            senders[i].Reset();
        }
        for (size_t i = 0; i < count; ++i) inOrder = inOrder && answered[i];
    }
    const auto took = Clock::now() - start;
    std::cout << "[ measure  ] " << kSenders << " simultaneous senders answered in " << Ms(took)
              << " ms\n";
    EXPECT_EQ(count, kSenders) << broken << " closed without the window's answer";
    EXPECT_TRUE(inOrder) << "a later sender was answered before an earlier one";
    EXPECT_LT(took, std::chrono::seconds(4)) << "the requirement is 2 s; measured " << Ms(took);
    EXPECT_TRUE(first->Running());
}

// Forty senders of this user trickle a byte a second (and come back when closed). Meanwhile
// "about" is answered at once every time, "/capture" captures, a second start shows the window.
TEST_F(SocketLoad, TricklingSendersHoldUpNeitherRequestsNorTheCommandLine) {
    std::atomic<bool> stop{false};
    std::atomic<int> closedByServer{0};
    std::thread trickle([&] {
        std::vector<UniqueFd> slow;
        for (int i = 0; i < 40; ++i) slow.push_back(ConnectTo(session.RuntimeFolder()));
        while (!stop) {
            for (UniqueFd& fd : slow) {
                pollfd p{fd.Get(), POLLIN, 0};
                // The server gave up on this one (answered 0 and closed): another takes its place.
                if (::poll(&p, 1, 0) > 0 || ::send(fd.Get(), "\x4A", 1, MSG_NOSIGNAL) != 1) {
                    ++closedByServer;
                    fd = ConnectTo(session.RuntimeFolder());
                }
            }
            for (int i = 0; i < 10 && !stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    Clock::duration slowest{};
    for (int i = 0; i < 20; ++i) {
        const auto sent = Clock::now();
        std::optional<int32_t> answer;
        EXPECT_NO_THROW(answer = session.SendCommand(R"({"command":"about"})")) << i;
        slowest = std::max(slowest, Clock::now() - sent);
        EXPECT_EQ(answer, 1) << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::cout << "[ measure  ] slowest of 20 \"about\" answers with 40 trickling senders: "
              << Ms(slowest) << " ms\n";
    EXPECT_LT(slowest, std::chrono::seconds(1));

    const RunResult capture = session.Run({"/capture"});
    EXPECT_EQ(capture.Exit, 0) << capture.Output;
    EXPECT_EQ(FilesIn(session.Desktop()), std::vector<std::string>{"D-001.png"});
    const RunResult second = session.Run({});
    EXPECT_EQ(second.Exit, 0) << second.Output;
    EXPECT_TRUE(WaitUntil([&] { return session.VisibleWindows().size() == 1; }))
        << "the second start showed the running window";
    stop = true;
    trickle.join();
    EXPECT_GT(closedByServer.load(), 40) << "every trickling sender was closed at its deadline";
}

// A sender that trickles alone is answered 0 and closed about 2 s after it connected.
TEST_F(SocketLoad, ASlowSenderIsClosedAfterTwoSeconds) {
    UniqueFd slow = ConnectTo(session.RuntimeFolder());
    const auto start = Clock::now();
    std::string reply;
    while (Clock::now() - start < std::chrono::seconds(10)) {
        ::send(slow.Get(), "\x4A", 1, MSG_NOSIGNAL);
        pollfd p{slow.Get(), POLLIN, 0};
        if (::poll(&p, 1, 500) > 0) {
            reply = ReadToEnd(slow.Get(), std::chrono::seconds(5));
            break;
        }
    }
    const auto closed = Clock::now() - start;
    std::cout << "[ measure  ] a slow sender was closed after " << Ms(closed) << " ms\n";
    EXPECT_EQ(reply, std::string(4, '\0')) << "answered 0 as a request cut short";
    EXPECT_GE(closed, std::chrono::milliseconds(1900));
    EXPECT_LT(closed, std::chrono::milliseconds(3500));
}

}  // namespace
}  // namespace dravemo::test
