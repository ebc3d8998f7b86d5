// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "app/ExitDeadline.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace dravemo {

void ArmExitDeadline(std::chrono::seconds deadline) {
    // Detached on purpose: it outlives everything else and ends the process, or the process
    // ends first and takes it along.
    std::thread([deadline] {
        std::this_thread::sleep_for(deadline);
        std::fputs("dravemo: the program did not end after the end of the session; ending it now\n",
                   stderr);
        std::fflush(stderr);
        std::_Exit(0);
    }).detach();
}

}  // namespace dravemo
