// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
//
// Presses keys and moves the pointer on KWin through its fake input protocol, as a person at the
// keyboard would:
//   kwin_fake_input key CODE[,CODE...]   presses the keys (evdev codes) in order, releases them
//                                        in reverse
//   kwin_fake_input move X Y             moves the pointer to a point of the screen
// KWin offers the protocol only to a program that a desktop file authorises: its Exec= is this
// program's path and X-KDE-Wayland-Interfaces names org_kde_kwin_fake_input. The file must exist
// before KWin starts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fake-input-client-protocol.h"
#include "tests/support/wayland/WaylandObjects.h"

namespace dravemo::test {
namespace {

using FakeInput = WaylandObject<org_kde_kwin_fake_input, org_kde_kwin_fake_input_destroy>;

struct Bound {
    FakeInput Input;
    uint32_t Version = 0;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
    auto* bound = static_cast<Bound*>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0) return;
    bound->Version = std::min<uint32_t>(version, 4);
    bound->Input.reset(static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, bound->Version)));
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kRegistryListener{Global, GlobalRemove};

std::vector<uint32_t> KeyCodes(const std::string& list) {
    std::vector<uint32_t> codes;
    std::istringstream in(list);
    for (std::string code; std::getline(in, code, ',');) codes.push_back(std::stoul(code));
    return codes;
}

int Main(const std::vector<std::string>& args) {
    const bool key = args.size() == 2 && args[0] == "key";
    const bool move = args.size() == 3 && args[0] == "move";
    if (!key && !move) {
        std::fprintf(stderr, "usage: kwin_fake_input key CODE[,CODE...] | move X Y\n");
        return 2;
    }
    WaylandConnection display = ConnectToCompositor();
    WaylandObject<wl_registry, wl_registry_destroy> registry(
        wl_display_get_registry(display.get()));
    Bound bound;
    wl_registry_add_listener(registry.get(), &kRegistryListener, &bound);
    wl_display_roundtrip(display.get());
    if (!bound.Input) {
        std::fprintf(stderr,
                     "kwin_fake_input: KWin does not offer org_kde_kwin_fake_input "
                     "(no desktop file authorises this program)\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(bound.Input.get(), "Dravemo tests", "test input");
    if (key) {
        if (bound.Version < 4) {
            std::fprintf(stderr, "kwin_fake_input: version %u has no keys\n", bound.Version);
            return 1;
        }
        const std::vector<uint32_t> codes = KeyCodes(args[1]);
        for (uint32_t code : codes) {
            org_kde_kwin_fake_input_keyboard_key(bound.Input.get(), code,
                                                 WL_KEYBOARD_KEY_STATE_PRESSED);
        }
        wl_display_roundtrip(display.get());
        // A press this short is still a press for the key repeat and for shortcut handling.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
            org_kde_kwin_fake_input_keyboard_key(bound.Input.get(), *code,
                                                 WL_KEYBOARD_KEY_STATE_RELEASED);
        }
    } else {
        org_kde_kwin_fake_input_pointer_motion_absolute(bound.Input.get(),
                                                        wl_fixed_from_double(std::stod(args[1])),
                                                        wl_fixed_from_double(std::stod(args[2])));
    }
    wl_display_roundtrip(display.get());
    return 0;
}

}  // namespace
}  // namespace dravemo::test

int main(int argc, char** argv) {
    try {
        return dravemo::test::Main(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kwin_fake_input: %s\n", e.what());
        return 1;
    }
}
