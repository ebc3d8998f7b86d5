// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWebEnginePage;

namespace dravemo {

// Waiting on a page from code that needs an answer before it goes on: a local event loop
// runs (without user input) until the answer is there, the page's renderer dies, the page goes
// or starts loading another document, or the time limit passes.
class PageWait {
public:
    // How the last wait ended: Interrupted when the program ended every event loop.
    enum class End { Done, TimedOut, RendererGone, NewDocument, PageGone, Interrupted };

    explicit PageWait(QWebEnginePage& page);
    ~PageWait();
    PageWait(const PageWait&) = delete;
    PageWait& operator=(const PageWait&) = delete;

    // Whether the page still exists and its renderer has not died.
    bool Alive() const;
    // The result of a script run in an isolated world of the page (the page's own scripts do
    // not see it); nullopt on a time-out or a dead page. A script error gives an invalid
    // QVariant.
    std::optional<QVariant> Run(const QString& script, int timeoutMs);
    // Checks `ready` on every turn of the event loop, at most every `intervalMs`; false on a
    // time-out or a dead page.
    bool Until(const std::function<bool()>& ready, int timeoutMs, int intervalMs = 10);
    // Why the last Run or Until gave up; Done after one that succeeded.
    End LastEnd() const { return FLastEnd; }

private:
    QWebEnginePage* FPage;
    // Done while the page lives with its document; else how it went.
    std::shared_ptr<End> FGone;
    End FLastEnd = End::Done;
    // The loop of the wait in progress, for a script's answer to end it early.
    std::shared_ptr<QPointer<QEventLoop>> FLoop;
    std::vector<QMetaObject::Connection> FConnections;
};

}  // namespace dravemo
