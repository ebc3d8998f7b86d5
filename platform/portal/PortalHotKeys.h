// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <optional>

#include "platform/HotKeys.h"

class QDBusMessage;

namespace dravemo {

// System-wide keys through the desktop portal's GlobalShortcuts interface, where a Wayland
// desktop binds keys to programs itself. One registration at a time is offered to the desktop
// as one shortcut, with the key as its preferred trigger; the desktop binds that key, another
// one or none, and its Activated signal is the press. Each trigger gets a session of its own
// whose token is made of the trigger: a desktop that remembers a session's shortcut (KDE keeps
// it for good, and ignores a later preferred trigger) gets the same session back for the same
// key at every start, and a new one for a new key.
class PortalHotKeys : public QObject, public HotKeys {
    Q_OBJECT
public:
    // `shortcutId` and `description` name the shortcut in the desktop's settings.
    PortalHotKeys(QString shortcutId, QString description,
                  QDBusConnection bus = QDBusConnection::sessionBus());
    ~PortalHotKeys() override;

    int AddIdentifier() override;
    void DeleteIdentifier(int id) override;
    bool Register(int id, uint32_t modifiers, uint32_t virtualKey) override;
    void Unregister(int id) override;
    void SetPressHandler(PressHandler handler) override;
    // The desktop never takes a binding back on its own: the handler is kept but never called.
    void SetLostHandler(LostHandler handler) override;
    HotKeyOwner Owner() const override { return HotKeyOwner::Desktop; }
    QString AssignedTrigger(int id) const override;

private Q_SLOTS:
    void OnActivated(const QDBusMessage& message);
    void OnShortcutsChanged(const QDBusMessage& message);

private:
    // An open GlobalShortcuts session and what the desktop said about its shortcut.
    struct Session {
        QString Path;
        QString Trigger;   // the preferred trigger it was opened with
        QString Assigned;  // the desktop's description of the trigger it bound; empty: none
    };

    std::optional<Session> Open(const QString& trigger);
    void Close(const Session& session);
    // The desktop's description of this program's shortcut in a list of shortcuts (a(sa{sv}));
    // nullopt when the list does not hold it or is no such list.
    std::optional<QString> AssignedIn(const QVariant& shortcuts) const;
    QVariant Shortcuts(const QString& trigger) const;

    QString FShortcutId;
    QString FDescription;
    QDBusConnection FBus;
    std::optional<Session> FSession;
    int FLast = 0;
    int FHolder = 0;  // the identifier registered; 0: none
    bool FBusy = false;
    PressHandler FPressHandler;
    LostHandler FLostHandler;
};

}  // namespace dravemo
