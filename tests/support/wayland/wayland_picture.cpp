// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
//
// Shows a known picture fullscreen on a Wayland desktop, pixel for pixel, for the tests:
//   wayland_picture            the pattern of TestPicture.h
//   wayland_picture --solid    a solid colour that changes once a second
// Prints "shown WIDTHxHEIGHT" once the compositor has shown the first frame and, with --solid,
// "colour INDEX RRGGBB" each time a colour has been shown. Hides the pointer over its window,
// and reports the input it gets: "pointer X Y" where the pointer enters or moves, "key CODE"
// (evdev) for each key pressed. Ends when the compositor closes the window or the connection.
#include <poll.h>
#include <sys/mman.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <string>

#include "platform/posix/UniqueFd.h"
#include "tests/support/wayland/TestPicture.h"
#include "tests/support/wayland/WaylandObjects.h"
#include "xdg-shell-client-protocol.h"

namespace dravemo::test {
namespace {

// A picture in shared memory that the compositor reads, XRGB8888.
class ShmBuffer {
public:
    ShmBuffer(wl_shm* shm, int width, int height)
        : FFd(::memfd_create("dravemo-picture", MFD_CLOEXEC)),
          FSize(static_cast<size_t>(width) * height * 4) {
        if (!FFd.Valid() || ::ftruncate(FFd.Get(), static_cast<off_t>(FSize)) != 0) {
            throw std::runtime_error("no shared memory for the picture");
        }
        void* map = ::mmap(nullptr, FSize, PROT_READ | PROT_WRITE, MAP_SHARED, FFd.Get(), 0);
        if (map == MAP_FAILED) throw std::runtime_error("cannot map the picture");
        FPixels = static_cast<uint32_t*>(map);
        WaylandObject<wl_shm_pool, wl_shm_pool_destroy> pool(
            wl_shm_create_pool(shm, FFd.Get(), static_cast<int32_t>(FSize)));
        FBuffer.reset(wl_shm_pool_create_buffer(pool.get(), 0, width, height, width * 4,
                                                WL_SHM_FORMAT_XRGB8888));
    }
    ~ShmBuffer() { ::munmap(FPixels, FSize); }
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    uint32_t* Pixels() { return FPixels; }
    wl_buffer* Buffer() { return FBuffer.get(); }

private:
    UniqueFd FFd;
    size_t FSize;
    uint32_t* FPixels = nullptr;
    WaylandObject<wl_buffer, wl_buffer_destroy> FBuffer;
};

// The window and what it needs of the compositor.
class PictureWindow {
public:
    explicit PictureWindow(bool solid) : FSolid(solid) {
        wl_registry_add_listener(FRegistry.get(), &kRegistryListener, this);
        wl_display_roundtrip(FDisplay.get());
        // The screen's size and the seat's devices.
        wl_display_roundtrip(FDisplay.get());
        if (!FCompositor || !FShm || !FWmBase) {
            throw std::runtime_error(
                "the compositor offers no wl_compositor, wl_shm or xdg_wm_base");
        }
        xdg_wm_base_add_listener(FWmBase.get(), &kWmBaseListener, this);
        FSurface.reset(wl_compositor_create_surface(FCompositor.get()));
        FXdgSurface.reset(xdg_wm_base_get_xdg_surface(FWmBase.get(), FSurface.get()));
        xdg_surface_add_listener(FXdgSurface.get(), &kXdgSurfaceListener, this);
        FToplevel.reset(xdg_surface_get_toplevel(FXdgSurface.get()));
        xdg_toplevel_add_listener(FToplevel.get(), &kToplevelListener, this);
        xdg_toplevel_set_title(FToplevel.get(), "dravemo-test-picture");
        xdg_toplevel_set_app_id(FToplevel.get(), "dravemo-test-picture");
        xdg_toplevel_set_fullscreen(FToplevel.get(), nullptr);
        wl_surface_commit(FSurface.get());
    }

    // Handles the compositor's events until the window is closed; with --solid the colour
    // changes once a second.
    int Run() {
        const auto start = std::chrono::steady_clock::now();
        while (!FClosed) {
            int timeout = -1;
            if (FSolid && FShownOnce) {
                const auto next = start + std::chrono::seconds(FColourIndex + 1);
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    next - std::chrono::steady_clock::now());
                if (left.count() <= 0) {
                    ++FColourIndex;
                    Draw();
                    continue;
                }
                timeout = static_cast<int>(left.count());
            }
            if (!Dispatch(timeout)) return 1;
        }
        return 0;
    }

private:
    // Waits up to `timeout` ms (-1: for ever) for events and handles them; false when the
    // connection has broken.
    bool Dispatch(int timeout) {
        wl_display* display = FDisplay.get();
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) return false;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        pollfd p{wl_display_get_fd(display), POLLIN, 0};
        if (::poll(&p, 1, timeout) > 0) {
            if (wl_display_read_events(display) < 0) return false;
        } else {
            wl_display_cancel_read(display);
        }
        return wl_display_dispatch_pending(display) >= 0;
    }

