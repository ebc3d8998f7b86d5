// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/WebPageModule.h"
#include "platform/ProgramModule.h"

class QOpenGLContext;

namespace dravemo {

// Opens the web page module the first time a web page window is asked for, and makes the
// windows from it. The browser engine shares its textures with the program's windows through
// the toolkit's global OpenGL context; made at start (Qt::AA_ShareOpenGLContexts), that
// context would map the GL driver into every run, so it is made here, just before the engine
// loads, once a module file is found. No other OpenGL context exists before it: the program
// draws its own windows without one. The module stays in the process once loaded.
class WebPageModuleLoader {
public:
    // `locations`: the module's paths, tried in order (ModuleLocations).
    explicit WebPageModuleLoader(std::vector<std::string> locations);
    ~WebPageModuleLoader();
    WebPageModuleLoader(const WebPageModuleLoader&) = delete;
    WebPageModuleLoader& operator=(const WebPageModuleLoader&) = delete;

    // A new web page window; null when the module cannot be loaded, with the reason in
    // Failure(). A later call tries again.
    std::unique_ptr<WebPageWindow> MakeWindow(Registry& registry, const WebPageWindowHooks& hooks);
    // Why the module could not be loaded: each place tried and the loader's answer.
    const QString& Failure() const { return FFailure; }

private:
    bool Load();

    std::vector<std::string> FLocations;
    std::optional<SharedLibrary> FLibrary;
    WebPageModuleEntryFn FEntry = nullptr;
    QString FFailure;
};

}  // namespace dravemo
