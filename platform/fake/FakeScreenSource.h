// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/ScreenSource.h"

namespace dravemo {

// A screen held in memory: monitors anywhere on the virtual desktop (also left of and above
// the origin), one picture across them, a cursor and a stack of windows. Pixels outside every
// monitor do not exist, as between monitors of different sizes. It counts the questions about
// the pointer and the windows, and its desktop watch sees every change of Pointer and Windows.
class FakeScreenSource : public ScreenSource {
public:
    // A window of the fake desktop.
    struct Window {
        WindowId Id;
        ScreenRect Frame;
        bool operator==(const Window&) const = default;
    };

    // The colour (0x00RRGGBB) of a pixel that was never set: different for every point within
    // 4096 pixels of another, negative coordinates included.
    static uint32_t PatternAt(int32_t x, int32_t y);
    void SetPixel(int32_t x, int32_t y, uint32_t rgb) { FPixels[{x, y}] = rgb; }
    // The colour of a pixel of the picture, monitor or not.
    uint32_t PictureAt(int32_t x, int32_t y) const;
    bool OnMonitor(int32_t x, int32_t y) const;

    void CopyArea(ScreenPoint origin, const PixelBuffer& target) override;
    CursorImage Cursor() override;
    ScreenPoint CursorPosition() override {
        ++Questions;
        return Pointer;
    }
    std::optional<ScreenPoint> KnownCursorPosition() override {
        ++Questions;
        return PointerKnown ? std::optional<ScreenPoint>(Pointer) : std::nullopt;
    }
    bool PicksWindowsItself() override { return PicksWindows; }
    bool PicksColorsItself() override { return PickedColors.has_value(); }
    // The desktop's colour picker: hands out the queued colours in turn, nullopt (cancelled)
    // when none is left.
    std::optional<ScreenColor> PickColor() override {
        if (!PickedColors || PickedColors->empty()) return std::nullopt;
        const ScreenColor colour = PickedColors->front();
        PickedColors->erase(PickedColors->begin());
        return colour;
    }
    // The desktop's window picker: the picked area's pixels, or a cancel when empty.
    bool PickArea(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) override {
        ++AreaPicks;
        if (PickedArea.empty()) return false;
        pixels = PickedArea;
        width = PickedWidth;
        height = static_cast<int32_t>(PickedArea.size() / 4 / std::max(PickedWidth, 1));
        return true;
    }
    std::vector<Monitor> Monitors() override { return Screens; }
    WindowId ActiveWindow() override {
        ++Questions;
        if (WindowsFail) throw std::runtime_error("The fake screen does not answer.");
        return Active;
    }
    WindowId WindowAt(ScreenPoint point) override;
    std::optional<ScreenRect> WindowFrame(WindowId window) override;
    std::optional<ScreenColor> PixelAt(ScreenPoint point) override;
    // A watch of Pointer and Windows; nullptr when Watchable is false.
    std::unique_ptr<DesktopWatch> WatchDesktop() override;

    std::vector<Monitor> Screens;
    // The cursor's shape; Cursor() reports it at Pointer.
    CursorImage Shape;
    ScreenPoint Pointer;
    // Whether the screen knows where the pointer is now; else Pointer is where it was last.
    bool PointerKnown = true;
    // Whether the desktop's own picker chooses windows, as where it keeps their places to
    // itself.
    bool PicksWindows = false;
    // Set: colours come from the desktop's picker, in this order.
    std::optional<std::vector<ScreenColor>> PickedColors;
    std::vector<uint8_t> PickedArea;
    int32_t PickedWidth = 0;
    int AreaPicks = 0;
    // Bottom to top.
    std::vector<Window> Windows;
    WindowId Active = WindowId::None;
    // The window WindowAt reports where no other is; its frame spans all monitors.
    WindowId Desktop{1};
    // Questions asked about the pointer and the windows so far.
    int Questions = 0;
    // Whether questions about the windows throw std::runtime_error, as a display that does not
    // answer does.
    bool WindowsFail = false;
    bool Watchable = true;

private:
    std::map<std::pair<int32_t, int32_t>, uint32_t> FPixels;
};

}  // namespace dravemo
