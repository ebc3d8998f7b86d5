// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "app/WebPageModuleLoader.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <memory>
#include <utility>

// The toolkit's setter of its global share context: exported by QtGui, and what the browser
// engine and Qt Quick read through qt_gl_global_share_context(). QtGui's public headers declare
// only the getter.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace dravemo {

namespace {

// Makes the global share context, owned by the application object: freed as it ends, after
// the engine's own shutdown and before the window system goes. Without OpenGL here the engine
// composes its pages in software.
void EnsureGlobalShareContext() {
    if (QOpenGLContext::globalShareContext() != nullptr) return;
    auto context = std::make_unique<QOpenGLContext>();
    if (!context->create()) return;
    QObject::connect(context.get(), &QObject::destroyed,
                     [] { qt_gl_set_global_share_context(nullptr); });
    context->setParent(QCoreApplication::instance());
    qt_gl_set_global_share_context(context.release());
}

}  // namespace

WebPageModuleLoader::WebPageModuleLoader(std::vector<std::string> locations)
    : FLocations(std::move(locations)) {}

WebPageModuleLoader::~WebPageModuleLoader() = default;

bool WebPageModuleLoader::Load() {
    if (FEntry != nullptr) return true;
    std::string failure;
    // The GL driver is mapped only for a module that is there to load.
    std::optional<ProgramModule> module =
        OpenProgramModule(FLocations, kWebPageModuleEntry, failure, EnsureGlobalShareContext);
    FFailure = QString::fromStdString(failure);
    if (!module) return false;
    FEntry = reinterpret_cast<WebPageModuleEntryFn>(module->Entry);
    FLibrary = std::move(module->Library);
    return true;
}

std::unique_ptr<WebPageWindow> WebPageModuleLoader::MakeWindow(Registry& registry,
                                                               const WebPageWindowHooks& hooks) {
    if (!Load()) return nullptr;
    std::unique_ptr<WebPageWindow> window;
    FEntry(registry, hooks, window);
    return window;
}

}  // namespace dravemo
