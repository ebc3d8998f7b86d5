// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/x11/XcbDesktopWatch.h"

#include <xcb/record.h>
#include <xcb/xcbext.h>

#include <stdexcept>

namespace dravemo {

namespace {
// The category of a recorded reply that carries events from the server (the protocol's
// FromServer; libxcb names no constant for it).
constexpr uint8_t kFromServer = 0;
}  // namespace

XcbDesktopWatch::XcbDesktopWatch(const std::string& display) : FConnection(display) {
    xcb_connection_t* c = FConnection.Get();
    const xcb_query_extension_reply_t* record = xcb_get_extension_data(c, &xcb_record_id);
    const auto version =
        record && record->present
            ? FConnection.Wait(xcb_record_query_version_reply, xcb_record_query_version(c, 1, 13))
            : nullptr;
    if (!version) throw std::runtime_error("The X server cannot report pointer motion (RECORD).");
    const uint32_t structure = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Pointer motion of every device, however it came about; nothing else is recorded.
    xcb_record_range_t motion{};
    motion.device_events.first = XCB_MOTION_NOTIFY;
    motion.device_events.last = XCB_MOTION_NOTIFY;
    const xcb_record_client_spec_t everyone = XCB_RECORD_CS_ALL_CLIENTS;
    const xcb_record_context_t context = xcb_generate_id(c);
    if (!FConnection.Succeeded(xcb_change_window_attributes_checked(
            c, FConnection.Root(), XCB_CW_EVENT_MASK, &structure)) ||
        !FConnection.Succeeded(
            xcb_record_create_context_checked(c, context, 0, 1, 1, &everyone, &motion))) {
        throw std::runtime_error("The X server refused to report desktop changes.");
    }
    // The server answers this request with one reply per recorded event until the connection
    // closes, which also frees the context.
    FRecording = xcb_record_enable_context(c, context).sequence;
    xcb_flush(c);
}

bool XcbDesktopWatch::Changed() {
    xcb_connection_t* c = FConnection.Get();
    bool changed = FFirst;
    FFirst = false;
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    while (!FLost && xcb_poll_for_reply(c, FRecording, &reply, &error)) {
        XcbReply<xcb_record_enable_context_reply_t> data(
            static_cast<xcb_record_enable_context_reply_t*>(reply));
        XcbReply<xcb_generic_error_t> failure(error);
        reply = nullptr;
        error = nullptr;
        // Neither a reply nor an error: the recording is over.
        if (!data) {
            FLost = true;
        } else if (data->category == kFromServer) {
            changed = true;
        }
    }
    // The structure events are the only events this connection asked for.
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) changed = true;
    return changed || FLost || xcb_connection_has_error(c) != 0;
}

}  // namespace dravemo
