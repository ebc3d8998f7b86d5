// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTimer>

#include "app/ProgramCaptureSources.h"
#include "capture/TFrmDrag.h"
#include "tests/unit/app/MainWindowFixture.h"

namespace dravemo::test {
namespace {

// Mode 2's image source: a fresh overlay per call, shown modally; its outcome is the result.
class DragSelectSource : public ::testing::Test {
protected:
    DragSelectSource() {
        TestApplication();
        owner = std::make_unique<QWidget>();
        screen.Screens = {{{-100, 0, 100, 50}, false}, {{0, 0, 200, 50}, true}};
    }
    // Runs `step` on the open overlay once its modal loop runs.
    static void WhenOpen(std::function<void(TFrmDrag&)> step) {
        QTimer::singleShot(0, [step] {
            if (FrmDrag) step(*FrmDrag);
        });
    }
    static void Mouse(TFrmDrag& overlay, QEvent::Type type, QPointF device) {
        const QPointF local = device / overlay.devicePixelRatioF();
        QMouseEvent event(type, local, overlay.mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&overlay, &event);
    }

    FakeScreenSource screen;
    FakeWindowManager activation;
    TCapture capture{screen};
    std::unique_ptr<QWidget> owner;
    ProgramCaptureSources sources{capture, [] { return TRect{}; }, screen, owner.get(), activation};
};

TEST_F(DragSelectSource, ReturnsTheDraggedPixelsAndTheirScreenRectangle) {
    WhenOpen([](TFrmDrag& overlay) {
        Mouse(overlay, QEvent::MouseButtonPress, {90, 10});
        Mouse(overlay, QEvent::MouseMove, {120, 30});
        Mouse(overlay, QEvent::MouseButtonRelease, {120, 30});
    });
    TRect rect;
    const auto bitmap = sources.DragSelect(rect);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(rect, (TRect{-10, 10, 20, 30}));
    ASSERT_EQ(bitmap->Width(), 30);
    EXPECT_EQ(bitmap->PixelRGB(29, 19), FakeScreenSource::PatternAt(19, 29));
    EXPECT_EQ(FrmDrag, nullptr);
}

// Esc, and an overlay destroyed under the modal loop (its owner going away), give nothing.
TEST_F(DragSelectSource, ReturnsNothingWhenTheOverlayEndsWithoutASelection) {
    const std::pair<const char*, std::function<void(TFrmDrag&)>> ends[] = {
        {"Esc",
         [](TFrmDrag& overlay) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&overlay, &key);
         }},
        {"destroyed", [](TFrmDrag& overlay) { overlay.deleteLater(); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        WhenOpen(end);
        TRect rect{1, 2, 3, 4};
        EXPECT_FALSE(sources.DragSelect(rect));
        EXPECT_EQ(rect, (TRect{1, 2, 3, 4}));
        EXPECT_EQ(FrmDrag, nullptr);
    }
}

// Window modes where the screen cannot tell a window (a native one on GNOME or KDE): the
// desktop's own picker chooses, its picture is the capture, placed on the pointer's monitor; a
// cancelled pick leaves the bitmap empty. Windows the screen knows are grabbed as always.
TEST_F(DragSelectSource, WindowModesLetTheDesktopsPickerChooseWhatTheScreenCannotTell) {
    screen.PicksWindows = true;
    screen.Pointer = {150, 20};
    screen.PointerKnown = false;  // over a native window
    screen.PickedWidth = 2;
    screen.PickedArea = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0, 13, 14, 15, 0, 16, 17, 18, 0};
    TBitmap bitmap;
    TRect rect;
    sources.GrabWindowUnderCursor(bitmap, rect);
    EXPECT_EQ(screen.AreaPicks, 1);
    ASSERT_EQ(bitmap.Width(), 2);
    ASSERT_EQ(bitmap.Height(), 3);
    EXPECT_EQ(bitmap.ScanLine(2)[4], 16);
    EXPECT_EQ(rect, (TRect{0, 0, 2, 3}));

    screen.PickedArea.clear();
    TBitmap cancelled;
    sources.GrabForegroundWindow(cancelled, rect);
    EXPECT_EQ(screen.AreaPicks, 2);
    EXPECT_TRUE(cancelled.Empty());

    screen.Windows = {{TWindowId{7}, {10, 10, 40, 30}}};
    screen.Active = TWindowId{7};
    TBitmap known;
    sources.GrabForegroundWindow(known, rect);
    EXPECT_EQ(screen.AreaPicks, 2) << "a known window needs no picker";
    EXPECT_EQ(rect, (TRect{10, 10, 50, 40}));
}

}  // namespace
}  // namespace dravemo::test
