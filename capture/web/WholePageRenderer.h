// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include "capture/TBitmap.h"

namespace dravemo {

class PageWait;
class TWebBrowser;
struct TPageSize;

// Draws the whole page of a browser into a bitmap: the page is laid out at its full size in a
// window that is never shown, drawn in tiles as tall as the engine paints at once, each grabbed
// once the engine has presented it, and joined at the scroll positions the page reports.
// The browser's own window keeps showing the page as before.
class WholePageRenderer {
public:
    // The tallest tile drawn at once, and the most pixels of one tile, in CSS pixels: narrower
    // pages are drawn in taller tiles, up to this height.
    static constexpr int kTileHeight = 4096;
    static constexpr int kTilePixels = 4096 * 1024;
    // The widest page the engine paints; a wider one is not drawn at all.
    static constexpr int kWidestPage = 16000;

    explicit WholePageRenderer(TWebBrowser& browser) : FBrowser(browser) {}

    // Fills `bitmap` with the whole page; false, with the bitmap as it was, when the browser
    // holds no document or anything fails.
    bool Render(TBitmap& bitmap);

private:
    // Lays the page out at `size` in a hidden window and draws it tile by tile.
    bool DrawPage(PageWait& wait, const TPageSize& size, TBitmap& bitmap);

    TWebBrowser& FBrowser;
};

}  // namespace dravemo
