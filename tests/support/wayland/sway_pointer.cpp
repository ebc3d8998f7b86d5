// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
//
// A pointer device for sway on its headless backend, which has no input devices: without one
// no client ever sees the pointer.
//   sway_pointer X Y WIDTH HEIGHT
// adds a virtual pointer to the seat, moves it to the point (X, Y) of the layout, whose extent
// is WIDTH x HEIGHT, prints "at X Y" and keeps the device until it is stopped. A second one
// started before the first is stopped keeps the seat's pointer all along.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "tests/support/wayland/WaylandObjects.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace dravemo::test {
namespace {

using PointerManager =
    WaylandObject<zwlr_virtual_pointer_manager_v1, zwlr_virtual_pointer_manager_v1_destroy>;
using VirtualPointer = WaylandObject<zwlr_virtual_pointer_v1, zwlr_virtual_pointer_v1_destroy>;

struct Bound {
    PointerManager Manager;
    WaylandObject<wl_seat, wl_seat_destroy> Seat;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* bound = static_cast<Bound*>(data);
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        bound->Manager.reset(static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1)));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !bound->Seat) {
        bound->Seat.reset(
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1)));
    }
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kRegistryListener{Global, GlobalRemove};

int Main(const std::vector<std::string>& args) {
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: sway_pointer X Y WIDTH HEIGHT\n");
        return 2;
    }
    const unsigned long x = std::stoul(args[0]), y = std::stoul(args[1]);
    const unsigned long width = std::stoul(args[2]), height = std::stoul(args[3]);
    WaylandConnection display = ConnectToCompositor();
    WaylandObject<wl_registry, wl_registry_destroy> registry(
        wl_display_get_registry(display.get()));
    Bound bound;
    wl_registry_add_listener(registry.get(), &kRegistryListener, &bound);
    wl_display_roundtrip(display.get());
    if (!bound.Manager) {
        std::fprintf(stderr, "sway_pointer: the compositor offers no virtual pointers\n");
        return 1;
    }
    VirtualPointer pointer(zwlr_virtual_pointer_manager_v1_create_virtual_pointer(
        bound.Manager.get(), bound.Seat.get()));
    zwlr_virtual_pointer_v1_motion_absolute(pointer.get(), 0, static_cast<uint32_t>(x),
                                            static_cast<uint32_t>(y), static_cast<uint32_t>(width),
                                            static_cast<uint32_t>(height));
    zwlr_virtual_pointer_v1_frame(pointer.get());
    if (wl_display_roundtrip(display.get()) < 0) return 1;
    std::printf("at %lu %lu\n", x, y);
    std::fflush(stdout);
    // The device lasts as long as the connection.
    while (wl_display_dispatch(display.get()) >= 0) {
    }
    return 0;
}

}  // namespace
}  // namespace dravemo::test

int main(int argc, char** argv) {
    try {
        return dravemo::test::Main(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sway_pointer: %s\n", e.what());
        return 1;
    }
}
