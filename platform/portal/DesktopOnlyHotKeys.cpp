// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/portal/DesktopOnlyHotKeys.h"

namespace dravemo {

// Identifiers count up from 1, so each one is distinct even though nothing is registered.
int DesktopOnlyHotKeys::AddIdentifier() { return ++FLast; }

void DesktopOnlyHotKeys::DeleteIdentifier(int) {}

// Every registration fails here.
bool DesktopOnlyHotKeys::Register(int, uint32_t, uint32_t) { return false; }

void DesktopOnlyHotKeys::Unregister(int) {}

void DesktopOnlyHotKeys::SetPressHandler(PressHandler) {}

void DesktopOnlyHotKeys::SetLostHandler(LostHandler) {}

// With no key ever bound, there is no trigger to report.
QString DesktopOnlyHotKeys::AssignedTrigger(int) const { return {}; }

}  // namespace dravemo
