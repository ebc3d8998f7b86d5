// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/portal/PortalScreenCast.h"

#include <fcntl.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <string>
#include <utility>

namespace dravemo {

namespace {

// Open checks that the portal offers ScreenCast and picks a cursor mode from the advertised modes.
// It then runs CreateSession, SelectSources and Start through one PortalRequest, each step waiting
// up to AnswerTime. If a step given a restore token fails in a way RetryWithoutGrant accepts, the
// object is discarded and a fresh one repeats the steps without the token. OpenRemote then fetches
// the PipeWire remote descriptor with a plain blocking call. Every failure goes through Fail. The
// session's Closed signal sets FClosed and takes FClosedHandler under FLock, which Closed and
// SetClosedHandler also take.
const QString kInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
constexpr uint32_t kMonitorSource = 1;
constexpr uint32_t kCursorHidden = 1;
constexpr uint32_t kCursorEmbedded = 2;
// The desktop keeps the grant until it is revoked.
constexpr uint32_t kPersistUntilRevoked = 2;

// NoAnswer and Failed replies map directly. For an answered reply, code 1 is a refusal and any
// other code is Unavailable. A default-constructed reply has State Failed, so Fail({}, ...) throws
// Unavailable with an empty error text.
[[noreturn]] void Fail(const PortalReply& reply, const QString& step) {
    using Reason = ScreenAccessError::Reason;
    const std::string what = step.toStdString();
    switch (reply.State) {
        case PortalReply::Status::NoAnswer:
            throw ScreenAccessError(
                Reason::NoAnswer,
                "The desktop did not answer the screen-cast request (" + what + ").");
        case PortalReply::Status::Failed:
            throw ScreenAccessError(
                Reason::Unavailable,
                "The desktop cannot share the screen (" + what + "): " + reply.Error.toStdString());
        case PortalReply::Status::Answered:
            break;
    }
    if (reply.Response == 1) {
        throw ScreenAccessError(Reason::Refused, "Sharing the screen was refused (" + what + ").");
    }
    throw ScreenAccessError(Reason::Unavailable,
                            "The desktop failed to share the screen (" + what + ").");
}

// A pair of integers ((ii)) from a stream's properties; nullopt for anything else.
std::optional<std::pair<int32_t, int32_t>> IntPair(const QVariant& value) {
    // The value arrives as an unparsed QDBusArgument. Checking its signature before streaming
    // keeps a differently shaped property from being read as two integers.
    if (!value.canConvert<QDBusArgument>()) return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(ii)")) return std::nullopt;
    int32_t first = 0, second = 0;
    argument.beginStructure();
    argument >> first >> second;
    argument.endStructure();
    return std::make_pair(first, second);
}

// The first stream of Start's results (a(ua{sv})): its node and its properties.
std::optional<std::pair<uint32_t, QVariantMap>> FirstStream(const QVariantMap& results) {
    const QVariant streams = results.value(QStringLiteral("streams"));
    if (!streams.canConvert<QDBusArgument>()) return std::nullopt;
    const QDBusArgument argument = streams.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a(ua{sv})")) return std::nullopt;
    std::optional<std::pair<uint32_t, QVariantMap>> first;
    argument.beginArray();
    // Every entry is streamed so the array is read to its end, but only the first is kept;
    // SelectSources asks for a single monitor.
    while (!argument.atEnd()) {
        uint32_t node = 0;
        QVariantMap properties;
        argument.beginStructure();
        argument >> node >> properties;
        argument.endStructure();
        if (!first) first.emplace(node, properties);
    }
    argument.endArray();
    return first;
}

// Returns 0 when the property cannot be read. CursorMode then chooses no mode, and cursor_mode is
// left out of SelectSources.
uint32_t AvailableCursorModes(const QDBusConnection& bus) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments({kInterface, QStringLiteral("AvailableCursorModes")});
    const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return 0;
    bool ok = false;
    const uint32_t modes = reply.arguments().at(0).value<QDBusVariant>().variant().toUInt(&ok);
    return ok ? modes : 0;
}

}  // namespace

