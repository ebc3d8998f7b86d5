// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ScreenSource.h"

namespace dravemo {

// What a screen stream is asked for: which monitor, with or without the pointer, and the grant
// the desktop gave last time.
struct ScreenStreamRequest {
    // The monitor's rectangle in the program's screen coordinates. A desktop that shares what
    // its grant or its user chooses may stream another monitor; the frames have that one's size.
    ScreenRect Monitor;
    // Whether the desktop paints the pointer into the frames (where it can leave it out).
    bool EmbedCursor = true;
    // The desktop's grant from an earlier stream (empty: none); a desktop that asks the user
    // which monitor to share does not ask again for a grant it still accepts.
    std::string RestoreToken;
};

// A live stream of one monitor's pixels, as the desktop sends them. Frames arrive on a thread
// of the stream's own; reading the newest one never waits for the desktop. Stops when dropped.
class ScreenStream {
public:
    virtual ~ScreenStream() = default;

    // The size of the frames: the desktop's, once it has told it; the monitor's until then.
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // Copies the newest complete frame (B, G, R, X rows) into `target`, from the frame's point
    // `from` on, as far as both reach; false, with the target untouched, before the first frame.
    virtual bool CopyLatest(const PixelBuffer& target, ScreenPoint from) = 0;
    // How many frames have come so far. A reader that has copied the newest frame needs no new
    // copy until this changes (read it before copying: a frame that comes meanwhile is then
    // copied again next time, never missed).
    virtual uint64_t FramesReceived() const = 0;
    // Whether the desktop has ended the stream: the user stopped sharing, the monitor went away,
    // the connection broke. The last frame stays readable.
    virtual bool Ended() const = 0;
    // Called once when the stream ends from the desktop's side, on any thread.
    virtual void SetEndedHandler(std::function<void()> handler) = 0;
    // The grant to keep for the next stream; empty when the desktop gave none.
    virtual std::string RestoreToken() const = 0;
};

// Opens screen streams.
class ScreenStreams {
public:
    virtual ~ScreenStreams() = default;
    // Opens a stream of the monitor. Throws ScreenAccessError when the desktop refuses, does not
    // answer in time, or cannot stream the screen at all.
    virtual std::unique_ptr<ScreenStream> Open(const ScreenStreamRequest& request) = 0;
};

}  // namespace dravemo
