// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>

#include "capture/TBitmap.h"

class QWidget;

namespace dravemo {

// The web page window as its owner sees it: an independent top-level window whose whole page
// can be drawn into a bitmap. The browser engine behind it
// is linked only into the program, not into code that merely opens the window.
class WebPageWindow {
public:
    virtual ~WebPageWindow() = default;
    // The window itself: deleting it deletes this object.
    virtual QWidget* Window() = 0;
    // Draws the whole page into `bitmap`. When it cannot (no page, a page too wide, still
    // loading, not answering...), throws WebPageCaptureError saying why, and the bitmap is left
    // as it was.
    virtual void CapturePage(TBitmap& bitmap) = 0;
};

// What the web page window asks of its owner.
struct WebPageWindowHooks {
    // Called once as the window closes, whoever closed it; the owner frees the window then.
    std::function<void()> Closing;
};

// Makes a new web page window; the caller shows it and frees it once it has closed.
using MakeWebPageWindowFn =
    std::function<std::unique_ptr<WebPageWindow>(const WebPageWindowHooks&)>;

}  // namespace dravemo
