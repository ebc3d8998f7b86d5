// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>
#include <chrono>
#include <memory>

#include "platform/ScreenStream.h"

namespace dravemo {

// Screen streams of a Wayland session: the desktop portal shares the monitor, PipeWire carries
// its frames.
class PortalCastStreams : public ScreenStreams {
public:
    explicit PortalCastStreams(QDBusConnection bus = QDBusConnection::sessionBus(),
                               std::chrono::milliseconds answerTime = std::chrono::seconds(60));
    std::unique_ptr<ScreenStream> Open(const ScreenStreamRequest& request) override;

private:
    QDBusConnection FBus;
    std::chrono::milliseconds FAnswerTime;
};

}  // namespace dravemo
