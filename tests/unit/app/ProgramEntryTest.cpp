// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "app/CommandChannel.h"
#include "app/CommandLineHelp.h"
#include "app/ProgramEntry.h"

namespace dravemo {
namespace {

// A running instance that vanishes after a number of existence checks once told to quit.
struct FakeInstance : InstanceLocator, InstanceLock {
    bool running = false;
    bool lockFree = true;
    // Counted against `checks`: once `checks` passes this number, `WindowExists` clears `running`,
    // so with 4 the first four checks see the instance and the fifth does not.
    int checksUntilGone = -1;  // -1: never goes
    std::vector<std::pair<uint32_t, uint32_t>> sent;
    int checks = 0;
    // Returned by `Send` for each request it records; `std::nullopt` here looks to the caller like
    // a send that found no listener.
    std::optional<int32_t> answer = 0;  // what the running window answers
    bool hangs = false;                 // it takes requests but never answers
    // While positive, each `Send` returns `std::nullopt` without recording anything and counts
    // down by one; -1 is never counted down, so every send stays unheard.
    int deafSends = 0;        // sends that find nothing listening yet (-1: it never listens)
    // With 3, the first three `TryAcquire` calls return `lockFree` unchanged and the fourth frees
    // the lock and clears `running`, as if the holder had exited.
    int lockFreesAfter = -1;  // lock attempts before the holder ends (-1: it never does)
    int lockTries = 0;
    QByteArray lastPayload;

