// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "capture/TBitmap.h"
#include "capture/TRect.h"
#include "platform/ScreenStream.h"

namespace dravemo {

// A recording's frames cut out of a live stream of one monitor: a rectangle in screen
// coordinates is mapped onto the stream's pixels, which are finer than the screen's where the
// desktop scales the monitor, and copied from the newest frame without waiting for the desktop.
class StreamRegion {
public:
    // `monitor` is the streamed monitor's rectangle in screen coordinates.
    StreamRegion(std::unique_ptr<ScreenStream> stream, const TRect& monitor);

    // Waits until the first frame has come, at most `limit`; false when none did.
    bool WaitForFirstFrame(std::chrono::milliseconds limit);
    // The rectangle of the stream's pixels that shows the screen rectangle.
    TRect StreamRect(const TRect& screen) const;
    // The whole monitor in the stream's pixels.
    TRect WholeMonitor() const { return {0, 0, FStream->Width(), FStream->Height()}; }
    // Copies the stream's rectangle `source`, from its top left corner, into the 32-bit frame,
    // unless the last copy was of the same rectangle of the same stream frame: true when it
    // copied. Before the first frame nothing is copied.
    bool CopyIfChanged(const TRect& source, TBitmap& frame);
    ScreenStream& Stream() { return *FStream; }

private:
    std::unique_ptr<ScreenStream> FStream;
    TRect FMonitor;
    // What the last copy took: the stream's frame count then and the rectangle.
    std::optional<uint64_t> FCopiedFrames;
    TRect FCopiedSource;
};

}  // namespace dravemo
