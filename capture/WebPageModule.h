// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "capture/WebPageWindow.h"
#include "platform/Registry.h"

namespace dravemo {

// The web page window lives in a module of its own that the program loads when the web page
// mode is first chosen: the browser engine it brings is large and, once mapped, stays.
// The module's file, next to the program or in its library folder.
inline constexpr const char* kWebPageModuleFile = "dravemo_webpage.so";
// The module's one entry point: makes a web page window over the user's registry into
// `window`. Throws what making the window throws.
inline constexpr const char* kWebPageModuleEntry = "DravemoNewWebPageWindow";
using WebPageModuleEntryFn = void (*)(Registry& registry, const WebPageWindowHooks& hooks,
                                      std::unique_ptr<WebPageWindow>& window);

}  // namespace dravemo
