// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <chrono>
#include <cstdint>

class QDBusMessage;
class QEventLoop;

namespace dravemo {

// The desktop portal's bus name and object.
inline constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
inline constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

// How a portal request ended.
struct PortalReply {
    enum class Status {
        Answered,  // the Response signal came: see Response and Results
        NoAnswer,  // nothing within the time allowed
        Failed,    // the call itself failed: no portal, no such interface, a broken answer
    };
    Status State = Status::Failed;
    // 0 success, 1 the user cancelled or refused, 2 anything else.
    uint32_t Response = 2;
    QVariantMap Results;
    // The bus error's text when the call failed.
    QString Error;

    bool Succeeded() const { return State == Status::Answered && Response == 0; }
};

// One call of a desktop-portal method that answers later through a Request object's Response
// signal. It listens on the request's path before calling (the answer may come at once), waits
// in a local event loop, and gives up after the time allowed. The user interface stays live
// meanwhile, as it must while the desktop shows its own dialog.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    explicit PortalRequest(QDBusConnection bus = QDBusConnection::sessionBus());

    // Calls `method` of `interface` on the portal with `arguments` followed by `options`, into
    // which a fresh handle_token is put.
    PortalReply Call(const QString& interface, const QString& method,
                     const QVariantList& arguments, QVariantMap options,
                     std::chrono::milliseconds timeout);

    // A token no other request or session of this process has used.
    static QString NewToken();

private Q_SLOTS:
    void OnResponse(const QDBusMessage& message);

private:
    bool Listen(const QString& path);
    void StopListening();

    QDBusConnection FBus;
    QString FPath;
    // The loop waiting for the answer while a call is under way.
    QEventLoop* FLoop = nullptr;
    bool FAnswered = false;
    PortalReply FReply;
};

// The session's object path in a CreateSession answer; empty when there is none or it is not
// a valid path.
QString SessionPathIn(const QVariantMap& results);

// Whether the portal offers the interface (it answers for the interface's "version" property).
bool PortalHasInterface(const QDBusConnection& bus, const QString& interface);

}  // namespace dravemo