    void Draw() {
        // Until it is fullscreen the compositor may leave the size to the client: the screen's.
        if (FWidth <= 0 || FHeight <= 0) {
            FWidth = FScreenWidth > 0 ? FScreenWidth : 640;
            FHeight = FScreenHeight > 0 ? FScreenHeight : 480;
        }
        FDrawnWidth = FWidth;
        FDrawnHeight = FHeight;
        FDrawnFullscreen = FFullscreen;
        auto buffer = std::make_unique<ShmBuffer>(FShm.get(), FWidth, FHeight);
        uint32_t* pixels = buffer->Pixels();
        for (int y = 0; y < FHeight; ++y) {
            for (int x = 0; x < FWidth; ++x) {
                pixels[static_cast<size_t>(y) * FWidth + x] =
                    FSolid ? SolidColour(FColourIndex) : PatternColour(x, y);
            }
        }
        wl_surface_attach(FSurface.get(), buffer->Buffer(), 0, 0);
        wl_surface_damage_buffer(FSurface.get(), 0, 0, FWidth, FHeight);
        FFrame.reset(wl_surface_frame(FSurface.get()));
        wl_callback_add_listener(FFrame.get(), &kFrameListener, this);
        wl_surface_commit(FSurface.get());
        // The compositor may still read the one shown before.
        FBuffers.push_back(std::move(buffer));
        while (FBuffers.size() > 2) FBuffers.pop_front();
    }

