// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <signal.h>

#include <QGuiApplication>
#include <QScreen>

#include "tests/integration/web/WebFixture.h"

namespace dravemo::test {
namespace {

using WholePageCapture = WebFixture;

// Every band at its rows: near its top, middle and bottom, at the left, middle and right. The
// bitmap is in device pixels, `ratio` of them to a CSS pixel.
::testing::AssertionResult BandsInPlace(const TBitmap& bitmap, int height, int firstRow = 0,
                                        qreal ratio = 1) {
    for (int top = 0; top < height; top += BandPages::kBand) {
        for (int y : {top + 2, top + BandPages::kBand / 2, top + BandPages::kBand - 3}) {
            if (y < firstRow) continue;
            for (int x : {1, bitmap.Width() / 2, bitmap.Width() - 2}) {
                const uint32_t got = bitmap.PixelRGB(x, qRound(y * ratio));
                if (got != BandPages::ColourAt(y)) {
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") is " << std::hex << got
                           << " instead of " << BandPages::ColourAt(y);
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(WholePageCapture, TallPagesAreCapturedWholeWithEveryBandInPlace) {
    auto w = Open();
    // Taller than the engine paints at once: drawn in tiles.
    for (int height : {3000, 20000}) {
        SCOPED_TRACE(height);
        const std::string page = Write("bands.html", BandPages::Html(height, "Bands"));
        ASSERT_TRUE(
            Load(*w, page + "?" + std::to_string(height), page + "?" + std::to_string(height)));
        Js(*w, QStringLiteral("window.scrollTo(0, 1234)"));
        const int bodyWidth = Js(*w, QStringLiteral("document.body.scrollWidth")).toInt();
        ASSERT_GT(bodyWidth, 100);

        TBitmap bitmap;
        w->CapturePage(bitmap);
        // Physical pixels, also at a fractional scale factor.
        const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
        EXPECT_EQ(bitmap.Width(), qRound((bodyWidth + 6) * ratio));
        ASSERT_EQ(bitmap.Height(), qRound(height * ratio));
        EXPECT_TRUE(BandsInPlace(bitmap, height, 0, ratio));
        // The window shows the page as before.
        EXPECT_EQ(w->WB->page(), &w->WB->Page());
        EXPECT_EQ(Js(*w, QStringLiteral("Math.round(window.scrollY)")).toInt(), 1234);
        EXPECT_EQ(Js(*w, QStringLiteral("document.querySelectorAll('dravemo-frame-mark, style')"
                                        ".length"))
                      .toInt(),
                  1)
            << "only the page's own style is left";
    }
}

TEST_F(WholePageCapture, FixedElementsAppearOnce) {
    auto w = Open();
    const std::string page = Write(
        "fixed.html", BandPages::Html(9000, "Fixed",
                                      "<div id=\"bar\" style=\"position:fixed;top:0;left:0;right:0;"
                                      "height:40px;background:#000\"></div>"));
    ASSERT_TRUE(Load(*w, page, page));
    TBitmap bitmap;
    w->CapturePage(bitmap);
    ASSERT_EQ(bitmap.Height(), 9000);
    for (int y : {0, 39}) EXPECT_EQ(bitmap.PixelRGB(bitmap.Width() / 2, y), 0u) << y;
    EXPECT_TRUE(BandsInPlace(bitmap, 9000, 40)) << "no bar at the top of later tiles";
    EXPECT_EQ(Js(*w, QStringLiteral("getComputedStyle(document.getElementById('bar')).visibility"))
                  .toString(),
              QStringLiteral("visible"));
}

TEST_F(WholePageCapture, AFrameFromAnotherOriginEndsTheFrameStep) {
    auto w = Open();
    Write("frame2500.html", BandPages::Html(2500, "f1"));
    Write("frame9000.html", BandPages::Html(9000, "f2"));
    Write("frame6000.html", BandPages::Html(6000, "f3"));
    const std::string page =
        Write("frames.html",
              BandPages::Html(1000, "Frames",
                              "<iframe src=\"frame2500.html\" height=\"100\"></iframe>"
                              "<iframe src=\"" +
                                  server.Url("frame9000.html", "localhost") +
                                  "\" height=\"100\"></iframe>"
                                  "<iframe src=\"frame6000.html\" height=\"100\"></iframe>"));
    ASSERT_TRUE(Load(*w, page, page));
    ASSERT_EQ(Js(*w, QStringLiteral("window.frames.length")).toInt(), 3);
    TBitmap bitmap;
    w->CapturePage(bitmap);
    // The same-origin frame before the foreign one counts; the one after it does not.
    EXPECT_EQ(bitmap.Height(), 2500);
    EXPECT_TRUE(BandsInPlace(bitmap, 1000));
}

TEST_F(WholePageCapture, FailuresLeaveTheBitmapAsItWas) {
    auto w = Open();
    TBitmap bitmap(7, 7);
    bitmap.SetPixelRGB(3, 3, 0xabcdef);
    auto untouched = [&] {
        return bitmap.Width() == 7 && bitmap.Height() == 7 && bitmap.PixelRGB(3, 3) == 0xabcdef;
    };

    // A document without a body.
    const std::string svg = Write("picture.svg",
                                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50\" "
                                  "height=\"50\"><rect width=\"50\" height=\"50\"/></svg>");
    ASSERT_TRUE(Load(*w, svg, svg));
    w->CapturePage(bitmap);
    EXPECT_TRUE(untouched()) << "no body";

    // A page wider than the engine paints.
    const std::string wide =
        Write("wide.html",
              "<html><body style=\"margin:0\"><div style=\"width:30000px;height:300px;"
              "background:#0a0\"></div></body></html>");
    ASSERT_TRUE(Load(*w, wide, wide));
    w->CapturePage(bitmap);
    EXPECT_TRUE(untouched()) << "too wide";

    // A renderer that died.
    const std::string page = Write("bands.html", BandPages::Html(1000, "Bands"));
    ASSERT_TRUE(Load(*w, page, page));
    bool terminated = false;
    QObject::connect(&w->WB->Page(), &QWebEnginePage::renderProcessTerminated,
                     [&] { terminated = true; });
    ASSERT_EQ(::kill(static_cast<pid_t>(w->WB->Page().renderProcessPid()), SIGKILL), 0);
    ASSERT_TRUE(Until([&] { return terminated; }));
    w->CapturePage(bitmap);
    EXPECT_TRUE(untouched()) << "dead renderer";
}

}  // namespace
}  // namespace dravemo::test
