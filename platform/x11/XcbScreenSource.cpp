// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/x11/XcbScreenSource.h"

#include <xcb/randr.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <array>
#include <limits>

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbDesktopWatch.h"
#include "platform/x11/XcbImageReader.h"
#include "platform/x11/XcbWindows.h"

namespace dravemo {

namespace {

// Whether the server has the extension in at least the given version.
template <typename Reply, typename Cookie>
bool HasVersion(const XcbConnection& connection, xcb_extension_t* extension,
                Reply* (*replyOf)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                Cookie (*query)(xcb_connection_t*, uint32_t, uint32_t), uint32_t major,
                uint32_t minor) {
    // Without the extension present, no version request is sent at all.
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection.Get(), extension);
    if (!data || !data->present) return false;
    // Asks for the needed version. For example, for RandR 1.5 a reply of 1.6 or 2.0 passes and 1.4
    // fails.
    auto reply = connection.Wait(replyOf, query(connection.Get(), major, minor));
    return reply && (reply->major_version > major ||
                     (reply->major_version == major && reply->minor_version >= minor));
}

// X window ids are 29-bit numbers; anything else cannot name a window.
xcb_window_t ToXcb(WindowId window) {
    // Any value above the 32-bit range maps to XCB_NONE, which WindowFrame treats as no window.
    const auto id = static_cast<uint64_t>(window);
    return id <= std::numeric_limits<uint32_t>::max() ? static_cast<xcb_window_t>(id) : XCB_NONE;
}

WindowId FromXcb(xcb_window_t window) { return static_cast<WindowId>(window); }

}  // namespace

struct XcbScreenSource::Impl {
    // Members are built in their declaration order: the reader and the window helper keep the
    // connection, so `connection` must come before them. The version checks also run only after
    // the reader has accepted the pixel format.
    Impl(const XcbScreenOptions& options)
        : display(options.Display),
          connection(options.Display),
          reader(connection, options.AllowShm),
          windows(connection),
          // XFixes answers nothing before its version has been asked for.
          xfixes(HasVersion(connection, &xcb_xfixes_id, xcb_xfixes_query_version_reply,
                            xcb_xfixes_query_version, 4, 0)),
          randrMonitors(HasVersion(connection, &xcb_randr_id, xcb_randr_query_version_reply,
                                   xcb_randr_query_version, 1, 5)),
          pointerOnlyOverOwnWindows(options.PointerOnlyOverOwnWindows) {}

    XcbReply<xcb_query_pointer_reply_t> QueryPointer() const {
        auto reply = connection.Wait(xcb_query_pointer_reply,
                                     xcb_query_pointer(connection.Get(), connection.Root()));
        // Unlike the cursor and monitor queries, a missing pointer reply is an error here, not an
        // empty result.
        if (!reply) throw std::runtime_error("The X server did not report the pointer position.");
        return reply;
    }

    std::string display;
    XcbConnection connection;
    XcbImageReader reader;
    XcbWindows windows;
    bool xfixes;
    bool randrMonitors;
    bool pointerOnlyOverOwnWindows;
};

XcbScreenSource::XcbScreenSource(const XcbScreenOptions& options)
    : FImpl(std::make_unique<Impl>(options)) {}

XcbScreenSource::~XcbScreenSource() = default;

bool XcbScreenSource::UsesShm() const { return FImpl->reader.UsesShm(); }

void XcbScreenSource::CopyArea(ScreenPoint origin, const PixelBuffer& target) {
    FImpl->reader.Read(origin.X, origin.Y, target);
}

