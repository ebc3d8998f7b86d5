// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
//
// Presses a key on a GNOME desktop as its remote-desktop service lets a helper do, for windows
// no X11 tool reaches (the desktop's own dialogs):
//   gnome_remote_key KEYSYM SECONDS    presses and releases the key (an X keysym, such as
//                                      0xff1b for Escape) once a second for SECONDS
// Exit code 0 when the presses were made; 1 with the reason when the service refused.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace {

const QString kService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");

bool Failed(const QDBusError& error, const char* step) {
    if (!error.isValid()) return false;
    std::fprintf(stderr, "%s: %s\n", step, qPrintable(error.message()));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: gnome_remote_key KEYSYM SECONDS\n");
        return 1;
    }
    const uint32_t keysym = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 0));
    const int seconds = std::atoi(argv[2]);
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusInterface desktop(kService, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), kService,
                           bus);
    // The session lives as long as this connection.
    const QDBusReply<QDBusObjectPath> created = desktop.call(QStringLiteral("CreateSession"));
    if (Failed(created.error(), "CreateSession")) return 1;
    QDBusInterface session(kService, created.value().path(), kService + QStringLiteral(".Session"),
                           bus);
    if (Failed(QDBusError(session.call(QStringLiteral("Start"))), "Start")) return 1;
    for (int second = 0; second < seconds; ++second) {
        for (const bool pressed : {true, false}) {
            const QDBusMessage reply =
                session.call(QStringLiteral("NotifyKeyboardKeysym"), keysym, pressed);
            if (reply.type() == QDBusMessage::ErrorMessage) {
                std::fprintf(stderr, "NotifyKeyboardKeysym: %s\n",
                             qPrintable(reply.errorMessage()));
                return 1;
            }
        }
        QThread::sleep(1);
    }
    session.call(QStringLiteral("Stop"));
    return 0;
}
