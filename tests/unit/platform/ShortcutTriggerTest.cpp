// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The capture key as a global-shortcut portal's trigger: modifiers and keysym names.
#include <gtest/gtest.h>

#include "platform/HotKeys.h"
#include "platform/portal/ShortcutTrigger.h"

namespace dravemo {
namespace {

TEST(ShortcutTrigger, ModifiersThenTheKeysymName) {
    struct Case {
        uint32_t modifiers, key;
        const char* trigger;
    };
    const Case cases[] = {
        {0, 0x2C, "Print"},
        {hk::CONTROL | hk::SHIFT, 0x78, "CTRL+SHIFT+F9"},
        {hk::ALT | hk::CONTROL | hk::SHIFT, 0x7B, "CTRL+ALT+SHIFT+F12"},
        // Letters are keysyms of the lower-case letter, whatever the modifiers.
        {hk::SHIFT, 0x41, "SHIFT+a"},
        {hk::ALT, 0x5A, "ALT+z"},
        {0, 0x30, "0"},
        {hk::CONTROL, 0x39, "CTRL+9"},
        {0, 0x2E, "Delete"},
        {0, 0x24, "Home"},
        {0, 0x21, "Prior"},
        {hk::ALT, 0x63, "ALT+KP_3"},
        {0, 0x6B, "KP_Add"},
        {0, 0x87, "F24"},
        // No keysym: no trigger, whatever the modifiers.
        {0, 0, ""},
        {hk::CONTROL, 0x07, ""},
        {0, 0xFF, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortcutTrigger(c.modifiers, c.key), QString::fromLatin1(c.trigger))
            << c.modifiers << " " << c.key;
    }
}

}  // namespace
}  // namespace dravemo
