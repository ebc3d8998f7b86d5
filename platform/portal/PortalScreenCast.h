// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/ScreenSource.h"
#include "platform/portal/PortalRequest.h"
#include "platform/posix/UniqueFd.h"

class QDBusMessage;

namespace dravemo {

// One monitor shared by the desktop portal's ScreenCast interface: a session that the desktop
// started (asking the user unless it accepts the grant given), the PipeWire node that carries
// its frames and the remote to reach it. The session is closed when the object goes; the
// desktop closing it (the user stopped sharing) ends it.
class PortalScreenCast : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool EmbedCursor = true;
        // The desktop's grant from an earlier session; empty: none.
        QString RestoreToken;
        // How long the desktop (and the user, in its dialog) has for each step.
        std::chrono::milliseconds AnswerTime = std::chrono::seconds(60);
    };

    // Starts the session. Throws ScreenAccessError: Refused when the user says no, NoAnswer
    // when a step is not answered in time, Unavailable without a ScreenCast portal or when it
    // fails. A grant the desktop does not accept any more is dropped and the user asked anew.
    static std::unique_ptr<PortalScreenCast> Open(
        const Options& options, const QDBusConnection& bus = QDBusConnection::sessionBus());
    ~PortalScreenCast() override;

    uint32_t Node() const { return FNode; }
    // Where the desktop says the monitor is and how large; zero where it does not tell.
    ScreenRect Area() const { return FArea; }
    // The grant to keep for the next session; empty when the desktop gave none.
    QString RestoreToken() const { return FRestoreToken; }
    // The connection to the PipeWire remote that carries the frames; given out once.
    UniqueFd TakeRemote() { return std::move(FRemote); }
    bool Closed() const;
    // Called once when the desktop closes the session, on the thread of the bus connection's
    // event loop.
    void SetClosedHandler(std::function<void()> handler);

    // The cursor mode to ask for, from the modes the desktop offers (a bit set: 1 hidden,
    // 2 embedded, 4 as metadata): the one wanted where offered, else the other of the two,
    // else none (0, not asked for).
    static uint32_t CursorMode(uint32_t available, bool embed);
    // Whether a failed step that was given a grant is worth trying again without it: a desktop
    // that does not accept the grant fails the step, where a user's refusal or no answer is
    // final.
    static bool RetryWithoutGrant(const PortalReply& reply);

private Q_SLOTS:
    void OnClosed(const QDBusMessage& message);

private:
    explicit PortalScreenCast(QDBusConnection bus);
    // One attempt: the session's steps up to Start. False when the grant given was not
    // accepted (the session is closed then); throws on any other failure.
    bool Start(const Options& options, uint32_t cursorMode, bool withGrant);
    void OpenRemote(std::chrono::milliseconds timeout);
    void CloseSession();

    QDBusConnection FBus;
    QString FSession;
    uint32_t FNode = 0;
    ScreenRect FArea;
    QString FRestoreToken;
    UniqueFd FRemote;
    mutable std::mutex FLock;
    bool FClosed = false;
    std::function<void()> FClosedHandler;
};

}  // namespace dravemo
