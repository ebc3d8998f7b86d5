// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QOpenGLContext>

#include "app/WebPageModuleLoader.h"
#include "platform/fake/FakeRegistry.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

namespace dravemo::test {
namespace {

// No module where it is looked for: no window, every place tried named in the reason, and
// neither the engine's OpenGL context nor the GL driver made for nothing.
TEST(WebPageModuleLoader, AMissingModuleMakesNoWindowNamesWhereItLookedAndMakesNoGlContext) {
    TestApplication();
    TempDir folder;
    const std::string beside = (folder / "dravemo_webpage.so").string();
    const std::string installed = (folder / "lib" / "dravemo_webpage.so").string();
    WebPageModuleLoader loader({beside, installed});
    FakeRegistry registry;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(loader.MakeWindow(registry, {}), nullptr);
        EXPECT_TRUE(loader.Failure().contains(QString::fromStdString(beside)))
            << loader.Failure().toStdString();
        EXPECT_TRUE(loader.Failure().contains(QString::fromStdString(installed)));
    }
    EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);

    // A file that is no module: the loader's own reason.
    WriteFile(beside, "not a shared library");
    EXPECT_EQ(loader.MakeWindow(registry, {}), nullptr);
    EXPECT_TRUE(loader.Failure().contains(QStringLiteral("dravemo_webpage.so:")))
        << loader.Failure().toStdString();
}

}  // namespace
}  // namespace dravemo::test
