// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <string>

#include "capture/MarchingAnts.h"
#include "capture/PixelGrid.h"
#include "capture/TFrmLine.h"
#include "platform/fake/FakeScreenSource.h"
#include "platform/fake/FakeWindowManager.h"
#include "tests/support/TestApplication.h"

namespace dravemo {
namespace {

// The colours of the points of a drawing, in drawing order: 'B' black, 'W' white.
std::string Dashes(int steps, uint8_t& pattern) {
    std::string out;
    for (int i = 0; i < steps; ++i) out += MarchingAntsPixel(pattern) ? 'W' : 'B';
    return out;
}

TEST(MarchingAnts, FiveBlackThenThreeWhiteFromAFreshStart) {
    uint8_t pattern = 0;
    EXPECT_EQ(Dashes(20, pattern), "BBBBBWWWBBBBBWWWBBBB");
    EXPECT_EQ(pattern, 8);
}

TEST(MarchingAnts, WalksTheEdgeClockwiseAndEndsOnTheStart) {
    const std::vector<QPoint> expected{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2},
                                       {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}};
    EXPECT_EQ(OutlineWalk(4, 3), expected);
    EXPECT_EQ(OutlineWalk(1, 1), std::vector<QPoint>{QPoint(0, 0)});
    EXPECT_TRUE(OutlineWalk(0, 5).empty());
}

// The dashes carry on from one drawing to the next, so they move along the edge.
TEST(MarchingAnts, ADrawingContinuesTheCycleOfTheLast) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::gray);
    uint8_t pattern = 0;
    const auto colours = [&] {
        std::string out;
        for (const QPoint& p : OutlineWalk(4, 3)) out += image.pixel(p) == 0xFFFFFFFFu ? 'W' : 'B';
        return out;
    };
    DrawMarchingAnts(image, pattern);
    // Eleven points; the start is drawn again last (the eleventh step, black).
    EXPECT_EQ(colours(), "BBBBBWWWBBB");
    DrawMarchingAnts(image, pattern);
    // Steps 12 to 22 of the cycle, "BBWWWBBBBBW", except that (0, 0) keeps the last of them.
    EXPECT_EQ(colours(), "WBWWWBBBBBW");
    EXPECT_EQ(image.pixel(1, 1), QColor(Qt::gray).rgb()) << "the inside is not drawn";
}

// The outline over a fake desktop: a window at (100, 50) 300 x 200 under the cursor. These
// tests also run at a scale factor of 1.5.
class OutlineFollowing : public ::testing::Test {
protected:
    void SetUp() override {
        test::TestApplication();
        screen.Screens = {{{0, 0, 1280, 800}, true}};
        screen.Windows = {{WindowId{7}, {100, 50, 300, 200}}};
        screen.Pointer = {150, 100};
        main = std::make_unique<QWidget>();
        main->setGeometry(400, 300, 160, 190);
        main->show();
        line = new TFrmLine(capture, wm, main.get(), [this] { return mode; });
        line->show();
    }
    void TearDown() override { delete line.data(); }
    // The window's place on the screen in device pixels.
    QRect Physical() const {
        const double r = line->devicePixelRatioF();
        return {qRound(line->x() * r), qRound(line->y() * r), qRound(line->width() * r),
                qRound(line->height() * r)};
    }
    // What shows of the window, in device pixels of the screen.
    QRegion Shown() const {
        QRegion shown;
        const auto shape = wm.Shapes.find(line->winId());
        if (shape == wm.Shapes.end()) return shown;
        for (const ScreenRect& r : shape->second) shown += QRect(r.X, r.Y, r.Width, r.Height);
        return shown.translated(Physical().topLeft()) & Physical();
    }
    // The one-pixel ring just outside a frame.
    static QRegion RingAround(const QRect& frame) {
        const QRect outer = frame.adjusted(-1, -1, 1, 1);
        return QRegion(outer) - QRegion(frame);
    }

    FakeScreenSource screen;
    TCapture capture{screen};
    FakeWindowManager wm;
    std::unique_ptr<QWidget> main;
    int mode = 4;
    QPointer<TFrmLine> line;
};

