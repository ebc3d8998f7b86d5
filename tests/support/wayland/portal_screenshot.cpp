// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
//
// Asks the desktop portal of the session bus for a screenshot without a dialog, as a program
// outside a sandbox does, and prints the path of the file the portal wrote:
//   portal_screenshot
// Exit code 0 with the path; 1 when the portal answered with a failure (its response code is
// printed) or could not be asked; 2 when no answer came.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <cstdio>

namespace {

// Receives the portal's answer on the request object.
class ResponseReceiver : public QObject {
    Q_OBJECT
public:
    int Code = 2;

public Q_SLOTS:
    void Response(uint response, const QVariantMap& results) {
        Code = response == 0 ? 0 : 1;
        if (response == 0) {
            std::printf("%s\n", qPrintable(QUrl(results.value("uri").toString()).toLocalFile()));
        } else {
            std::printf("response %u\n", response);
        }
        QCoreApplication::quit();
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::printf("no session bus\n");
        return 1;
    }
    // The answer comes on a request object whose path the caller can know beforehand, so the
    // subscription is in place before the portal can answer.
    const QString token = QStringLiteral("dravemo_test%1").arg(QCoreApplication::applicationPid());
    const QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender +
                           QLatin1Char('/') + token;
    ResponseReceiver receiver;
    bus.connect(QStringLiteral("org.freedesktop.portal.Desktop"), handle,
                QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                &receiver, SLOT(Response(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"));
    call << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("interactive"), false}};
    const QDBusMessage reply = bus.call(call, QDBus::Block, 30000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        std::printf("%s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    app.exec();
    if (receiver.Code == 2) std::printf("no answer\n");
    return receiver.Code;
}

#include "portal_screenshot.moc"