    void Shown() {
        // Only a frame drawn fullscreen shows the picture as the tests expect it.
        if (!FDrawnFullscreen) return;
        if (!FShownOnce) {
            std::printf("shown %dx%d\n", FWidth, FHeight);
            FShownOnce = true;
        }
        if (FSolid) std::printf("colour %d %06X\n", FColourIndex, SolidColour(FColourIndex));
        std::fflush(stdout);
    }

    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t) {
        auto* self = static_cast<PictureWindow*>(data);
        const std::string what = interface;
        if (what == wl_compositor_interface.name) {
            self->FCompositor.reset(static_cast<wl_compositor*>(
                wl_registry_bind(registry, name, &wl_compositor_interface, 4)));
        } else if (what == wl_shm_interface.name) {
            self->FShm.reset(
                static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1)));
        } else if (what == xdg_wm_base_interface.name) {
            self->FWmBase.reset(static_cast<xdg_wm_base*>(
                wl_registry_bind(registry, name, &xdg_wm_base_interface, 1)));
        } else if (what == wl_output_interface.name && !self->FOutput) {
            self->FOutput.reset(
                static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1)));
            wl_output_add_listener(self->FOutput.get(), &kOutputListener, self);
        } else if (what == wl_seat_interface.name && !self->FSeat) {
            self->FSeat.reset(
                static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1)));
            wl_seat_add_listener(self->FSeat.get(), &kSeatListener, self);
        }
    }
    static void GlobalRemove(void*, wl_registry*, uint32_t) {}
    static void Ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
    static void SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
        auto* self = static_cast<PictureWindow*>(data);
        xdg_surface_ack_configure(surface, serial);
        if (!self->FDrawnWidth || self->FWidth != self->FDrawnWidth ||
            self->FHeight != self->FDrawnHeight || self->FFullscreen != self->FDrawnFullscreen) {
            self->Draw();
        } else {
            wl_surface_commit(self->FSurface.get());
        }
    }
    static void ToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height,
                                  wl_array* states) {
        auto* self = static_cast<PictureWindow*>(data);
        self->FWidth = width;
        self->FHeight = height;
        self->FFullscreen = false;
        const auto* state = static_cast<const uint32_t*>(states->data);
        for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
            if (state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN) self->FFullscreen = true;
        }
    }
    static void OutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height,
                           int32_t) {
        auto* self = static_cast<PictureWindow*>(data);
        if (flags & WL_OUTPUT_MODE_CURRENT) {
            self->FScreenWidth = width;
            self->FScreenHeight = height;
        }
    }
    static void OutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t,
                               const char*, const char*, int32_t) {}
    static void Close(void* data, xdg_toplevel*) {
        static_cast<PictureWindow*>(data)->FClosed = true;
    }
    static void FrameDone(void* data, wl_callback*, uint32_t) {
        auto* self = static_cast<PictureWindow*>(data);
        self->FFrame.reset();
        self->Shown();
    }
    static void SeatCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
        auto* self = static_cast<PictureWindow*>(data);
        if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !self->FPointer) {
            self->FPointer.reset(wl_seat_get_pointer(seat));
            wl_pointer_add_listener(self->FPointer.get(), &kPointerListener, self);
        } else if (!(capabilities & WL_SEAT_CAPABILITY_POINTER)) {
            self->FPointer.reset();
        }
        if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !self->FKeyboard) {
            self->FKeyboard.reset(wl_seat_get_keyboard(seat));
            wl_keyboard_add_listener(self->FKeyboard.get(), &kKeyboardListener, self);
        } else if (!(capabilities & WL_SEAT_CAPABILITY_KEYBOARD)) {
            self->FKeyboard.reset();
        }
    }
    static void Report(const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    static void ReportPointer(wl_fixed_t x, wl_fixed_t y) {
        Report("pointer " + std::to_string(wl_fixed_to_int(x)) + " " +
               std::to_string(wl_fixed_to_int(y)));
    }
    // No pointer image over the picture.
    static void PointerEnter(void*, wl_pointer* pointer, uint32_t serial, wl_surface*, wl_fixed_t x,
                             wl_fixed_t y) {
        wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
        ReportPointer(x, y);
    }
    static void PointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
    static void PointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
        ReportPointer(x, y);
    }
    static void PointerButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {}
    static void PointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
    // The key map is not needed: keys are reported by their codes.
    static void KeyMap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { UniqueFd closed(fd); }
    static void KeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
    static void KeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
    static void Key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
        if (state == WL_KEYBOARD_KEY_STATE_PRESSED) Report("key " + std::to_string(key));
    }
    static void Modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}

    // Listeners with the events of the versions bound; newer events stay empty.
    static constexpr wl_registry_listener kRegistryListener{Global, GlobalRemove};
    static constexpr xdg_wm_base_listener kWmBaseListener{Ping};
    static constexpr xdg_surface_listener kXdgSurfaceListener{SurfaceConfigure};
    static constexpr wl_callback_listener kFrameListener{FrameDone};
    static constexpr xdg_toplevel_listener kToplevelListener = [] {
        xdg_toplevel_listener listener{};
        listener.configure = ToplevelConfigure;
        listener.close = Close;
        return listener;
    }();
    static constexpr wl_output_listener kOutputListener = [] {
        wl_output_listener listener{};
        listener.geometry = OutputGeometry;
        listener.mode = OutputMode;
        return listener;
    }();
    static constexpr wl_seat_listener kSeatListener = [] {
        wl_seat_listener listener{};
        listener.capabilities = SeatCapabilities;
        return listener;
    }();
    static constexpr wl_keyboard_listener kKeyboardListener = [] {
        wl_keyboard_listener listener{};
        listener.keymap = KeyMap;
        listener.enter = KeyboardEnter;
        listener.leave = KeyboardLeave;
        listener.key = Key;
        listener.modifiers = Modifiers;
        return listener;
    }();
    static constexpr wl_pointer_listener kPointerListener = [] {
        wl_pointer_listener listener{};
        listener.enter = PointerEnter;
        listener.leave = PointerLeave;
        listener.motion = PointerMotion;
        listener.button = PointerButton;
        listener.axis = PointerAxis;
        return listener;
    }();

    const bool FSolid;
    WaylandConnection FDisplay = ConnectToCompositor();
    WaylandObject<wl_registry, wl_registry_destroy> FRegistry{
        wl_display_get_registry(FDisplay.get())};
    WaylandObject<wl_compositor, wl_compositor_destroy> FCompositor;
    WaylandObject<wl_shm, wl_shm_destroy> FShm;
    WaylandObject<xdg_wm_base, xdg_wm_base_destroy> FWmBase;
    WaylandObject<wl_output, wl_output_destroy> FOutput;
    WaylandObject<wl_seat, wl_seat_destroy> FSeat;
    WaylandObject<wl_pointer, wl_pointer_destroy> FPointer;
    WaylandObject<wl_keyboard, wl_keyboard_destroy> FKeyboard;
    WaylandObject<wl_surface, wl_surface_destroy> FSurface;
    WaylandObject<xdg_surface, xdg_surface_destroy> FXdgSurface;
    WaylandObject<xdg_toplevel, xdg_toplevel_destroy> FToplevel;
    WaylandObject<wl_callback, wl_callback_destroy> FFrame;
    std::deque<std::unique_ptr<ShmBuffer>> FBuffers;
    // The size and state of the last configure, and those of the last picture drawn.
    int FWidth = 0, FHeight = 0;
    bool FFullscreen = false;
    int FDrawnWidth = 0, FDrawnHeight = 0;
    bool FDrawnFullscreen = false;
    int FScreenWidth = 0, FScreenHeight = 0;
    int FColourIndex = 0;
    bool FShownOnce = false;
    bool FClosed = false;
};

}  // namespace
}  // namespace dravemo::test

int main(int argc, char** argv) {
    const bool solid = argc > 1 && std::strcmp(argv[1], "--solid") == 0;
    if (argc > 2 || (argc == 2 && !solid)) {
        std::fprintf(stderr, "usage: wayland_picture [--solid]\n");
        return 2;
    }
    try {
        dravemo::test::PictureWindow window(solid);
        return window.Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wayland_picture: %s\n", e.what());
        return 1;
    }
}