// The ring lies wholly outside the frame and is one device pixel wide, wherever the frame lies
// on a fractional scale's grid; the dashes are drawn on it and nowhere else.
TEST_F(OutlineFollowing, ShowsADeviceRingJustOutsideTheFrameAndDrawsEveryEleventhTick) {
    for (const QRect frame : {QRect(100, 50, 300, 200), QRect(101, 51, 301, 201)}) {
        SCOPED_TRACE(frame.x());
        screen.Windows = {{WindowId{7}, {frame.x(), frame.y(), frame.width(), frame.height()}}};
        DashPattern = 0;
        line->Delay = 0;
        line->Timer1Timer();
        EXPECT_EQ(Shown(), RingAround(frame));
        if (line->devicePixelRatioF() == 1.0) {
            EXPECT_EQ(Physical(), frame.adjusted(-1, -1, 1, 1));
        }
        EXPECT_EQ(DashPattern, 0) << "no drawing before the eleventh tick";
        for (int tick = 2; tick <= 10; ++tick) line->Timer1Timer();
        EXPECT_EQ(DashPattern, 0);
        line->Timer1Timer();
        EXPECT_NE(DashPattern, 0);
        EXPECT_EQ(line->Delay, 0);
        // Black and white on the ring, the background elsewhere.
        const QImage drawn = line->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(drawn.size(), Physical().size());
        const QRegion ring = RingAround(frame).translated(-Physical().topLeft());
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb p = drawn.pixel(x, y);
                const bool dash = p == 0xFFFFFFFFu || p == 0xFF000000u;
                ASSERT_EQ(dash, ring.contains(QPoint(x, y))) << x << "," << y;
            }
        }
    }
}

TEST_F(OutlineFollowing, FollowsOnlyInWindowControlModeAndJumpsToTheMainWindowFromItself) {
    mode = 3;
    line->Timer1Timer();
    EXPECT_NE(Shown(), RingAround({100, 50, 300, 200}));
    mode = 4;
    // The cursor on the outline itself.
    screen.Windows.push_back(
        {static_cast<WindowId>(main->winId()), ScreenRect{400, 300, 160, 190}});
    screen.Windows.push_back({static_cast<WindowId>(line->winId()), ScreenRect{0, 0, 1280, 800}});
    line->Timer1Timer();
    EXPECT_EQ(Shown(), RingAround({400, 300, 160, 190}));
    // The outline has gone from under the cursor: it stays until the cursor moves.
    screen.Windows.pop_back();
    line->Timer1Timer();
    EXPECT_EQ(Shown(), RingAround({400, 300, 160, 190}));
    screen.Pointer = {151, 100};
    line->Timer1Timer();
    EXPECT_EQ(Shown(), RingAround({100, 50, 300, 200}));
}

// While neither the pointer nor the windows change, the screen is not asked at all; a change
// of either is followed on the next tick. A screen that cannot tell is asked on every tick.
TEST_F(OutlineFollowing, AsksTheScreenOnlyAfterThePointerOrTheWindowsChanged) {
    line->Timer1Timer();
    const int asked = screen.Questions;
    EXPECT_GT(asked, 0);
    for (int tick = 0; tick < 30; ++tick) line->Timer1Timer();
    EXPECT_EQ(screen.Questions, asked);
    EXPECT_NE(DashPattern, 0) << "the dashes march on";

    screen.Windows[0].Frame = {120, 60, 300, 200};
    line->Timer1Timer();
    EXPECT_EQ(Shown(), RingAround({120, 60, 300, 200}));
    screen.Windows.push_back({WindowId{8}, {140, 90, 50, 40}});
    line->Timer1Timer();
    EXPECT_EQ(Shown(), RingAround({140, 90, 50, 40}));
    screen.Pointer = {300, 200};
    line->Timer1Timer();
    EXPECT_EQ(Shown(), RingAround({120, 60, 300, 200}));
    const int followed = screen.Questions;
    line->Timer1Timer();
    EXPECT_EQ(screen.Questions, followed);

    screen.Watchable = false;
    line->hide();
    line->show();
    line->Timer1Timer();
    const int unwatched = screen.Questions;
    line->Timer1Timer();
    EXPECT_GT(screen.Questions, unwatched);
}

