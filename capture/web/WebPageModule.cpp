// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The entry point of the web page module: everything else of the module is the web page
// window. The program's own code (translation, bitmaps, the capture errors) comes from the
// program that loaded the module.
#include "capture/WebPageModule.h"

#include <QQuickWindow>
#include <type_traits>

#include "capture/web/TFrmIExplorer.h"

extern "C" __attribute__((visibility("default"))) void DravemoNewWebPageWindow(
    dravemo::Registry& registry, const dravemo::WebPageWindowHooks& hooks,
    std::unique_ptr<dravemo::WebPageWindow>& window) {
    // The engine draws its pages through Qt Quick on OpenGL, sharing the program's global
    // context; chosen before the first Quick window exists.
    static const bool graphicsChosen = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
        return true;
    }();
    (void)graphicsChosen;
    window = dravemo::NewFrmIExplorer(registry, hooks);
}

// The signature the program calls through.
static_assert(std::is_same_v<decltype(&DravemoNewWebPageWindow), dravemo::WebPageModuleEntryFn>);
