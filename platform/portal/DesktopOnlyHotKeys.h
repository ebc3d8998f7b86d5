// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/HotKeys.h"

namespace dravemo {

// System-wide keys on a Wayland desktop whose portal offers no global shortcuts: the desktop
// keeps every key to itself, so nothing is ever registered and no press ever arrives. A key
// grab on the session's X server would hear the key only while one of the program's own windows
// has the focus, which is not what a system-wide key promises, so none is made.
class DesktopOnlyHotKeys : public HotKeys {
public:
    int AddIdentifier() override;
    void DeleteIdentifier(int id) override;
    // Always false: nothing can be registered here.
    bool Register(int id, uint32_t modifiers, uint32_t virtualKey) override;
    void Unregister(int id) override;
    void SetPressHandler(PressHandler handler) override;
    void SetLostHandler(LostHandler handler) override;
    HotKeyOwner Owner() const override { return HotKeyOwner::DesktopOnly; }
    QString AssignedTrigger(int id) const override;

private:
    int FLast = 0;
};

}  // namespace dravemo
