// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/pipewire/PipeWireStream.h"

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace dravemo {

namespace {

// PipeWire's process-wide set-up, done once by whichever stream comes first.
void InitPipeWire() {
    // A function-local static is initialised only once, even when streams are created on several
    // threads, so `pw_init` runs a single time.
    static const bool done = [] {
        pw_init(nullptr, nullptr);
        return true;
    }();
    (void)done;
}

// The formats asked for: 32-bit BGRx or BGRA at any size and rate.
const spa_pod* VideoFormats(spa_pod_builder& builder) {
    // 1280x800 at 30 frames per second is only the preferred value; the ranges allow 1x1 to
    // 16384x16384 and 0 to 1000 frames per second.
    spa_rectangle size{1280, 800};
    spa_rectangle minSize{1, 1};
    spa_rectangle maxSize{16384, 16384};
    spa_fraction rate{30, 1};
    spa_fraction minRate{0, 1};
    spa_fraction maxRate{1000, 1};
    return static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(3, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                               SPA_VIDEO_FORMAT_BGRA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &minSize, &maxSize),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &minRate, &maxRate)));
}

// The buffers asked for once the format is agreed: shared memory only, no DMA-BUF.
const spa_pod* SharedMemoryBuffers(spa_pod_builder& builder) {
    // The flags name the memory types accepted: memfd-backed and plain mapped memory.
    return static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
}

}  // namespace

struct PipeWireStream::Listeners {
    static void StateChanged(void* data, pw_stream_state, pw_stream_state state, const char*) {
        // Both an error and a disconnection end the stream.
        if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED) {
            static_cast<PipeWireStream*>(data)->MarkEnded();
        }
    }
    static void ParamChanged(void* data, uint32_t id, const spa_pod* param) {
        // Only an agreed video format is acted on; other parameters and a missing pod are ignored.
        if (id == SPA_PARAM_Format && param)
            static_cast<PipeWireStream*>(data)->FormatChanged(param);
    }
    static void Process(void* data) { static_cast<PipeWireStream*>(data)->Process(); }
    static void CoreError(void* data, uint32_t id, int, int, const char*) {
        // An error of the connection itself: the desktop closed the remote.
        if (id == PW_ID_CORE) static_cast<PipeWireStream*>(data)->MarkEnded();
    }

    // These tables and hooks must stay in place while registered, which is why they live on the
    // heap in `FListeners`.
    pw_stream_events StreamEvents{};
    pw_core_events CoreEvents{};
    spa_hook StreamHook{};
    spa_hook CoreHook{};

    // Callbacks not set here stay null because the tables were value-initialised.
    Listeners() {
        StreamEvents.version = PW_VERSION_STREAM_EVENTS;
        StreamEvents.state_changed = StateChanged;
        StreamEvents.param_changed = ParamChanged;
        StreamEvents.process = Process;
        CoreEvents.version = PW_VERSION_CORE_EVENTS;
        CoreEvents.error = CoreError;
    }
};

void PipeWireStream::LoopDeleter::operator()(pw_thread_loop* loop) const {
    pw_thread_loop_destroy(loop);
}
void PipeWireStream::ContextDeleter::operator()(pw_context* context) const {
    pw_context_destroy(context);
}
void PipeWireStream::CoreDeleter::operator()(pw_core* core) const { pw_core_disconnect(core); }
void PipeWireStream::StreamDeleter::operator()(pw_stream* stream) const {
    pw_stream_destroy(stream);
}
// `FRunning` is declared after the stream, core, context and loop, so its destructor runs first
// and stops the thread before any of them is destroyed.
PipeWireStream::LoopRunning::~LoopRunning() {
    if (Loop) pw_thread_loop_stop(Loop);
}

