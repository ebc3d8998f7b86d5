// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "app/WebPageModuleLoader.h"

#include <QCoreApplication>
#include <QFileInfo>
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
// the engine's own shutdown and before the window system goes. False when no OpenGL context
// can be made here; the engine then composes its pages in software.
bool EnsureGlobalShareContext() {
    if (QOpenGLContext::globalShareContext() != nullptr) return true;
    auto context = std::make_unique<QOpenGLContext>();
    if (!context->create()) return false;
    QObject::connect(context.get(), &QObject::destroyed,
                     [] { qt_gl_set_global_share_context(nullptr); });
    context->setParent(QCoreApplication::instance());
    qt_gl_set_global_share_context(context.release());
    return true;
}

}  // namespace

WebPageModuleLoader::WebPageModuleLoader(std::vector<std::string> locations)
    : FLocations(std::move(locations)) {}

WebPageModuleLoader::~WebPageModuleLoader() = default;

bool WebPageModuleLoader::Load() {
    if (FEntry != nullptr) return true;
    QStringList reasons;
    for (const std::string& location : FLocations) {
        const QString path = QString::fromStdString(location);
        // The GL driver is mapped only for a module that is there to load (a bare name is
        // left to the library search path).
        if (path.contains(u'/') && !QFileInfo::exists(path)) {
            reasons << path + QStringLiteral(": no such file");
            continue;
        }
        EnsureGlobalShareContext();
        std::string error;
        std::optional<SharedLibrary> library =
            SharedLibrary::Open(location, SharedLibrary::Unload::Never, &error);
        if (!library) {
            reasons << QString::fromStdString(error);
            continue;
        }
        auto entry = reinterpret_cast<WebPageModuleEntryFn>(library->Symbol(kWebPageModuleEntry));
        if (entry == nullptr) {
            reasons << path + QStringLiteral(": no entry point ") +
                           QString::fromLatin1(kWebPageModuleEntry);
            continue;
        }
        FLibrary = std::move(library);
        FEntry = entry;
        FFailure.clear();
        return true;
    }
    FFailure = reasons.join(u'\n');
    return false;
}

std::unique_ptr<WebPageWindow> WebPageModuleLoader::MakeWindow(Registry& registry,
                                                               const WebPageWindowHooks& hooks) {
    if (!Load()) return nullptr;
    std::unique_ptr<WebPageWindow> window;
    FEntry(registry, hooks, window);
    return window;
}

}  // namespace dravemo
