// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/qt/QtTrayIcon.h"

#include <QIcon>
#include <QMenu>

namespace dravemo {

QtTrayIcon::QtTrayIcon() : FIcon(QIcon(QStringLiteral(":/icon.png"))) {
    // Connected once, in the constructor. FOnClick is read at click time, so each Show can replace
    // it.
    QObject::connect(&FIcon, &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         // Only Trigger (a plain click) runs the callback; other activation
                         // reasons are ignored.
                         if (reason == QSystemTrayIcon::Trigger && FOnClick) FOnClick();
                     });
}

void QtTrayIcon::Show(const QString& hint, QMenu* contextMenu, std::function<void()> onClick) {
    // A later Show replaces the callback, tooltip and menu of the earlier one.
    FOnClick = std::move(onClick);
    FIcon.setToolTip(hint);
    FIcon.setContextMenu(contextMenu);
    FIcon.show();
}

}  // namespace dravemo
