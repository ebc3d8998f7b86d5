// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/ScreenSource.h"

namespace dravemo {

class SwayIpc;

// The layout of a sway session: the compositor tells every window's place, the focus and the
// outputs over its IPC socket, in the coordinates of the session's X server. That server tells
// the pointer where it sees it, the frames of its windows the compositor does not manage, and
// answers for pixels and the cursor (its own windows' only).
class SwayScreenSource : public ScreenSource {
public:
    SwayScreenSource(std::unique_ptr<SwayIpc> compositor, std::unique_ptr<ScreenSource> xserver);
    ~SwayScreenSource() override;

    void CopyArea(ScreenPoint origin, const PixelBuffer& target) override {
        FXServer->CopyArea(origin, target);
    }
    CursorImage Cursor() override { return FXServer->Cursor(); }
    ScreenPoint CursorPosition() override { return FXServer->CursorPosition(); }
    std::optional<ScreenPoint> KnownCursorPosition() override {
        return FXServer->KnownCursorPosition();
    }
    // The compositor's active outputs, the focused one flagged; the X server's monitors when
    // the compositor reports none.
    std::vector<Monitor> Monitors() override;
    WindowId ActiveWindow() override;
    WindowId WindowAt(ScreenPoint point) override;
    std::optional<ScreenRect> WindowFrame(WindowId window) override;
    std::optional<ScreenColor> PixelAt(ScreenPoint point) override {
        return FXServer->PixelAt(point);
    }
    // The compositor reports nothing of the pointer: every question asks anew.
    std::unique_ptr<DesktopWatch> WatchDesktop() override { return nullptr; }

private:
    std::unique_ptr<SwayIpc> FCompositor;
    std::unique_ptr<ScreenSource> FXServer;
};

}  // namespace dravemo
