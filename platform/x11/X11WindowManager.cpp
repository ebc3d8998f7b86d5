// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/x11/X11WindowManager.h"

#include <xcb/randr.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace dravemo {

namespace {

// Null when there is no QGuiApplication or the platform is not X11. Each public method then
// returns early, or returns false.
xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* c) {
    // This is the root of the first screen in the setup data.
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Each call is a blocking round trip to the server, and it creates the atom when the server does
// not know it yet. With a null error pointer, an error goes to the event queue, and this returns
// XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_window_t ActiveWindow(xcb_connection_t* c) {
    const xcb_atom_t atom = Atom(c, "_NET_ACTIVE_WINDOW");
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, Root(c), atom, XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    // A missing or empty property gives fewer than 4 bytes, which is read as no active window.
    if (!reply || xcb_get_property_value_length(reply.get()) < 4) return XCB_WINDOW_NONE;
    return *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// Sends a window manager request about `window` to the root window.
void SendRequest(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type,
                 std::array<uint32_t, 5> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    // EWMH requires client messages for the window manager to go to the root with both
    // substructure masks.
    xcb_send_event(c, 0, Root(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

// The indices of the topmost, bottommost, leftmost and rightmost monitors, in the server's
// monitor order; all 0 when it lists none.
std::array<uint32_t, 4> OuterMonitors(xcb_connection_t* c) {
    // Every index starts at the first monitor, so each comparison has a valid starting point.
    std::array<uint32_t, 4> outer{0, 0, 0, 0};
    std::unique_ptr<xcb_randr_get_monitors_reply_t, decltype(&std::free)> reply(
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, Root(c), 1), nullptr),
        &std::free);
    if (!reply) return outer;
    // The monitors are copied so that indices can be compared back against earlier entries.
    std::vector<xcb_randr_monitor_info_t> monitors;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        monitors.push_back(*it.data);
    }
    for (uint32_t i = 0; i < monitors.size(); ++i) {
        const auto& m = monitors[i];
        // The comparisons are strict, so ties keep the earlier index. With monitors at x=0 and
        // x=1920, both 1920 wide, left is 0 and right is 1, since 1920+1920 > 0+1920.
        if (m.y < monitors[outer[0]].y) outer[0] = i;
        if (m.y + m.height > monitors[outer[1]].y + monitors[outer[1]].height) outer[1] = i;
        if (m.x < monitors[outer[2]].x) outer[2] = i;
        if (m.x + m.width > monitors[outer[3]].x + monitors[outer[3]].width) outer[3] = i;
    }
    return outer;
}

}  // namespace

bool X11WindowManager::IsForeground(uintptr_t window) {
    xcb_connection_t* c = Connection();
    return c && ActiveWindow(c) == static_cast<xcb_window_t>(window);
}

void X11WindowManager::RequestForeground(uintptr_t window) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    // The window is raised directly first, in case the window manager ignores the activation
    // message.
    xcb_configure_window(c, static_cast<xcb_window_t>(window), XCB_CONFIG_WINDOW_STACK_MODE,
                         &above);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window);
    event.type = Atom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2;  // source: a pager, which window managers obey without question
    event.data.data32[1] = XCB_CURRENT_TIME;
    // This is the requester's currently active window, as EWMH asks for.
    event.data.data32[2] = ActiveWindow(c);
    xcb_send_event(c, 0, Root(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Nothing here waits for a reply, so the requests are flushed so they reach the server now.
    xcb_flush(c);
}

void X11WindowManager::KeepOffTaskbar(uintptr_t window) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    // A window not mapped yet carries its own state; the toolkit adds its states to these
    // when it maps the window, and the window manager reads them then.
    const xcb_atom_t states[] = {Atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 Atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    // Appending keeps any states already set, but a second call adds the two atoms again.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window),
                        Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, states);
    xcb_flush(c);
}

// This returns false without a connection or the SHAPE extension, and true once the shape is sent.
bool X11WindowManager::ShapeWindow(uintptr_t window, const std::vector<ScreenRect>& rects) {
    xcb_connection_t* c = Connection();
    if (!c) return false;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    if (!shape || !shape->present) return false;
    // X rectangles are 16-bit; a window's own pixels always fit.
    const auto fit = [](int32_t v, int32_t low) {
        return std::clamp<int32_t>(v, low, std::numeric_limits<int16_t>::max());
    };
    std::vector<xcb_rectangle_t> boxes;
    for (const ScreenRect& r : rects) {
        // Empty or negative rectangles are dropped rather than clamped to zero size.
        if (r.Width <= 0 || r.Height <= 0) continue;
        // Coordinates are clamped to the 16-bit range: an X of -40000 becomes -32768, and a Width
        // of 40000 becomes 32767.
        boxes.push_back({static_cast<int16_t>(fit(r.X, std::numeric_limits<int16_t>::min())),
                         static_cast<int16_t>(fit(r.Y, std::numeric_limits<int16_t>::min())),
                         static_cast<uint16_t>(fit(r.Width, 0)),
                         static_cast<uint16_t>(fit(r.Height, 0))});
    }
    const auto id = static_cast<xcb_window_t>(window);
    const auto count = static_cast<uint32_t>(boxes.size());
    // What shows and what takes the pointer.
    for (const xcb_shape_kind_t kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT}) {
        // SET replaces any earlier shape. With no rectangles left, the region is empty, and the
        // window shows nothing and takes no pointer input.
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0, count,
                             boxes.data());
    }
    xcb_flush(c);
    return true;
}

void X11WindowManager::CoverAllMonitors(uintptr_t window) {
    // This does nothing unless the manager was built with fullScreenCovers.
    if (!FFullScreenCovers) return;
    xcb_connection_t* c = Connection();
    if (!c) return;
    const auto id = static_cast<xcb_window_t>(window);
    const auto [top, bottom, left, right] = OuterMonitors(c);
    // A window not mapped yet carries its state and monitors as properties; the toolkit keeps
    // them when it maps the window. A mapped one asks with requests (1: add).
    const xcb_atom_t fullScreen = Atom(c, "_NET_WM_STATE_FULLSCREEN");
    // This reads up to 64 atoms of the window's current state.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> states(
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
                               nullptr),
        &std::free);
    const auto* held = states ? static_cast<const xcb_atom_t*>(xcb_get_property_value(states.get())) : nullptr;
    // Without a reply, held is null and count is 0, so the find below reports the state as absent.
    const int count = states ? xcb_get_property_value_length(states.get()) / 4 : 0;
    // The state is appended only when absent, so repeated calls do not duplicate it.
    if (std::find(held, held + count, fullScreen) == held + count) {
        xcb_change_property(c, XCB_PROP_MODE_APPEND, id, Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM,
                            32, 1, &fullScreen);
    }
    // EWMH orders the monitors top, bottom, left, right.
    const uint32_t spanned[] = {top, bottom, left, right};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, "_NET_WM_FULLSCREEN_MONITORS"),
                        XCB_ATOM_CARDINAL, 32, 4, spanned);
    // The fifth word is the source indication, where 1 means a normal application.
    SendRequest(c, id, Atom(c, "_NET_WM_FULLSCREEN_MONITORS"), {top, bottom, left, right, 1});
    SendRequest(c, id, Atom(c, "_NET_WM_STATE"),
                {1, Atom(c, "_NET_WM_STATE_FULLSCREEN"), Atom(c, "_NET_WM_STATE_ABOVE"), 1, 0});
    xcb_flush(c);
}

}  // namespace dravemo