// Returns an empty image when XFixes is missing, when the reply fails, or when the reply holds
// fewer than width * height pixels.
CursorImage XcbScreenSource::Cursor() {
    if (!FImpl->xfixes) return {};
    const XcbConnection& c = FImpl->connection;
    auto reply = c.Wait(xcb_xfixes_get_cursor_image_reply, xcb_xfixes_get_cursor_image(c.Get()));
    if (!reply) return {};
    CursorImage image;
    image.Width = reply->width;
    image.Height = reply->height;
    image.HotX = reply->xhot;
    image.HotY = reply->yhot;
    image.Position = {reply->x, reply->y};
    const uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(reply.get());
    // Width and height are widened before multiplying, so the product cannot overflow 16-bit
    // sizes.
    const size_t count = static_cast<size_t>(image.Width) * image.Height;
    if (static_cast<size_t>(xcb_xfixes_get_cursor_image_cursor_image_length(reply.get())) < count) {
        return {};
    }
    image.Pixels.assign(pixels, pixels + count);
    return image;
}

ScreenPoint XcbScreenSource::CursorPosition() {
    const auto reply = FImpl->QueryPointer();
    return {reply->root_x, reply->root_y};
}

std::optional<ScreenPoint> XcbScreenSource::KnownCursorPosition() {
    const auto reply = FImpl->QueryPointer();
    // Such a server has no window of its own under the pointer only when the pointer is over
    // a window it does not see; it then reports where the pointer left its windows.
    if (FImpl->pointerOnlyOverOwnWindows && reply->child == XCB_NONE) return std::nullopt;
    return ScreenPoint{reply->root_x, reply->root_y};
}

std::vector<Monitor> XcbScreenSource::Monitors() {
    const XcbConnection& c = FImpl->connection;
    std::vector<Monitor> monitors;
    if (FImpl->randrMonitors) {
        // The final 1 asks for the active monitors only.
        auto reply =
            c.Wait(xcb_randr_get_monitors_reply, xcb_randr_get_monitors(c.Get(), c.Root(), 1));
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t& m = *it.data;
                // Monitors with zero width or height are skipped, so they never reach the list.
                if (m.width == 0 || m.height == 0) continue;
                monitors.push_back({{m.x, m.y, m.width, m.height}, m.primary != 0});
            }
        }
    }
    // Without RandR 1.5, or when RandR lists no usable monitor, the whole root window counts as
    // one primary monitor.
    if (monitors.empty()) {
        const auto [width, height] = c.RootSize();
        monitors.push_back({{0, 0, width, height}, true});
    }
    // RandR may name no primary monitor, and reports at most one.
    KeepOnePrimary(monitors);
    return monitors;
}

WindowId XcbScreenSource::ActiveWindow() { return FromXcb(FImpl->windows.Active()); }

WindowId XcbScreenSource::WindowAt(ScreenPoint point) {
    return FromXcb(FImpl->windows.At(point.X, point.Y));
}

std::optional<ScreenRect> XcbScreenSource::WindowFrame(WindowId window) {
    const xcb_window_t id = ToXcb(window);
    // Values that cannot be an X window id give no frame, without asking the server.
    if (id == XCB_NONE) return std::nullopt;
    return FImpl->windows.Frame(id);
}

std::optional<ScreenColor> XcbScreenSource::PixelAt(ScreenPoint point) {
    const auto [width, height] = FImpl->connection.RootSize();
    // The bounds are checked here because Read would quietly leave an outside pixel as zeros,
    // which would pass for black.
    if (point.X < 0 || point.Y < 0 || point.X >= width || point.Y >= height) return std::nullopt;
    std::array<uint8_t, 4> pixel{};
    FImpl->reader.Read(point.X, point.Y, PixelBuffer{pixel.data(), 1, 1, 4});
    // The bytes are B, G, R in memory, so red is index 2.
    return ScreenColor{pixel[2], pixel[1], pixel[0]};
}

std::unique_ptr<DesktopWatch> XcbScreenSource::WatchDesktop() {
    try {
        // Any std::runtime_error from the watch's constructor is turned into nullptr, for example
        // when the second connection or a needed extension is unavailable.
        return std::make_unique<XcbDesktopWatch>(FImpl->display);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

}  // namespace dravemo