// A desktop that tells every window but neither where the pointer is nor what changed (sway,
// the pointer over a native window): the outline goes around the focused window, as the focus
// follows the pointer there, and follows it by asking on every tick.
TEST_F(OutlineFollowing, WithoutThePointerFollowsTheFocusedWindowAskingEveryTick) {
    screen.Watchable = false;
    screen.PointerKnown = false;
    screen.Windows.push_back({WindowId{70}, {420, 60, 60, 50}});
    screen.Active = WindowId{70};
    line->hide();
    line->show();
    line->Timer1Timer();
    EXPECT_EQ(Shown(), RingAround({420, 60, 60, 50}));
    screen.Active = WindowId{7};
    line->Timer1Timer();
    EXPECT_EQ(Shown(), RingAround({100, 50, 300, 200}));
    screen.Windows[0].Frame = {110, 50, 300, 200};
    line->Timer1Timer();
    EXPECT_EQ(Shown(), RingAround({110, 50, 300, 200}));
}

// A screen that does not answer for a while (a compositor slow to answer its socket) leaves the
// outline where it was; it follows again once the screen answers.
TEST_F(OutlineFollowing, AScreenThatDoesNotAnswerLeavesTheOutlineUntilItAnswers) {
    line->Timer1Timer();
    EXPECT_EQ(Shown(), RingAround({100, 50, 300, 200}));
    screen.WindowsFail = true;
    screen.Windows[0].Frame = {120, 60, 300, 200};
    line->Timer1Timer();
    line->Timer1Timer();
    EXPECT_EQ(Shown(), RingAround({100, 50, 300, 200}));
    screen.WindowsFail = false;
    line->Timer1Timer();
    EXPECT_EQ(Shown(), RingAround({120, 60, 300, 200}));
}

// Where the desktop shows windows whole whatever their shapes (sway), the ring is four windows,
// one over each side, drawn with the dashes: at scale 1 they cover the ring and nothing else.
// They follow the window and go with the outline.
TEST_F(OutlineFollowing, WhereShapesDoNotShowTheRingIsFourWindows) {
    delete line.data();
    wm.ShapesShown = false;
    line = new TFrmLine(capture, wm, main.get(), [this] { return mode; });
    line->show();
    const auto sides = [] {
        std::vector<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->objectName().startsWith(QStringLiteral("FrmLine"))) {
                shown.push_back(w);
            }
        }
        return shown;
    };
    const auto physical = [](const QWidget* w) {
        const double r = w->devicePixelRatioF();
        return QRect(qRound(w->x() * r), qRound(w->y() * r), qRound(w->width() * r),
                     qRound(w->height() * r));
    };
    for (const QRect frame : {QRect(100, 50, 300, 200), QRect(120, 61, 311, 201)}) {
        SCOPED_TRACE(frame.x());
        screen.Windows = {{WindowId{7}, {frame.x(), frame.y(), frame.width(), frame.height()}}};
        for (int tick = 0; tick <= 11; ++tick) line->Timer1Timer();
        ASSERT_EQ(sides().size(), 4u);
        QRegion covered;
        for (const QWidget* side : sides()) covered += physical(side);
        // At a fractional scale a window may be a device pixel wider than its side.
        if (line->devicePixelRatioF() != 1.0) {
            EXPECT_EQ(covered & RingAround(frame), RingAround(frame));
            continue;
        }
        EXPECT_EQ(covered, RingAround(frame));
        for (QWidget* side : sides()) {
            const QImage drawn = side->grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    const QRgb p = drawn.pixel(x, y);
                    ASSERT_TRUE(p == 0xFFFFFFFFu || p == 0xFF000000u) << x << "," << y;
                }
            }
        }
    }
    line->close();
    EXPECT_TRUE(sides().empty());
}

// Where the window system cannot cut a window to device pixels, the logical pixels that cover
// the ring stay.
TEST_F(OutlineFollowing, WithoutDevicePixelShapesTheLogicalPixelsCoveringTheRingStay) {
    wm.CanShape = false;
    screen.Pointer = {151, 100};
    line->Timer1Timer();
    const QRegion ring = RingAround({100, 50, 300, 200}).translated(-Physical().topLeft());
    EXPECT_EQ(line->mask(), PixelGrid(line->devicePixelRatioF()).CoverLogical(ring));
}

TEST_F(OutlineFollowing, ClosingStopsTheTimerAndFreesTheWindow) {
    ASSERT_TRUE(line->Timer1->isActive());
    line->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(line.isNull());
}

}  // namespace
}  // namespace dravemo
