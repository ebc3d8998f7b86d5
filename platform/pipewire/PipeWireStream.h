// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/EndNotice.h"
#include "platform/pipewire/LatestFrame.h"
#include "platform/posix/UniqueFd.h"

struct pw_thread_loop;
struct pw_context;
struct pw_core;
struct pw_stream;
struct spa_pod;

namespace dravemo {

// Receives one PipeWire video node's frames over a connection the caller opened (the desktop
// portal's remote), on a PipeWire loop thread of its own. It asks for BGRx or BGRA frames in
// shared memory only, so no GPU path is needed, and keeps the newest one. Frames that do not
// hold a whole picture are skipped.
class PipeWireStream {
public:
    // Reads `node` over the connection `remote`. Throws std::runtime_error when the connection
    // or the stream cannot be set up.
    PipeWireStream(UniqueFd remote, uint32_t node);
    ~PipeWireStream();
    PipeWireStream(const PipeWireStream&) = delete;
    PipeWireStream& operator=(const PipeWireStream&) = delete;

    // The negotiated frame size; 0 until the format is agreed.
    int32_t Width() const { return FWidth.load(); }
    int32_t Height() const { return FHeight.load(); }
    bool CopyLatest(const PixelBuffer& target, ScreenPoint from = {}) const {
        return FFrame.CopyTo(target, from);
    }
    uint64_t FramesReceived() const { return FFrame.Count(); }
    // Whether the stream failed or was disconnected.
    bool Ended() const { return FEnd.Ended(); }
    // Called once, on the PipeWire thread, when the stream ends.
    void SetEndedHandler(std::function<void()> handler);

private:
    struct LoopDeleter {
        void operator()(pw_thread_loop* loop) const;
    };
    struct ContextDeleter {
        void operator()(pw_context* context) const;
    };
    struct CoreDeleter {
        void operator()(pw_core* core) const;
    };
    struct StreamDeleter {
        void operator()(pw_stream* stream) const;
    };
    // Stops the loop's thread first when the stream goes, before anything it uses is destroyed.
    struct LoopRunning {
        pw_thread_loop* Loop = nullptr;
        ~LoopRunning();
    };
    // The PipeWire listeners and their callbacks, kept apart so that the header needs no
    // PipeWire headers.
    struct Listeners;

    void FormatChanged(const spa_pod* param);
    void Process();
    void MarkEnded();

    // Freed last: the stream and the core still call their listeners while being destroyed.
    std::unique_ptr<Listeners> FListeners;
    std::unique_ptr<pw_thread_loop, LoopDeleter> FLoop;
    std::unique_ptr<pw_context, ContextDeleter> FContext;
    std::unique_ptr<pw_core, CoreDeleter> FCore;
    std::unique_ptr<pw_stream, StreamDeleter> FStream;
    LoopRunning FRunning;

    std::atomic<int32_t> FWidth{0};
    std::atomic<int32_t> FHeight{0};
    EndNotice FEnd;
    LatestFrame FFrame;
};

}  // namespace dravemo
