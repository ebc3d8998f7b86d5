// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QRgb>

#include "capture/TBitmap.h"

class QWebEnginePage;
class QWebEngineView;
class QVariant;
class QString;

namespace dravemo {

class PageWait;
class TWebBrowser;
struct TPageSize;

// How long a whole-page drawing waits, in milliseconds: for a page that is still loading, for
// the answer of one of its scripts, for a frame of it.
struct WholePageLimits {
    int LoadMs = 15000;
    int ScriptMs = 10000;
    int FrameMs = 30000;
};

// Draws the whole page of a browser into a bitmap: once the page has loaded, it is laid out at
// its full width in a window that is never shown, drawn in tiles as tall as the engine paints at
// once, each grabbed once the engine has presented it, and joined at the scroll positions the
// page reports. A page whose height changed while it was drawn is drawn again at its new height.
// The browser's own window keeps showing the page as before.
class WholePageRenderer {
public:
    using Limits = WholePageLimits;
    // The tallest tile drawn at once, and the most pixels of one tile, in CSS pixels: narrower
    // pages are drawn in taller tiles, up to this height.
    static constexpr int kTileHeight = 4096;
    static constexpr int kTilePixels = 4096 * 1024;
    // The widest page the engine paints; a wider one is not drawn at all.
    static constexpr int kWidestPage = 16000;
    // Drawings of a page whose height keeps changing; the last one is kept.
    static constexpr int kDrawings = 4;

    explicit WholePageRenderer(TWebBrowser& browser, Limits limits = {})
        : FBrowser(browser), FLimits(limits) {}

    // Fills `bitmap` with the whole page. When it cannot, throws WebPageCaptureError saying
    // why, and the bitmap is as it was.
    void Render(TBitmap& bitmap);

private:
    // Returns once the page has finished loading, a load that follows included.
    void WaitForLoad(QWebEnginePage& page) const;
    // The answer of a script; throws with the reason when none came.
    QVariant Ask(PageWait& wait, const QString& script);
    // The page's drawing size, and where it is scrolled to.
    TPageSize Measure(PageWait& wait, int& scrollX, int& scrollY);
    // Lays the page out at `size` in a hidden window and draws it until its height holds.
    TBitmap DrawPage(PageWait& wait, const TPageSize& size);
    // One drawing of `height` rows, tile by tile.
    TBitmap DrawTiles(PageWait& wait, QWebEngineView& view, const TPageSize& size, int tileHeight,
                      int height);
    // A frame mark colour that neither an earlier attempt nor the frame shown now has.
    QRgb NewMark(QWebEngineView& view, int width);

    TWebBrowser& FBrowser;
    Limits FLimits;
    // A script went unanswered: the page is stuck, and tidying it up would only wait again.
    bool FUnanswered = false;
};

}  // namespace dravemo
