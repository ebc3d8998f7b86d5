// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>

namespace dravemo {

// The shortcut trigger of a key in the form global-shortcut portals take it: the modifiers CTRL,
// ALT and SHIFT, then the key's keysym name, joined by '+' ("Print", "CTRL+SHIFT+F9", "ALT+a").
// Empty when the virtual key has no keysym here.
QString ShortcutTrigger(uint32_t modifiers, uint32_t virtualKey);

}  // namespace dravemo
