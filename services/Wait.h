// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace dravemo {

// Runs `procedure` as a task on the shared thread pool and returns when it has finished;
// meanwhile the calling (user-interface) thread waits for it in 10 ms slices and handles its
// pending events between them, so windows keep painting and answering. An error the procedure
// raises is dropped: a caller that needs it catches it inside the procedure.
void Wait(const std::function<void()>& procedure);

}  // namespace dravemo
