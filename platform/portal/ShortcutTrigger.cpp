// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/portal/ShortcutTrigger.h"

#include <X11/Xlib.h>

#include "platform/HotKeys.h"
#include "platform/x11/VirtualKeySyms.h"

namespace dravemo {

QString ShortcutTrigger(uint32_t modifiers, uint32_t virtualKey) {
    const uint32_t keysym = KeySymOfVirtualKey(virtualKey);
    // The keysym's name comes from the library's built-in table: no display is needed.
    const char* name = keysym != 0 ? XKeysymToString(keysym) : nullptr;
    if (!name) return {};
    QString trigger;
    if (modifiers & hk::CONTROL) trigger += QStringLiteral("CTRL+");
    if (modifiers & hk::ALT) trigger += QStringLiteral("ALT+");
    if (modifiers & hk::SHIFT) trigger += QStringLiteral("SHIFT+");
    return trigger + QString::fromLatin1(name);
}

}  // namespace dravemo