    // Every call counts, so the number of checks drives when a "quitting" instance disappears.
    bool WindowExists() override {
        ++checks;
        if (running && checksUntilGone >= 0 && checks > checksUntilGone) running = false;
        return running;
    }
    // The order of checks matters: a stopped instance answers `std::nullopt` before deafness is
    // considered, and a hanging instance records the request before throwing, so `sent` still
    // shows what was asked.
    std::optional<int32_t> Send(const WindowMessage& m) override {
        if (!running) return std::nullopt;
        if (deafSends != 0) {
            if (deafSends > 0) --deafSends;
            return std::nullopt;
        }
        sent.emplace_back(m.Message, m.Param);
        lastPayload = m.Payload;
        if (hangs) throw NoAnswerError("The running Dravemo did not answer within 5 s.");
        return answer;
    }
    bool TryAcquire() override {
        // `lockTries` is incremented before the comparison, so it counts every attempt even when
        // `lockFreesAfter` is -1 and the condition can never hold.
        if (++lockTries > lockFreesAfter && lockFreesAfter >= 0) {
            lockFree = true;
            running = false;
        }
        return lockFree;
    }
};

// Sleeping only adds to `slept` instead of waiting, so `slept` is the total wait the entry asked
// for, and `started` counts how often a new instance was launched.
struct Entry {
    FakeInstance instance;
    int started = 0;
    int slept = 0;
    std::ostringstream err;
    int Run(const QString& argument) {
        // The fake serves as both the locator and the lock, so freeing the lock also makes the
        // window vanish.
        return ProgramEntry(
            argument, instance, instance, [this] { ++started; }, [this](int ms) { slept += ms; },
            err);
    }
};

TEST(ProgramEntry, FirstStartRunsTheInstance) {
    // The lock is free by default, so every argument, including an unknown one, starts exactly
    // once and sends nothing.
    for (const char* argument : {"", "/start", "/inst", "/other"}) {
        Entry e;
        EXPECT_EQ(e.Run(argument), 0);
        EXPECT_EQ(e.started, 1) << argument;
        EXPECT_TRUE(e.instance.sent.empty());
    }
}

TEST(ProgramEntry, SecondStartHandsOverToTheRunningOne) {
    struct Case {
        const char* argument;
        std::vector<std::pair<uint32_t, uint32_t>> sent;
    };
    // "START" differs from "/start" and is treated like no argument, handing over with (WM_USER,
    // 1); "/start" sends nothing to the running one.
    for (const Case& c : {Case{"", {{WM_USER, 1}}}, Case{"/inst", {{WM_USER, 1}}},
                          Case{"/start", {}}, Case{"START", {{WM_USER, 1}}}}) {
        Entry e;
        e.instance.running = true;
        e.instance.lockFree = false;
        EXPECT_EQ(e.Run(c.argument), 0);
        EXPECT_EQ(e.started, 0) << c.argument;
        EXPECT_EQ(e.instance.sent, c.sent) << c.argument;
    }
}

TEST(ProgramEntry, UninstAsksToQuitAndWaitsAtMostTenChecks) {
    Entry e;
    e.instance.running = true;
    e.instance.lockFree = false;
    // The instance vanishes after four checks, which costs 300 in sleeps; the stubborn one never
    // vanishes and is given up on after 1000.
    e.instance.checksUntilGone = 4;
    e.Run("/uninst");
    EXPECT_EQ(e.instance.sent, (std::vector<std::pair<uint32_t, uint32_t>>{{WM_USER, 2}}));
    EXPECT_EQ(e.slept, 300);
    EXPECT_EQ(e.started, 0);

    // `lockFree` stays true here, so the "/uninst" wait depends only on the window being found.
    Entry stubborn;
    stubborn.instance.running = true;
    stubborn.Run("/uninst");
    EXPECT_EQ(stubborn.slept, 1000);
    EXPECT_EQ(stubborn.started, 0);
}

TEST(ProgramEntry, UninstWithoutInstanceReturnsAtOnceAndStartsNothing) {
    Entry e;
    e.Run("/uninst");
    EXPECT_EQ(e.slept, 0);
    EXPECT_EQ(e.started, 0);
    EXPECT_TRUE(e.instance.sent.empty());
}

TEST(ProgramEntry, CaptureSwitchReportsTheAnswerInTheExitCode) {
    struct Case {
        const char* argument;
        bool running;
        std::optional<int32_t> answer;
        int exit;
    };
    // An answer of 1 exits 0, an answer of 0 gives `kExitNotCaptured`, and no running instance
    // gives `kExitNoInstance` without any request being sent.
    for (const Case& c : {Case{"/capture", true, 1, 0}, Case{"--capture", true, 1, 0},
                          Case{"/capture", true, 0, kExitNotCaptured},
                          Case{"/capture", false, 0, kExitNoInstance}}) {
        Entry e;
        e.instance.running = c.running;
        e.instance.lockFree = !c.running;
        e.instance.answer = c.answer;
        EXPECT_EQ(e.Run(c.argument), c.exit) << c.argument;
        EXPECT_EQ(e.started, 0) << "a capture request never starts an instance";
        // Output on `err` appears exactly in the case with no instance.
        EXPECT_EQ(e.err.str().empty(), c.running) << e.err.str();
        if (c.running) {
            EXPECT_EQ(e.instance.sent,
                      (std::vector<std::pair<uint32_t, uint32_t>>{{WM_COPYDATA, 1}}));
            EXPECT_EQ(e.instance.lastPayload, CopyDataBlock(R"({"command":"capture"})"));
        }
    }
}

TEST(ProgramEntry, AnInstanceThatDoesNotAnswerIsReportedWithExitCode3) {
    for (const char* argument : {"", "/inst", "/uninst", "/capture"}) {
        Entry e;
        e.instance.running = true;
        e.instance.lockFree = false;
        // `Send` throws `NoAnswerError` after recording, and every argument here sends a request,
        // so each one reports the error's text and exits with `kExitNoAnswer`.
        e.instance.hangs = true;
        EXPECT_EQ(e.Run(argument), kExitNoAnswer) << argument;
        EXPECT_NE(e.err.str().find("did not answer within 5 s"), std::string::npos) << e.err.str();
        EXPECT_EQ(e.started, 0);
    }
}

// The lock is held but nothing listens yet: the instance may be starting up. A request waits up
// to 5 s for it; if it never listens the start is reported as unreachable, and if it ends
// meanwhile this process takes its place (a plain start) or reports that none runs (a capture).
TEST(ProgramEntry, ARunningInstanceThatDoesNotListenIsWaitedForThenReported) {
    struct Case {
        const char* argument;
        int deafSends;
        int lockFreesAfter;
        int exit;
        int started;
        int slept;
        const char* message;  // on stderr; empty: nothing
    };
    // Three deaf sends before listening cost 300, and a listener that never comes costs 5000. A
    // lock freed on the fourth try lets a plain start launch after 200, while on the third try it
    // leaves a capture with no instance.
    for (const Case& c : {
             Case{"", 3, -1, 0, 0, 300, ""},
             Case{"/capture", 3, -1, 0, 0, 300, ""},
             Case{"", -1, -1, kExitNoAnswer, 0, 5000, "took no request within 5 s"},
             Case{"/inst", -1, -1, kExitNoAnswer, 0, 5000, "took no request within 5 s"},
             Case{"/capture", -1, -1, kExitNoAnswer, 0, 5000, "took no request within 5 s"},
             Case{"", -1, 3, 0, 1, 200, ""},
             Case{"/capture", -1, 2, kExitNoInstance, 0, 200, "not running"},
             // "/start" asks nothing of the running one, so it waits for nothing either.
             Case{"/start", -1, -1, 0, 0, 0, ""},
         }) {
        // Identifies the failing case by its argument and both counters.
        const std::string name = std::string(c.argument) + " " + std::to_string(c.deafSends) + " " +
                                 std::to_string(c.lockFreesAfter);
        Entry e;
        e.instance.running = true;
        e.instance.lockFree = false;
        e.instance.answer = 1;
        e.instance.deafSends = c.deafSends;
        e.instance.lockFreesAfter = c.lockFreesAfter;
        EXPECT_EQ(e.Run(c.argument), c.exit) << name;
        EXPECT_EQ(e.started, c.started) << name;
        EXPECT_EQ(e.slept, c.slept) << name;
        if (*c.message) {
            EXPECT_NE(e.err.str().find(c.message), std::string::npos) << name << e.err.str();
        } else {
            EXPECT_EQ(e.err.str(), "") << name;
        }
    }
}

TEST(CommandLineHelp, HelpAndVersionAnswerWithoutStartingAnything) {
    // Both paths must appear in the help text alongside every switch.
    const HelpLocations where{"/home/u/.config/dravemo/registry.reg", "/run/u/dravemo/TFrmDravemo"};
    for (const char* argument : {"--help", "-h"}) {
        std::ostringstream out;
        EXPECT_EQ(AnswerInformationSwitch(argument, where, out), 0);
        for (const char* word : {"/start", "/inst", "/uninst", "/capture",
                                 where.SettingsFile.c_str(), where.MessageSocket.c_str()}) {
            EXPECT_NE(out.str().find(word), std::string::npos) << word;
        }
    }
    std::ostringstream version;
    EXPECT_EQ(AnswerInformationSwitch("--version", where, version), 0);
    // `rfind` with position 0 only matches at the start, so this checks that the version line
    // begins with "dravemo ".
    EXPECT_EQ(version.str().rfind("dravemo ", 0), 0u) << version.str();
    // Case matters: "--HELP" and "-help" are not information switches, so they return
    // `std::nullopt` and write nothing.
    for (const char* other : {"", "/start", "/capture", "--HELP", "-help"}) {
        std::ostringstream out;
        EXPECT_EQ(AnswerInformationSwitch(other, where, out), std::nullopt) << other;
        EXPECT_TRUE(out.str().empty());
    }
}

}  // namespace
}  // namespace dravemo
