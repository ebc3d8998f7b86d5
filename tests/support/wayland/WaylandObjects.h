// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <wayland-client.h>

#include <memory>
#include <stdexcept>

namespace dravemo::test {

// Owns one Wayland client object and destroys it with its own destructor request.
template <auto Destroy>
struct WaylandDestroy {
    template <typename T>
    void operator()(T* object) const {
        if (object) Destroy(object);
    }
};
template <typename T, auto Destroy>
using WaylandObject = std::unique_ptr<T, WaylandDestroy<Destroy>>;

// The connection to the compositor named by WAYLAND_DISPLAY.
using WaylandConnection = WaylandObject<wl_display, wl_display_disconnect>;
inline WaylandConnection ConnectToCompositor() {
    WaylandConnection display(wl_display_connect(nullptr));
    if (!display) throw std::runtime_error("cannot connect to the Wayland compositor");
    return display;
}

}  // namespace dravemo::test
