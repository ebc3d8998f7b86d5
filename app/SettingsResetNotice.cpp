// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "app/SettingsResetNotice.h"

#include "services/Translation.h"

namespace dravemo {

SettingsResetNotice::SettingsResetNotice(Registry& registry, MessageBoxes& boxes, QString title)
    : FRegistry(registry), FBoxes(boxes), FTitle(std::move(title)) {
    FRegistry.OnKeptAside([this](const QString& keptAs) {
        QMetaObject::invokeMethod(
            this,
            [this, keptAs] {
                FBoxes.Show(FTitle, Text(keptAs),
                            mb::ICONINFORMATION | mb::SETFOREGROUND | mb::TOPMOST);
            },
            Qt::QueuedConnection);
    });
}

// Once this returns no call is under way; boxes still queued go with the object.
SettingsResetNotice::~SettingsResetNotice() { FRegistry.OnKeptAside({}); }

QString SettingsResetNotice::Text(const QString& keptAs) {
    return TranslateText(
               QStringLiteral("The settings file could not be read, so the settings were reset. "
                              "The old file was kept as:\\n%s"))
        .replace(QStringLiteral("%s"), keptAs);
}

}  // namespace dravemo
