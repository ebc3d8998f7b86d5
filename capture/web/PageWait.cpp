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

// A script's answer, shared with its callback: the callback may come after the wait gave up.
// How a wait's loop was ended: by its tick or by a script's answer.
constexpr int kTicked = 0x7e57001;
constexpr int kAnswered = 0x7e57002;

struct Answer {
    bool Done = false;
    QVariant Value;
};

}  // namespace

PageWait::PageWait(QWebEnginePage& page)
    : FPage(&page),
      FAlive(std::make_shared<bool>(true)),
      FLoop(std::make_shared<QPointer<QEventLoop>>()) {
    std::weak_ptr<bool> alive = FAlive;
    auto dead = [alive] {
        if (auto flag = alive.lock()) *flag = false;
    };
    // A new document in the middle of a wait counts as the end of the one waited on.
    FConnections = {
        QObject::connect(&page, &QWebEnginePage::renderProcessTerminated, &page, dead),
        QObject::connect(&page, &QWebEnginePage::loadStarted, &page, dead),
        QObject::connect(&page, &QObject::destroyed, &page, dead),
    };
}

PageWait::~PageWait() {
    for (const auto& connection : FConnections) QObject::disconnect(connection);
}

bool PageWait::Alive() const { return *FAlive; }

std::optional<QVariant> PageWait::Run(const QString& script, int timeoutMs) {
    if (!Alive()) return std::nullopt;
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
            break;
        }
    }
    *FLoop = nullptr;
    return result;
}

}  // namespace dravemo