// With embed true and available 3 (hidden and embedded), the result is 2. With available 1 it
// falls back to 1, and with available 4 (metadata only) it is 0.
uint32_t PortalScreenCast::CursorMode(uint32_t available, bool embed) {
    const uint32_t wanted = embed ? kCursorEmbedded : kCursorHidden;
    const uint32_t other = embed ? kCursorHidden : kCursorEmbedded;
    if (available & wanted) return wanted;
    if (available & other) return other;
    return 0;
}

// An answer with code 2 or a failed call yields true. Code 1 and NoAnswer yield false, so a user's
// refusal or silence is never retried.
bool PortalScreenCast::RetryWithoutGrant(const PortalReply& reply) {
    switch (reply.State) {
        case PortalReply::Status::Answered:
            return reply.Response == 2;
        case PortalReply::Status::Failed:
            return true;
        case PortalReply::Status::NoAnswer:
            return false;
    }
    return false;
}

PortalScreenCast::PortalScreenCast(QDBusConnection bus) : FBus(std::move(bus)) {}

// Destruction closes the portal session if one is still open; this is also how a discarded attempt
// in Open gets its session closed.
PortalScreenCast::~PortalScreenCast() { CloseSession(); }

std::unique_ptr<PortalScreenCast> PortalScreenCast::Open(const Options& options,
                                                         const QDBusConnection& bus) {
    if (!PortalHasInterface(bus, kInterface)) {
        throw ScreenAccessError(ScreenAccessError::Reason::Unavailable,
                                "The desktop offers no screen cast.");
    }
    const uint32_t cursorMode = CursorMode(AvailableCursorModes(bus), options.EmbedCursor);
    std::unique_ptr<PortalScreenCast> cast(new PortalScreenCast(bus));
    const bool withGrant = !options.RestoreToken.isEmpty();
    // Without a restore token, the first attempt already runs without a grant and cannot return
    // false, since Start returns false only when withGrant is set.
    if (!cast->Start(options, cursorMode, withGrant)) {
        // Assigning the new object destroys the first, whose destructor closes its half-made
        // session.
        cast = std::unique_ptr<PortalScreenCast>(new PortalScreenCast(bus));
        cast->Start(options, cursorMode, false);
    }
    cast->OpenRemote(options.AnswerTime);
    return cast;
}

bool PortalScreenCast::Start(const Options& options, uint32_t cursorMode, bool withGrant) {
    PortalRequest request(FBus);
    const PortalReply created = request.Call(
        kInterface, QStringLiteral("CreateSession"), {},
        {{QStringLiteral("session_handle_token"), PortalRequest::NewToken()}}, options.AnswerTime);
    // A failed CreateSession always throws, even with a grant, because the grant is not sent in
    // this step.
    if (!created.Succeeded()) Fail(created, QStringLiteral("CreateSession"));
    FSession = SessionPathIn(created.Results);
    if (FSession.isEmpty()) Fail({}, QStringLiteral("CreateSession without a session"));
    // The Closed signal is subscribed as soon as the session path is known, so a close during the
    // later dialogs is already seen.
    FBus.connect(QString::fromLatin1(kPortalService), FSession, kSessionInterface,
                 QStringLiteral("Closed"), this, SLOT(OnClosed(QDBusMessage)));
    const QDBusObjectPath session(FSession);

    QVariantMap selection{{QStringLiteral("types"), kMonitorSource},
                          {QStringLiteral("multiple"), false},
                          {QStringLiteral("persist_mode"), kPersistUntilRevoked}};
    if (cursorMode != 0) selection.insert(QStringLiteral("cursor_mode"), cursorMode);
    if (withGrant) selection.insert(QStringLiteral("restore_token"), options.RestoreToken);
    const PortalReply selected =
        request.Call(kInterface, QStringLiteral("SelectSources"), {QVariant::fromValue(session)},
                     selection, options.AnswerTime);
    if (!selected.Succeeded()) {
        // False is returned only for a step that was given the grant. The session opened so far
        // stays with this object, for its destructor to close.
        if (withGrant && RetryWithoutGrant(selected)) return false;
        Fail(selected, QStringLiteral("SelectSources"));
    }

    // Start takes the session handle, an empty parent-window identifier and no options.
    const PortalReply started =
        request.Call(kInterface, QStringLiteral("Start"), {QVariant::fromValue(session), QString()},
                     {}, options.AnswerTime);
    if (!started.Succeeded()) {
        if (withGrant && RetryWithoutGrant(started)) return false;
        Fail(started, QStringLiteral("Start"));
    }
    const auto stream = FirstStream(started.Results);
    if (!stream) Fail({}, QStringLiteral("Start without a stream"));
    FNode = stream->first;
    // When position or size is missing or not a pair of integers, those fields of FArea are left
    // untouched.
    if (const auto position = IntPair(stream->second.value(QStringLiteral("position")))) {
        FArea.X = position->first;
        FArea.Y = position->second;
    }
    if (const auto size = IntPair(stream->second.value(QStringLiteral("size")))) {
        FArea.Width = size->first;
        FArea.Height = size->second;
    }
    // An absent restore_token converts to an empty string, meaning there is no grant to keep.
    FRestoreToken = started.Results.value(QStringLiteral("restore_token")).toString();
    return true;
}

