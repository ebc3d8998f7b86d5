// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "capture/web/PageWait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>

namespace dravemo {

namespace {

// How a wait's loop was ended: by its tick or by a script's answer.
constexpr int kTicked = 0x7e57001;
constexpr int kAnswered = 0x7e57002;

// A script's answer, shared with its callback: the callback may come after the wait gave up.
struct Answer {
    bool Done = false;
    QVariant Value;
};

}  // namespace

PageWait::PageWait(QWebEnginePage& page)
    : FPage(&page),
      FGone(std::make_shared<End>(End::Done)),
      FLoop(std::make_shared<QPointer<QEventLoop>>()) {
    std::weak_ptr<End> gone = FGone;
    auto dead = [gone](End how) {
        return [gone, how] {
            // The first end is the one that counts.
            if (auto end = gone.lock(); end && *end == End::Done) *end = how;
        };
    };
    // A new document in the middle of a wait counts as the end of the one waited on.
    FConnections = {
        QObject::connect(&page, &QWebEnginePage::renderProcessTerminated, &page,
                         dead(End::RendererGone)),
        QObject::connect(&page, &QWebEnginePage::loadStarted, &page, dead(End::NewDocument)),
        QObject::connect(&page, &QObject::destroyed, &page, dead(End::PageGone)),
    };
}

PageWait::~PageWait() {
    for (const auto& connection : FConnections) QObject::disconnect(connection);
}

bool PageWait::Alive() const { return *FGone == End::Done; }

std::optional<QVariant> PageWait::Run(const QString& script, int timeoutMs) {
    if (!Alive()) {
        FLastEnd = *FGone;
        return std::nullopt;
    }
    auto answer = std::make_shared<Answer>();
    FPage->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                         [answer, loop = FLoop](const QVariant& value) {
                             answer->Done = true;
                             answer->Value = value;
                             if (*loop) (*loop)->exit(kAnswered);
                         });
    if (!Until([&] { return answer->Done; }, timeoutMs, 100)) return std::nullopt;
    return answer->Value;
}

bool PageWait::Until(const std::function<bool()>& ready, int timeoutMs, int intervalMs) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    *FLoop = &loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&loop] { loop.exit(kTicked); });
    tick.start(intervalMs);
    bool result = false;
    bool interrupted = false;
    while (Alive()) {
        if (ready()) {
            result = true;
            break;
        }
        if (clock.elapsed() >= timeoutMs) break;
        const int code = loop.exec(QEventLoop::ExcludeUserInputEvents);
        // Neither the tick nor an answer ended the loop: the program is ending every loop.
        if (code != kTicked && code != kAnswered) {
            result = ready();
            interrupted = !result;
            break;
        }
    }
    *FLoop = nullptr;
    FLastEnd = result        ? End::Done
               : !Alive()    ? *FGone
               : interrupted ? End::Interrupted
                             : End::TimedOut;
    return result;
}

}  // namespace dravemo