PipeWireStream::PipeWireStream(UniqueFd remote, uint32_t node)
    : FListeners(std::make_unique<Listeners>()) {
    InitPipeWire();
    // If a later step throws, the objects already created are freed by their deleters.
    FLoop.reset(pw_thread_loop_new("dravemo-cast", nullptr));
    if (!FLoop) throw std::runtime_error("PipeWire: no loop");
    FContext.reset(pw_context_new(pw_thread_loop_get_loop(FLoop.get()), nullptr, 0));
    if (!FContext) throw std::runtime_error("PipeWire: no context");
    if (pw_thread_loop_start(FLoop.get()) < 0)
        throw std::runtime_error("PipeWire: the loop thread did not start");
    // Set only after the thread has started, so a failed start is never stopped.
    FRunning.Loop = FLoop.get();

    // The loop lock is held across set-up, so no callback can run on the loop thread while the
    // core and stream are half built.
    pw_thread_loop_lock(FLoop.get());
    // Failures are collected and thrown only after the unlock, so a throw never leaves the loop
    // locked.
    std::string failure;
    // The core owns the connection from here on, and closes it.
    FCore.reset(pw_context_connect_fd(FContext.get(), remote.Release(), nullptr, 0));
    if (!FCore) {
        failure = "PipeWire: the desktop's remote does not answer";
    } else {
        // `this` is the data handed to every callback, which casts it back.
        pw_core_add_listener(FCore.get(), &FListeners->CoreHook, &FListeners->CoreEvents, this);
        FStream.reset(
            pw_stream_new(FCore.get(), "dravemo-cast",
                          pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                            "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr)));
    }
    if (FCore && !FStream) failure = "PipeWire: no stream";
    if (FStream) {
        pw_stream_add_listener(FStream.get(), &FListeners->StreamHook, &FListeners->StreamEvents,
                               this);
        // The format pod is built in this stack buffer, and `params` points into it, so it must
        // stay alive until `pw_stream_connect` returns.
        std::array<uint8_t, 1024> space{};
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(space.data(), space.size());
        std::array<const spa_pod*, 1> params{VideoFormats(builder)};
        // MAP_BUFFERS maps each buffer's memory, so `data.data` in Process can be read directly.
        const int connected = pw_stream_connect(
            FStream.get(), PW_DIRECTION_INPUT, node,
            static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
            params.data(), params.size());
        if (connected < 0)
            failure = "PipeWire: the stream does not connect to node " + std::to_string(node);
    }
    pw_thread_loop_unlock(FLoop.get());
    if (!failure.empty()) throw std::runtime_error(failure);
}

PipeWireStream::~PipeWireStream() = default;

void PipeWireStream::SetEndedHandler(std::function<void()> handler) {
    FEnd.SetHandler(std::move(handler));
}

void PipeWireStream::MarkEnded() { FEnd.Mark(); }

// Runs on the loop thread; the atomics let other threads read the size.
void PipeWireStream::FormatChanged(const spa_pod* param) {
    spa_video_info_raw info{};
    // A format that cannot be parsed leaves the previous size in place.
    if (spa_format_video_raw_parse(param, &info) < 0) return;
    FWidth = static_cast<int32_t>(info.size.width);
    FHeight = static_cast<int32_t>(info.size.height);
    std::array<uint8_t, 256> space{};
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(space.data(), space.size());
    std::array<const spa_pod*, 1> params{SharedMemoryBuffers(builder)};
    // Asking for buffers only after the format is known limits them to shared memory.
    pw_stream_update_params(FStream.get(), params.data(), params.size());
}

void PipeWireStream::Process() {
    // Only the newest buffer matters: older ones go straight back.
    pw_buffer* newest = nullptr;
    // Each buffer dequeued replaces the one before it, which is queued straight back, so at most
    // one is held at a time.
    while (pw_buffer* next = pw_stream_dequeue_buffer(FStream.get())) {
        if (newest) pw_stream_queue_buffer(FStream.get(), newest);
        newest = next;
    }
    if (!newest) return;
    const spa_buffer* buffer = newest->buffer;
    // Only the first data plane is read, and only when it has a chunk.
    if (buffer && buffer->n_datas >= 1 && buffer->datas[0].chunk) {
        const spa_data& data = buffer->datas[0];
        const spa_chunk& chunk = *data.chunk;
        const bool corrupted = (chunk.flags & SPA_CHUNK_FLAG_CORRUPTED) != 0;
        // The width is read once, so the stride fallback and the frame width agree.
        const int32_t width = FWidth.load();
        if (!corrupted) {
            FrameChunk frame;
            frame.Data = static_cast<const uint8_t*>(data.data);
            // The chunk's bytes lie inside the mapped block of maxsize bytes.
            frame.Size =
                std::min<size_t>(data.maxsize, static_cast<size_t>(chunk.offset) + chunk.size);
            frame.Offset = chunk.offset;
            // A stride of 0 is taken as tightly packed rows.
            frame.Stride = chunk.stride > 0 ? chunk.stride : width * 4;
            frame.Width = width;
            // Before the format is known, width and height are 0, and Store rejects the chunk,
            // keeping the previous frame.
            frame.Height = FHeight.load();
            FFrame.Store(frame);
        }
    }
    // The buffer goes back to PipeWire in every case, including corrupted or rejected frames.
    pw_stream_queue_buffer(FStream.get(), newest);
}

}  // namespace dravemo
