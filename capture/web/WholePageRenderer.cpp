// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "capture/web/WholePageRenderer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>

#include "capture/WebPageCaptureError.h"
#include "capture/WebPageSize.h"
#include "capture/web/PageScripts.h"
#include "capture/web/PageWait.h"
#include "capture/web/TWebBrowser.h"
#include "services/Translation.h"

namespace dravemo {

namespace {

// Attempts at a tile whose scroll position moved between its script and its frame.
constexpr int kTileAttempts = 3;

[[noreturn]] void Fail(const QString& reason) { throw WebPageCaptureError(reason); }

QString Seconds(int ms) { return QString::number((ms + 999) / 1000); }

// Why a wait on the page gave up, for the user; `timedOut` is the reason when time ran out.
QString WhyWaitEnded(PageWait::End end, const QString& timedOut) {
    switch (end) {
        case PageWait::End::RendererGone:
            return TranslateText(
                QStringLiteral("The page's renderer stopped. Reload the page and try again."));
        case PageWait::End::NewDocument:
            return TranslateText(
                QStringLiteral("Another page started loading during the capture."));
        case PageWait::End::PageGone:
            return TranslateText(
                QStringLiteral("The web page window was closed during the capture."));
        case PageWait::End::Interrupted:
            return TranslateText(QStringLiteral("The capture was interrupted."));
        case PageWait::End::Done:
        case PageWait::End::TimedOut:
            break;
    }
    return timedOut;
}

QString NotDrawnWithin(int ms) {
    return TranslateText(QStringLiteral("The page was not drawn within %1 seconds."))
        .arg(Seconds(ms));
}

QString PageChanged() {
    return TranslateText(QStringLiteral("The page changed while it was captured."));
}

// The colour of frame mark number `n`: 4096 colours 16 levels apart in each channel, far
// beyond the rounding of the engine's colour handling. A colour comes back only 4096 attempts
// later, long after every frame that showed it was replaced.
QRgb MarkColour(quint32 n) {
    n %= 4096;
    return qRgb(8 + 16 * int(n % 16), 8 + 16 * int(n / 16 % 16), 8 + 16 * int(n / 256));
}

// Whether two colours are the same within the rounding of the engine's colour handling.
bool SameColour(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
           std::abs(qBlue(a) - qBlue(b)) <= 2;
}

// The top right pixel of what the view shows now, if it shows anything.
std::optional<QRgb> Corner(QWebEngineView& view, int width) {
    const QImage corner = view.grab(QRect(width - 1, 0, 1, 1)).toImage();
    if (corner.isNull()) return std::nullopt;
    return corner.pixel(corner.width() - 1, 0);
}

TPageExtents::Extent ExtentOf(const QVariant& pair) {
    const QVariantList list = pair.toList();
    return {list.value(0).toInt(), list.value(1).toInt()};
}

// Moves the browser's page into another view for as long as it lives, then back.
class PageOnLoan {
public:
    PageOnLoan(TWebBrowser& owner, QWebEngineView& borrower)
        : FOwner(&owner), FPage(&owner.Page()) {
        borrower.setPage(FPage);
    }
    ~PageOnLoan() {
        if (FOwner && FPage) FOwner->setPage(FPage);
    }
    PageOnLoan(const PageOnLoan&) = delete;
    PageOnLoan& operator=(const PageOnLoan&) = delete;

private:
    QPointer<TWebBrowser> FOwner;
    QPointer<QWebEnginePage> FPage;
};

// Copies a tile's rows into the bitmap from row `top` on, within the bitmap.
void PlaceTile(const QImage& tile, int top, TBitmap& bitmap) {
    const int width = std::min(tile.width(), bitmap.Width());
    for (int row = 0; row < tile.height(); ++row) {
        const int y = top + row;
        if (y < 0 || y >= bitmap.Height()) continue;
        std::memcpy(bitmap.ScanLine(y), tile.constScanLine(row), static_cast<size_t>(width) * 4);
    }
}

}  // namespace

void WholePageRenderer::Render(TBitmap& bitmap) {
    QWebEnginePage& page = FBrowser.Page();
    WaitForLoad(page);
    if (!FBrowser.HasDocument()) Fail(WhyWaitEnded(PageWait::End::RendererGone, {}));
    PageWait wait(page);
    int scrollX = 0;
    int scrollY = 0;
    const TPageSize size = Measure(wait, scrollX, scrollY);
    if (size.Width > kWidestPage) {
        Fail(TranslateText(
                 QStringLiteral("The page is %1 pixels wide; at most %2 pixels can be drawn."))
                 .arg(size.Width)
                 .arg(kWidestPage));
    }
    // Scrolled back once the page is laid out in its own view again, whether drawn or not.
    struct ScrollBack {
        WholePageRenderer& Renderer;
        PageWait& Wait;
        int X;
        int Y;
        ~ScrollBack() {
            if (Renderer.FUnanswered) return;
            const int limit = Renderer.FLimits.ScriptMs;
            const QSize own = Renderer.FBrowser.size();
            Wait.Until(
                [&] {
                    const auto inner = Wait.Run(page_scripts::ViewportSize(), limit);
                    const QVariantList list = inner ? inner->toList() : QVariantList();
                    if (list.size() != 2 || QSize(list[0].toInt(), list[1].toInt()) != own) {
                        return false;
                    }
                    return Wait.Run(page_scripts::ScrollTo(X, Y), limit).has_value();
                },
                limit, 20);
        }
    };
    TBitmap drawn;
    {
        ScrollBack back{*this, wait, scrollX, scrollY};
        drawn = DrawPage(wait, size);
    }
    bitmap = std::move(drawn);
}

void WholePageRenderer::WaitForLoad(QWebEnginePage& page) const {
    const QString stillLoading = TranslateText(QStringLiteral("The page is still loading."));
    QElapsedTimer clock;
    clock.start();
    while (page.isLoading()) {
        const qint64 left = FLimits.LoadMs - clock.elapsed();
        if (left <= 0) Fail(stillLoading);
        PageWait wait(page);
        if (wait.Until([&] { return !page.isLoading(); }, static_cast<int>(left), 50)) return;
        // A redirection or another address: that load is waited for in turn.
        if (wait.LastEnd() != PageWait::End::NewDocument) {
            Fail(WhyWaitEnded(wait.LastEnd(), stillLoading));
        }
    }
}

QVariant WholePageRenderer::Ask(PageWait& wait, const QString& script) {
    const auto answer = wait.Run(script, FLimits.ScriptMs);
    if (answer) return *answer;
    if (wait.LastEnd() == PageWait::End::TimedOut) FUnanswered = true;
    Fail(WhyWaitEnded(wait.LastEnd(),
                      TranslateText(QStringLiteral("The page did not answer within %1 seconds."))
                          .arg(Seconds(FLimits.ScriptMs))));
}

TPageSize WholePageRenderer::Measure(PageWait& wait, int& scrollX, int& scrollY) {
    const QVariant answer = Ask(wait, page_scripts::Extents());
    if (answer.typeId() != QMetaType::QVariantMap) {
        Fail(TranslateText(QStringLiteral(
            "The document has no body to draw; it may be a picture or another kind of file.")));
    }
    const QVariantMap map = answer.toMap();
    const QVariantList position = map.value(QStringLiteral("scroll")).toList();
    scrollX = position.value(0).toInt();
    scrollY = position.value(1).toInt();
    TPageExtents extents;
    extents.Body = ExtentOf(map.value(QStringLiteral("body")));
    extents.Root = ExtentOf(map.value(QStringLiteral("root")));
    for (const QVariant& frame : map.value(QStringLiteral("frames")).toList()) {
        extents.Frames.push_back(ExtentOf(frame));
    }
    return PageSize(extents);
}

TBitmap WholePageRenderer::DrawPage(PageWait& wait, const TPageSize& size) {
    const int tileHeight =
        std::min(size.Height, std::clamp(kTilePixels / size.Width, 256, kTileHeight));
    // A window that is never shown, holding a view of the page at full width.
    QWidget host(nullptr, Qt::Window | Qt::FramelessWindowHint);
    host.setAttribute(Qt::WA_DontShowOnScreen);
    auto* view = new QWebEngineView(&host);
    view->setGeometry(0, 0, size.Width, tileHeight);
    host.resize(size.Width, tileHeight);
    PageOnLoan loan(FBrowser, *view);
    host.show();

    // The layout uses the new size before anything is scrolled or measured.
    const QSize tile(size.Width, tileHeight);
    const bool laidOut = wait.Until(
        [&] {
            const auto inner = wait.Run(page_scripts::ViewportSize(), FLimits.ScriptMs);
            const QVariantList list = inner ? inner->toList() : QVariantList();
            return list.size() == 2 && QSize(list[0].toInt(), list[1].toInt()) == tile;
        },
        FLimits.FrameMs, 20);
    if (!laidOut) Fail(WhyWaitEnded(wait.LastEnd(), NotDrawnWithin(FLimits.FrameMs)));
    // Undone before the page goes back to its own view, whatever happens.
    struct Restore {
        WholePageRenderer& Renderer;
        PageWait& Wait;
        ~Restore() {
            if (!Renderer.FUnanswered) {
                Wait.Run(page_scripts::Restore(), Renderer.FLimits.ScriptMs);
            }
        }
    } restore{*this, wait};
    if (!Ask(wait, page_scripts::Prepare()).toBool()) Fail(PageChanged());

    // Measured again as laid out at this width; drawn again while the height changes.
    int scrollX = 0;
    int scrollY = 0;
    int height = Measure(wait, scrollX, scrollY).Height;
    for (int drawing = 1;; ++drawing) {
        TBitmap page = DrawTiles(wait, *view, size, tileHeight, height);
        const int now = Measure(wait, scrollX, scrollY).Height;
        if (now == height || drawing == kDrawings) return page;
        height = now;
    }
}

TBitmap WholePageRenderer::DrawTiles(PageWait& wait, QWebEngineView& view, const TPageSize& size,
                                     int tileHeight, int height) {
    // The drawing is in device pixels: the view's pixel ratio scales every CSS length.
    const qreal ratio = view.devicePixelRatioF();
    const QSize tileDevice(qRound(size.Width * ratio), qRound(tileHeight * ratio));
    TBitmap page;
    const int pageWidth = qRound(size.CaptureWidth * ratio);
    const int pageHeight = qRound(height * ratio);
    try {
        page.SetSizeForOverwrite(pageWidth, pageHeight);
    } catch (const std::bad_alloc&) {
        Fail(TranslateText(
                 QStringLiteral("The page is too large to hold in memory: %1 x %2 pixels."))
                 .arg(pageWidth)
                 .arg(pageHeight));
    }
    // Rows no tile reaches (a page that got shorter meanwhile) stay white.
    std::memset(page.Bits(), 0xff, static_cast<size_t>(page.Stride()) * page.Height());

    int tileIndex = 0;
    for (int y = 0; y < height; y += tileHeight, ++tileIndex) {
        bool placed = false;
        for (int attempt = 0; attempt < kTileAttempts && !placed; ++attempt) {
            // Only a frame drawn after this script can show this colour: a frame of an earlier
            // attempt, scrolled elsewhere, is never taken for this one.
            const QRgb mark = NewMark(view, size.Width);
            const QString colour =
                QStringLiteral("rgb(%1,%2,%3)").arg(qRed(mark)).arg(qGreen(mark)).arg(qBlue(mark));
            const QVariant reached = Ask(wait, page_scripts::ShowTile(y, colour, tileIndex > 0));
            if (!reached.isValid()) Fail(PageChanged());
            const int scrollY = reached.toInt();
            QImage frame;
            auto presented = [&] {
                const auto corner = Corner(view, size.Width);
                if (!corner || !SameColour(*corner, mark)) return false;
                frame = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
                // At a fractional pixel ratio the engine may round the last pixel either way.
                return std::abs(frame.width() - tileDevice.width()) <= 1 &&
                       std::abs(frame.height() - tileDevice.height()) <= 1;
            };
            if (!wait.Until(presented, FLimits.FrameMs)) {
                Fail(WhyWaitEnded(wait.LastEnd(), NotDrawnWithin(FLimits.FrameMs)));
            }
            // The page scrolled by itself meanwhile: the frame may show other rows.
            if (Ask(wait, page_scripts::ScrollPosition()).toInt() != scrollY) continue;
            PlaceTile(frame, qRound(scrollY * ratio), page);
            placed = true;
        }
        if (!placed) Fail(TranslateText(QStringLiteral("The page kept scrolling by itself.")));
    }
    return page;
}

QRgb WholePageRenderer::NewMark(QWebEngineView& view, int width) {
    const std::optional<QRgb> shown = Corner(view, width);
    for (;;) {
        const QRgb colour = MarkColour(FBrowser.TakeMarkNumber());
        if (!shown || !SameColour(colour, *shown)) return colour;
    }
}

}  // namespace dravemo
