// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QPointer>

#include "capture/TFrmLine.h"
#include "tests/unit/app/MainWindowFixture.h"

namespace dravemo {
namespace {

using FloatingTarget = test::MainWindowFixture;

// A capture with the floating target opens a window over the captured area, kept off the
// taskbar; the main window takes every floating window with it when it goes.
TEST_F(FloatingTarget, CapturesOpenWindowsOverTheirAreaThatEndWithTheMainWindow) {
    Store(QStringLiteral("saveto"), RegValue::Dword(stFloating));
    auto window = Create();
    window->Start();
    window->Start();
    ASSERT_EQ(window->FloatList.Forms().size(), 2u);
    TFrmFloating* form = window->FloatList.Forms().front();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->geometry(), QRect(0, 0, 800, 600));
    EXPECT_EQ(form->Picture().Width(), 800);
    EXPECT_EQ(window->FStatus(), 0);
    EXPECT_TRUE(boxes.Boxes.empty());
    // Pinned pictures stay out of the taskbar.
    EXPECT_EQ(windowManager.OffTaskbar, (std::vector<uintptr_t>{form->winId(),
                                                             window->FloatList.Forms().back()->winId()}));
    QPointer<TFrmFloating> first = form, second = window->FloatList.Forms().back();
    window.reset();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

using OutlineWiring = test::MainWindowFixture;

TEST_F(OutlineWiring, TheOutlineLivesWhileTheWindowControlModeIsChosen) {
    auto window = Create();
    window->ChkArea->setCurrentIndex(cmWindowControl);
    window->ChkAreaChange();
    QPointer<TFrmLine> first = window->FrmLine;
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    // Chosen again: a new outline replaces the old one.
    window->ChkAreaChange();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    QPointer<TFrmLine> second = window->FrmLine;
    ASSERT_FALSE(second.isNull());
    window->ChkArea->setCurrentIndex(cmRegion);
    window->ChkAreaChange();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(window->FrmLine.isNull());
}

}  // namespace
}  // namespace dravemo
