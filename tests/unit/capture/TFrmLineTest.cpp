// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <string>

#include "capture/MarchingAnts.h"
#include "capture/TFrmLine.h"
#include "platform/fake/FakeScreenSource.h"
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

// The outline over a fake desktop: a window at (100, 50) 300 x 200 under the cursor.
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
        line = new TFrmLine(capture, main.get(), [this] { return mode; });
        line->show();
    }
    void TearDown() override { delete line.data(); }
    QRect Physical() const {
        const double r = line->devicePixelRatioF();
        return {qRound(line->x() * r), qRound(line->y() * r), qRound(line->width() * r),
                qRound(line->height() * r)};
    }

    FakeScreenSource screen;
    TCapture capture{screen};
    std::unique_ptr<QWidget> main;
    int mode = 4;
    QPointer<TFrmLine> line;
};

TEST_F(OutlineFollowing, SitsOnePixelOutsideTheWindowAndDrawsEveryEleventhTick) {
    line->Timer1Timer();
    EXPECT_EQ(Physical(), QRect(99, 49, 302, 202));
    EXPECT_EQ(line->mask(), QRegion(0, 0, 302, 202) - QRegion(1, 1, 300, 200));
    EXPECT_EQ(DashPattern, 0) << "no drawing before the eleventh tick";
    for (int tick = 2; tick <= 10; ++tick) line->Timer1Timer();
    EXPECT_EQ(DashPattern, 0);
    line->Timer1Timer();
    EXPECT_NE(DashPattern, 0);
    EXPECT_EQ(line->Delay, 0);
}

TEST_F(OutlineFollowing, FollowsOnlyInWindowControlModeAndJumpsToTheMainWindowFromItself) {
    mode = 3;
    line->Timer1Timer();
    EXPECT_NE(Physical(), QRect(99, 49, 302, 202));
    mode = 4;
    // The cursor on the outline itself.
    screen.Windows.push_back(
        {static_cast<WindowId>(main->winId()), ScreenRect{400, 300, 160, 190}});
    screen.Windows.push_back({static_cast<WindowId>(line->winId()), ScreenRect{0, 0, 1280, 800}});
    line->Timer1Timer();
    EXPECT_EQ(Physical(), QRect(399, 299, 162, 192));
    // The outline has gone from under the cursor: it stays until the cursor moves.
    screen.Windows.pop_back();
    line->Timer1Timer();
    EXPECT_EQ(Physical(), QRect(399, 299, 162, 192));
    screen.Pointer = {151, 100};
    line->Timer1Timer();
    EXPECT_EQ(Physical(), QRect(99, 49, 302, 202));
}

TEST_F(OutlineFollowing, ClosingStopsTheTimerAndFreesTheWindow) {
    ASSERT_TRUE(line->Timer1->isActive());
    line->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(line.isNull());
}

}  // namespace
}  // namespace dravemo
