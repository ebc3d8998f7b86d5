// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "recording/StreamRegion.h"

#include <thread>

namespace dravemo {

namespace {

// A screen coordinate `offset` pixels into a monitor side of `screenLength`, on a stream side
// of `streamLength`.
int32_t ScaleOnto(int32_t offset, int32_t screenLength, int32_t streamLength) {
    if (screenLength <= 0 || screenLength == streamLength) return offset;
    return static_cast<int32_t>(static_cast<int64_t>(offset) * streamLength / screenLength);
}

}  // namespace

StreamRegion::StreamRegion(std::unique_ptr<ScreenStream> stream, const TRect& monitor)
    : FStream(std::move(stream)), FMonitor(monitor) {}

bool StreamRegion::WaitForFirstFrame(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (FStream->FramesReceived() == 0) {
        if (FStream->Ended() || std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TRect StreamRegion::StreamRect(const TRect& screen) const {
    const int32_t width = FStream->Width();
    const int32_t height = FStream->Height();
    return {ScaleOnto(screen.Left - FMonitor.Left, FMonitor.Width(), width),
            ScaleOnto(screen.Top - FMonitor.Top, FMonitor.Height(), height),
            ScaleOnto(screen.Right - FMonitor.Left, FMonitor.Width(), width),
            ScaleOnto(screen.Bottom - FMonitor.Top, FMonitor.Height(), height)};
}

bool StreamRegion::CopyIfChanged(const TRect& source, TBitmap& frame) {
    // Counted before the copy: a frame that comes during it is copied next time.
    const uint64_t frames = FStream->FramesReceived();
    if (FCopiedFrames == frames && FCopiedSource == source) return false;
    if (!FStream->CopyLatest({frame.Bits(), frame.Width(), frame.Height(), frame.Stride()},
                             {source.Left, source.Top})) {
        return false;
    }
    FCopiedFrames = frames;
    FCopiedSource = source;
    return true;
}

}  // namespace dravemo
