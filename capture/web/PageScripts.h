// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace dravemo::page_scripts {

// The scroll extents of the body, the root element and the frames' root elements, and the
// scroll position, as {body: [w, h], root: [w, h], frames: [[w, h], ...], scroll: [x, y]}; the
// first frame that cannot be read ends the list. Null when the document has no body.
QString Extents();
// The inner size of the page's window, as [width, height].
QString ViewportSize();
// Prepares the page for drawing: hides its scroll bars, makes its scrolling instant and adds
// the frame mark (a small square in the top right corner, in the part of the drawing that is
// cut off). True when done.
QString Prepare();
// Scrolls to `y` at once, colours the frame mark `colour` ("rgb(r,g,b)"), hides fixed and
// sticky elements when `hideFixed` and shows them again when not (they are drawn once, in the
// first tile); the scroll position reached.
QString ShowTile(int y, const QString& colour, bool hideFixed);
// The current vertical scroll position.
QString ScrollPosition();
// Undoes Prepare and ShowTile but for the scrolling: the page looks and scrolls as before.
QString Restore();
// Scrolls to (x, y) at once, whatever the page's style says; the vertical scroll position
// reached.
QString ScrollTo(int x, int y);

}  // namespace dravemo::page_scripts
