// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <signal.h>

#include <QGuiApplication>
#include <QScreen>

#include "capture/web/WholePageRenderer.h"
#include "tests/integration/web/WebFixture.h"

namespace dravemo::test {
namespace {

using WholePageCapture = WebFixture;

// Every band at its rows: near its top, middle and bottom, at the left, middle and right. The
// bitmap is in device pixels, `ratio` of them to a CSS pixel.
::testing::AssertionResult BandsInPlace(const TBitmap& bitmap, int height, int firstRow = 0,
                                        qreal ratio = 1) {
    if (bitmap.Height() < qRound(height * ratio)) {
        return ::testing::AssertionFailure() << "only " << bitmap.Height() << " rows";
    }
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

// Pages that move their own scroll position: smooth scrolling in their style, or a script that
// scrolls once more when the capture scrolls (that tile is then drawn again, and no frame of the
// first attempt may be taken for it). Scrolling back afterwards is instant too, and the page's
// style is as it was.
TEST_F(WholePageCapture, PagesThatScrollSmoothlyOrByThemselvesAreCapturedWhole) {
    auto w = Open();
    struct Case {
        const char* name;
        int height;
        std::string extraBody;
        const char* behaviour;
    };
    const std::vector<Case> cases = {
        {"smooth", 12000,
         "<style>html,body{scroll-behavior:smooth}</style>"
         "<script>document.body.style.setProperty('scroll-behavior','smooth','important');"
         "</script>",
         "smooth"},
        {"bounce", 9000,
         "<script>var armed = false, done = false;"
         "addEventListener('resize', function () { armed = true; });"
         "addEventListener('scroll', function () {"
         "  if (!armed || done || scrollY == 0) return;"
         "  done = true; document.body.dataset.bounced = scrollY;"
         "  scrollTo(0, scrollY + 100); });</script>",
         "auto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page =
            Write(std::string(c.name) + ".html", BandPages::Html(c.height, c.name, c.extraBody));
        ASSERT_TRUE(Load(*w, page, page));
        Js(*w, QStringLiteral("window.scrollTo({top: 1234, behavior: 'instant'})"));
        ASSERT_TRUE(Until(
            [&] { return Js(*w, QStringLiteral("Math.round(window.scrollY)")).toInt() == 1234; }));
        TBitmap bitmap;
        ASSERT_NO_THROW(w->CapturePage(bitmap));
        const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
        ASSERT_EQ(bitmap.Height(), qRound(c.height * ratio));
        EXPECT_TRUE(BandsInPlace(bitmap, c.height, 0, ratio));
        EXPECT_EQ(Js(*w, QStringLiteral("Math.round(window.scrollY)")).toInt(), 1234)
            << "back at once";
        for (const char* element : {"documentElement", "body"}) {
            EXPECT_EQ(Js(*w, QStringLiteral("getComputedStyle(document.%1).scrollBehavior")
                                 .arg(QLatin1String(element)))
                          .toString(),
                      QLatin1String(c.behaviour))
                << element;
        }
        if (std::string(c.name) == "bounce") {
            EXPECT_FALSE(
                Js(*w, QStringLiteral("document.body.dataset.bounced || ''")).toString().isEmpty())
                << "the page did scroll by itself during the capture";
        }
    }
}

// A script that adds bands, 250 pixels each in the band pages' colours, from band `from` on up to
// band `to`, one every `everyMs` milliseconds; with everyMs 0, all at once when the reader
// reaches the end of the page.
std::string GrowingBands(int from, int to, int everyMs) {
    std::string colours;
    for (uint32_t colour : BandPages::kColours) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "'#%06x',", static_cast<unsigned>(colour));
        colours += hex;
    }
    return "<script>(function () { var colours = [" + colours + "], n = " + std::to_string(from) +
           ", last = " + std::to_string(to) +
           ";"
           "function add() { var d = document.createElement('div'); d.className = 'band';"
           "  d.style.background = colours[n % 12]; document.body.appendChild(d); n++; }" +
           (everyMs > 0 ? "var t = setInterval(function () { if (n >= last) clearInterval(t); else "
                          "add(); }, " +
                              std::to_string(everyMs) + ");"
                        : "addEventListener('scroll', function () {"
                          "  var e = document.documentElement;"
                          "  if (n >= last || scrollY + innerHeight < e.scrollHeight - 1) return;"
                          "  while (n < last) add(); });") +
           "})();</script>";
}

// A page that grows while it loads, and one that grows when the capture reaches its end (content
// loaded as the reader gets there): the capture shows the page at the height it ends up with.
TEST_F(WholePageCapture, APageThatChangesItsHeightIsCapturedAtTheHeightItEndsWith) {
    auto w = Open();
    Write("held.txt", "x");
    const std::string loading =
        Write("loading.html", BandPages::Html(2000, "Loading",
                                              "<img style=\"display:none\" src=\"" +
                                                  server.LateUrl("held.txt", 2500) + "\">" +
                                                  GrowingBands(8, 24, 40)));
    bool started = false;
    QObject::connect(&w->WB->Page(), &QWebEnginePage::loadStarted, [&] { started = true; });
    w->Edit1->setText(QString::fromStdString(loading));
    w->Edit1KeyEnter();
    ASSERT_TRUE(Until([&] { return started; }));
    TBitmap bitmap;
    ASSERT_NO_THROW(w->CapturePage(bitmap)) << "asked for while the page loads";
    EXPECT_EQ(bitmap.Height(), 6000);
    EXPECT_TRUE(BandsInPlace(bitmap, 6000));

    const std::string lazy =
        Write("lazy.html", BandPages::Html(9000, "Lazy", GrowingBands(36, 44, 0)));
    ASSERT_TRUE(Load(*w, lazy, lazy));
    ASSERT_EQ(Js(*w, QStringLiteral("document.body.scrollHeight")).toInt(), 9000);
    ASSERT_NO_THROW(w->CapturePage(bitmap));
    EXPECT_EQ(Js(*w, QStringLiteral("document.body.scrollHeight")).toInt(), 11000)
        << "the page grew during the capture";
    EXPECT_EQ(bitmap.Height(), 11000);
    EXPECT_TRUE(BandsInPlace(bitmap, 11000));
}

// Every failure says that the page could not be captured and why, and leaves the bitmap as it
// was.
TEST_F(WholePageCapture, FailuresSayWhyAndLeaveTheBitmapAsItWas) {
    auto w = Open();
    TBitmap bitmap(7, 7);
    bitmap.SetPixelRGB(3, 3, 0xabcdef);
    auto capture = [&](const WholePageRenderer::Limits& limits,
                       const std::string& reason) -> ::testing::AssertionResult {
        try {
            WholePageRenderer(*w->WB, limits).Render(bitmap);
            return ::testing::AssertionFailure() << "captured";
        } catch (const std::exception& e) {
            const std::string message = e.what();
            if (message.rfind("The web page could not be captured.\r\r", 0) != 0 ||
                message.find(reason) == std::string::npos) {
                return ::testing::AssertionFailure() << "the message is: " << message;
            }
        }
        if (bitmap.Width() != 7 || bitmap.Height() != 7 || bitmap.PixelRGB(3, 3) != 0xabcdef) {
            return ::testing::AssertionFailure() << "the bitmap changed";
        }
        return ::testing::AssertionSuccess();
    };
    const WholePageRenderer::Limits standard;

    // A document without a body.
    const std::string svg = Write("picture.svg",
                                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50\" "
                                  "height=\"50\"><rect width=\"50\" height=\"50\"/></svg>");
    ASSERT_TRUE(Load(*w, svg, svg));
    EXPECT_TRUE(capture(standard, "no body")) << "no body";

    // A page wider than the engine paints.
    const std::string wide =
        Write("wide.html",
              "<html><body style=\"margin:0\"><div style=\"width:30000px;height:300px;"
              "background:#0a0\"></div></body></html>");
    ASSERT_TRUE(Load(*w, wide, wide));
    EXPECT_TRUE(capture(standard, "30025 pixels wide")) << "too wide";

    // A page that does not finish loading within the limit.
    Write("held.txt", "x");
    const std::string held = Write(
        "held.html",
        BandPages::Html(1000, "Held", "<img src=\"" + server.LateUrl("held.txt", 60000) + "\">"));
    w->Edit1->setText(QString::fromStdString(held));
    w->Edit1KeyEnter();
    ASSERT_TRUE(Until([&] { return w->windowTitle() == QStringLiteral("Held"); }));
    WholePageRenderer::Limits shortLoad;
    shortLoad.LoadMs = 1500;
    EXPECT_TRUE(capture(shortLoad, "still loading")) << "still loading";
    w->WB->stop();

    // A renderer that died.
    const std::string page = Write("bands.html", BandPages::Html(1000, "Bands"));
    ASSERT_TRUE(Load(*w, page, page));
    bool terminated = false;
    QObject::connect(&w->WB->Page(), &QWebEnginePage::renderProcessTerminated,
                     [&] { terminated = true; });
    ASSERT_EQ(::kill(static_cast<pid_t>(w->WB->Page().renderProcessPid()), SIGKILL), 0);
    ASSERT_TRUE(Until([&] { return terminated; }));
    EXPECT_TRUE(capture(standard, "renderer")) << "dead renderer";

    // A page whose scripts never return: it answers nothing.
    const std::string hung =
        Write("hung.html", BandPages::Html(1000, "Hung",
                                           "<script>setTimeout(function () { for (;;) {} }, "
                                           "300);</script>"));
    ASSERT_TRUE(Load(*w, hung, hung));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 600) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    WholePageRenderer::Limits shortAnswer;
    shortAnswer.ScriptMs = 2000;
    EXPECT_TRUE(capture(shortAnswer, "did not answer within 2 seconds")) << "hung page";
}

}  // namespace
}  // namespace dravemo::test