// OpenPipeWireRemote answers directly rather than through a Request, so this is a plain blocking
// call limited by the same answer time.
void PortalScreenCast::OpenRemote(std::chrono::milliseconds timeout) {
    QDBusMessage open = QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService),
                                                       QString::fromLatin1(kPortalPath), kInterface,
                                                       QStringLiteral("OpenPipeWireRemote"));
    open.setArguments({QVariant::fromValue(QDBusObjectPath(FSession)), QVariantMap()});
    const QDBusMessage reply = FBus.call(open, QDBus::Block, static_cast<int>(timeout.count()));
    PortalReply failed;
    if (reply.type() != QDBusMessage::ReplyMessage) {
        failed.Error = reply.errorMessage();
        Fail(failed, QStringLiteral("OpenPipeWireRemote"));
    }
    // The reply's first argument is the descriptor; an empty or mistyped reply gives an invalid
    // one. The copy made from it with F_DUPFD_CLOEXEC is close-on-exec and numbered 3 or above.
    const QDBusUnixFileDescriptor remote =
        reply.arguments().isEmpty() ? QDBusUnixFileDescriptor()
                                    : reply.arguments().at(0).value<QDBusUnixFileDescriptor>();
    // The descriptor object closes its own copy: the stream gets one of its own.
    if (remote.isValid()) FRemote.Reset(fcntl(remote.fileDescriptor(), F_DUPFD_CLOEXEC, 3));
    if (!FRemote.Valid()) {
        failed.Error = QStringLiteral("no PipeWire remote");
        Fail(failed, QStringLiteral("OpenPipeWireRemote"));
    }
}

void PortalScreenCast::CloseSession() {
    // Empty when no session was created or it was already closed, in which case no Close is sent.
    if (FSession.isEmpty()) return;
    // Disconnecting first means no Closed signal for this session reaches OnClosed while the
    // object is being torn down.
    FBus.disconnect(QString::fromLatin1(kPortalService), FSession, kSessionInterface,
                    QStringLiteral("Closed"), this, SLOT(OnClosed(QDBusMessage)));
    QDBusMessage close = QDBusMessage::createMethodCall(
        QString::fromLatin1(kPortalService), FSession, kSessionInterface, QStringLiteral("Close"));
    FBus.asyncCall(close);
    FSession.clear();
}

bool PortalScreenCast::Closed() const {
    // The lock is taken because OnClosed runs on the bus connection's thread, while callers may
    // read from another.
    const std::lock_guard lock(FLock);
    return FClosed;
}

void PortalScreenCast::SetClosedHandler(std::function<void()> handler) {
    {
        const std::lock_guard lock(FLock);
        if (!FClosed) {
            FClosedHandler = std::move(handler);
            return;
        }
    }
    // If the session has already closed, the handler is called at once, outside the lock, and is
    // not stored.
    if (handler) handler();
}

void PortalScreenCast::OnClosed(const QDBusMessage&) {
    std::function<void()> handler;
    {
        const std::lock_guard lock(FLock);
        // A repeated Closed signal is ignored, so the handler runs at most once.
        if (FClosed) return;
        FClosed = true;
        // The handler is taken out and called after the lock is released. This lets it call Closed
        // or SetClosedHandler without deadlocking on the non-recursive mutex.
        handler = std::exchange(FClosedHandler, nullptr);
    }
    if (handler) handler();
}

}  // namespace dravemo
