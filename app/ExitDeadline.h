// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

namespace dravemo {

// Ends the process `deadline` from now unless it has ended by itself by then: the last resort
// of the end of the session, armed once everything worth keeping is on disk. Armed again, the
// earliest deadline ends it.
void ArmExitDeadline(std::chrono::seconds deadline);

}  // namespace dravemo
