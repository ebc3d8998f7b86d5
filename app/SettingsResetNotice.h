// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

#include "platform/MessageBoxes.h"
#include "platform/Registry.h"

namespace dravemo {

// Tells the user, once for each settings file that could not be read, that the settings
// started again from their defaults and where the old file was kept. Whichever thread found
// the file, the box is shown on this object's (the user-interface) thread when its event loop
// next runs: at start-up, once the main window is up.
class SettingsResetNotice : public QObject {
public:
    SettingsResetNotice(Registry& registry, MessageBoxes& boxes, QString title);
    ~SettingsResetNotice() override;
    SettingsResetNotice(const SettingsResetNotice&) = delete;
    SettingsResetNotice& operator=(const SettingsResetNotice&) = delete;

    // The message for a file kept as `keptAs`, in the current language.
    static QString Text(const QString& keptAs);

private:
    Registry& FRegistry;
    MessageBoxes& FBoxes;
    QString FTitle;
};

}  // namespace dravemo
