// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/portal/PortalHotKeys.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <chrono>

#include "platform/portal/PortalRequest.h"
#include "platform/portal/ShortcutTrigger.h"

namespace dravemo {

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
// Opening a session and listing its shortcuts ask nobody.
constexpr std::chrono::seconds kAnswerTime{15};
// Binding may show the desktop's own dialog, which waits for the user.
constexpr std::chrono::minutes kBindTime{2};

// One entry of the portal's shortcut lists (a(sa{sv})): the shortcut's id and its properties.
struct PortalShortcut {
    QString Id;
    QVariantMap Properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.Id << shortcut.Properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.Id >> shortcut.Properties;
    argument.endStructure();
    return argument;
}

// A session token from the trigger: keysym names and modifiers are letters, digits and '_'.
QString SessionToken(const QString& trigger) {
    QString token = QStringLiteral("dravemo_") + trigger;
    token.replace(QLatin1Char('+'), QLatin1Char('_'));
    return token;
}

}  // namespace

}  // namespace dravemo

Q_DECLARE_METATYPE(dravemo::PortalShortcut)

namespace dravemo {

PortalHotKeys::PortalHotKeys(QString shortcutId, QString description, QDBusConnection bus)
    : FShortcutId(std::move(shortcutId)),
      FDescription(std::move(description)),
      FBus(std::move(bus)) {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    const QString service = QString::fromLatin1(kPortalService);
    const QString path = QString::fromLatin1(kPortalPath);
    FBus.connect(service, path, kInterface, QStringLiteral("Activated"), this,
                 SLOT(OnActivated(QDBusMessage)));
    FBus.connect(service, path, kInterface, QStringLiteral("ShortcutsChanged"), this,
                 SLOT(OnShortcutsChanged(QDBusMessage)));
}

PortalHotKeys::~PortalHotKeys() {
    if (FSession) Close(*FSession);
}

int PortalHotKeys::AddIdentifier() { return ++FLast; }

void PortalHotKeys::DeleteIdentifier(int id) { Unregister(id); }

bool PortalHotKeys::Register(int id, uint32_t modifiers, uint32_t virtualKey) {
    Unregister(id);
    const QString trigger = ShortcutTrigger(modifiers, virtualKey);
    // The desktop is being asked already (its answer is awaited in a nested event loop).
    if (trigger.isEmpty() || FHolder != 0 || FBusy) return false;
    if (!FSession || FSession->Trigger != trigger) {
        FBusy = true;
        std::optional<Session> fresh = Open(trigger);
        FBusy = false;
        if (!fresh) return false;
        if (FSession) Close(*FSession);
        FSession = std::move(fresh);
    }
    FHolder = id;
    return true;
}

void PortalHotKeys::Unregister(int id) {
    // The desktop keeps the binding: presses are ignored until a key is registered again.
    if (FHolder == id) FHolder = 0;
}

void PortalHotKeys::SetPressHandler(PressHandler handler) { FPressHandler = std::move(handler); }

void PortalHotKeys::SetLostHandler(LostHandler handler) { FLostHandler = std::move(handler); }

QString PortalHotKeys::AssignedTrigger(int id) const {
    return id != 0 && id == FHolder && FSession ? FSession->Assigned : QString();
}

QVariant PortalHotKeys::Shortcuts(const QString& trigger) const {
    const QList<PortalShortcut> list{{FShortcutId,
                                      {{QStringLiteral("description"), FDescription},
                                       {QStringLiteral("preferred_trigger"), trigger}}}};
    return QVariant::fromValue(list);
}

std::optional<PortalHotKeys::Session> PortalHotKeys::Open(const QString& trigger) {
    // Some desktops (KDE 5.27) take the shortcuts from CreateSession's options and ignore
    // BindShortcuts' list: they are passed to both.
    PortalRequest request(FBus);
    const PortalReply created =
        request.Call(kInterface, QStringLiteral("CreateSession"), {},
                     {{QStringLiteral("session_handle_token"), SessionToken(trigger)},
                      {QStringLiteral("shortcuts"), Shortcuts(trigger)}},
                     kAnswerTime);
    if (!created.Succeeded()) return std::nullopt;
    Session session{SessionPathIn(created.Results), trigger, {}};
    if (session.Path.isEmpty()) return std::nullopt;
    const QDBusObjectPath handle(session.Path);

    std::optional<QString> assigned =
        AssignedIn(created.Results.value(QStringLiteral("shortcuts")));
    if (!assigned) {
        const PortalReply listed = request.Call(kInterface, QStringLiteral("ListShortcuts"),
                                                {QVariant::fromValue(handle)}, {}, kAnswerTime);
        if (listed.Succeeded())
            assigned = AssignedIn(listed.Results.value(QStringLiteral("shortcuts")));
    }
    // Binding is asked for only when the desktop does not know the shortcut yet: KDE answers it
    // by opening its system settings, which must not happen at every start.
    if (!assigned) {
        const PortalReply bound = request.Call(
            kInterface, QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(handle), Shortcuts(trigger), QString()}, {}, kBindTime);
        // Cancelled or refused, the session stays: the user may still bind the shortcut in the
        // desktop's settings.
        if (bound.Succeeded())
            assigned = AssignedIn(bound.Results.value(QStringLiteral("shortcuts")));
    }
    session.Assigned = assigned.value_or(QString());
    return session;
}

void PortalHotKeys::Close(const Session& session) {
    QDBusMessage close = QDBusMessage::createMethodCall(
        QString::fromLatin1(kPortalService), session.Path,
        QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close"));
    FBus.asyncCall(close);
}

std::optional<QString> PortalHotKeys::AssignedIn(const QVariant& shortcuts) const {
    if (!shortcuts.canConvert<QDBusArgument>()) return std::nullopt;
    const QDBusArgument argument = shortcuts.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a(sa{sv})")) return std::nullopt;
    const QList<PortalShortcut> list = qdbus_cast<QList<PortalShortcut>>(argument);
    for (const PortalShortcut& shortcut : list) {
        if (shortcut.Id == FShortcutId) {
            return shortcut.Properties.value(QStringLiteral("trigger_description")).toString();
        }
    }
    return std::nullopt;
}

void PortalHotKeys::OnActivated(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2 || !FSession || FHolder == 0) return;
    if (args.at(0).value<QDBusObjectPath>().path() != FSession->Path) return;
    if (args.at(1).toString() != FShortcutId) return;
    if (FPressHandler) FPressHandler(FHolder);
}

void PortalHotKeys::OnShortcutsChanged(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2 || !FSession) return;
    if (args.at(0).value<QDBusObjectPath>().path() != FSession->Path) return;
    // The user changed the binding in the desktop's settings.
    if (const std::optional<QString> assigned = AssignedIn(args.at(1))) {
        FSession->Assigned = *assigned;
    }
}

}  // namespace dravemo
