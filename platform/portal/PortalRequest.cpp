// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/portal/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>

namespace dravemo {

namespace {

// Each Call sends one portal method with a fresh handle_token and subscribes to the Response
// signal on the Request path that token predicts. It then spins a local event loop until that
// signal, an error reply or the deadline. OnResponse fills FReply and quits FLoop, so the slot and
// Call share FReply, FAnswered and FLoop, and Call resets them at entry. SessionPathIn reads a
// CreateSession answer, and PortalHasInterface probes the portal with a blocking property read.
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";

// The object path a portal gives a request: the caller's unique name without its colon and
// with dots as underscores, then the token.
QString RequestPath(const QDBusConnection& bus, const QString& token) {
    // For a unique name such as ":1.42" this yields "1_42", so the path ends in
    // /request/1_42/<token>.
    QString sender = bus.baseService();
    if (sender.startsWith(QLatin1Char(':'))) sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

}  // namespace

PortalRequest::PortalRequest(QDBusConnection bus) : FBus(std::move(bus)) {}

QString PortalRequest::NewToken() {
    // The process id separates processes, and the atomic counter separates calls within one
    // process, across threads too.
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("dravemo%1_%2")
        .arg(QCoreApplication::applicationPid())
        .arg(++counter);
}

bool PortalRequest::Listen(const QString& path) {
    // Any previous subscription is dropped first, so at most one path is listened to at a time.
    StopListening();
    FPath = path;
    return FBus.connect(QString::fromLatin1(kPortalService), FPath,
                        QString::fromLatin1(kRequestInterface), QStringLiteral("Response"), this,
                        SLOT(OnResponse(QDBusMessage)));
}

void PortalRequest::StopListening() {
    if (FPath.isEmpty()) return;
    FBus.disconnect(QString::fromLatin1(kPortalService), FPath,
                    QString::fromLatin1(kRequestInterface), QStringLiteral("Response"), this,
                    SLOT(OnResponse(QDBusMessage)));
    FPath.clear();
}

void PortalRequest::OnResponse(const QDBusMessage& message) {
    // A second Response for the same call is ignored, and the first answer is kept.
    if (FAnswered) return;
    FReply = {};
    const QList<QVariant> args = message.arguments();
    if (args.size() >= 1) {
        bool ok = false;
        const uint response = args.at(0).toUInt(&ok);
        // A response code that is not an unsigned integer is taken as 2.
        FReply.Response = ok ? response : 2;
    }
    if (args.size() >= 2 && args.at(1).canConvert<QDBusArgument>()) {
        const QDBusArgument results = args.at(1).value<QDBusArgument>();
        // Results of any other signature are left empty rather than misread.
        if (results.currentSignature() == QLatin1String("a{sv}")) {
            FReply.Results = qdbus_cast<QVariantMap>(results);
        }
    }
    FReply.State = PortalReply::Status::Answered;
    FAnswered = true;
    if (FLoop) FLoop->quit();
}

PortalReply PortalRequest::Call(const QString& interface, const QString& method,
                                const QVariantList& arguments, QVariantMap options,
                                std::chrono::milliseconds timeout) {
    FAnswered = false;
    FReply = {};
    if (!FBus.isConnected()) {
        FReply.Error = QStringLiteral("There is no session bus.");
        return FReply;
    }
    const QString token = NewToken();
    options.insert(QStringLiteral("handle_token"), token);
    const QString expected = RequestPath(FBus, token);
    // The subscription must come before the call, since a portal may emit Response before the
    // method's own reply arrives.
    Listen(expected);

    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath), interface, method);
    QVariantList all = arguments;
    all.append(options);
    call.setArguments(all);

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    FLoop = &loop;
    deadline.start(timeout);

    // The method answers with the request's path at once; the result comes with the signal.
    QDBusPendingCall pending = FBus.asyncCall(call, static_cast<int>(timeout.count()));
    QDBusPendingCallWatcher watcher(pending);
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    while (!pending.isFinished() && !FAnswered && deadline.isActive()) loop.exec();

    // The method's reply is inspected only when it came and no Response has come yet. If a
    // Response arrived first, that reply no longer matters.
    if (pending.isFinished() && !FAnswered) {
        if (pending.isError()) {
            FLoop = nullptr;
            StopListening();
            FReply.State = PortalReply::Status::Failed;
            FReply.Error = pending.error().message();
            return FReply;
        }
        // An older portal names a path of its own; listen there instead.
        QDBusPendingReply<QDBusObjectPath> reply = pending;
        const QString path = reply.isValid() ? reply.value().path() : QString();
        if (!path.isEmpty() && path != expected) Listen(path);
    }
    while (!FAnswered && deadline.isActive()) loop.exec();
    FLoop = nullptr;
    // The path is saved before StopListening clears it, because Close must go to whichever path
    // was listened to last.
    const QString path = FPath;
    StopListening();
    if (!FAnswered) {
        FReply = {};
        FReply.State = PortalReply::Status::NoAnswer;
        // Withdraw the request so that the desktop closes its dialog.
        QDBusMessage close = QDBusMessage::createMethodCall(
            QString::fromLatin1(kPortalService), path, QString::fromLatin1(kRequestInterface),
            QStringLiteral("Close"));
        // Sent without waiting, and its reply is not checked.
        FBus.asyncCall(close);
    }
    return FReply;
}

QString SessionPathIn(const QVariantMap& results) {
    // The handle is accepted either as an object path or as a plain string.
    const QVariant value = results.value(QStringLiteral("session_handle"));
    const QString path = value.userType() == qMetaTypeId<QDBusObjectPath>()
                             ? value.value<QDBusObjectPath>().path()
                             : value.toString();
    return QDBusObjectPath(path).path();  // an invalid path becomes empty
}

bool PortalHasInterface(const QDBusConnection& bus, const QString& interface) {
    if (!bus.isConnected()) return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments({interface, QStringLiteral("version")});
    // Blocks for up to five seconds. Any error reply, such as one for an unknown interface, gives
    // false.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace dravemo
