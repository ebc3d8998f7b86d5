// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <QImage>
#include <chrono>
#include <optional>

#include "platform/ScreenSource.h"

namespace dravemo {

// The portal's Screenshot interface: the whole desktop's picture, or the area or window the
// user picks in the desktop's own dialog, and the colour of a point the user picks. The
// portal saves each picture as a file; it is read and then deleted at once.
class PortalScreenshot {
public:
    explicit PortalScreenshot(QDBusConnection bus = QDBusConnection::sessionBus());

    // Whether the portal offers screenshots (asked once, then remembered).
    bool Available();
    // One screenshot in QImage::Format_RGB32. Without `interactive` the whole desktop;
    // with it the desktop's picker, and nullopt when the user cancelled it. Throws
    // ScreenAccessError when refused (or cancelled without `interactive`), unanswered within
    // `timeout`, or when there is no portal or no readable picture.
    std::optional<QImage> Take(bool interactive, std::chrono::milliseconds timeout);
    // The colour the user picks with the desktop's picker; nullopt when cancelled. Throws
    // ScreenAccessError as Take does.
    std::optional<ScreenColor> PickColor(std::chrono::milliseconds timeout);

private:
    QDBusConnection FBus;
    std::optional<bool> FAvailable;
};

}  // namespace dravemo
