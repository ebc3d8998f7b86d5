// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "capture/web/WholePageRenderer.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "capture/WebPageSize.h"
#include "capture/web/PageScripts.h"
#include "capture/web/PageWait.h"
#include "capture/web/TWebBrowser.h"

namespace dravemo {

namespace {

// Time limits: a page that stops answering or presenting frames fails the capture.
constexpr int kScriptTimeoutMs = 10000;
constexpr int kFrameTimeoutMs = 30000;
// Attempts at a tile whose scroll position moved between its script and its frame.
constexpr int kTileAttempts = 3;
// The frame mark's colours, alternating from tile to tile, so that a frame showing a tile's
// colour can only be that tile's.
constexpr QRgb kMarkColours[2] = {qRgb(3, 250, 7), qRgb(250, 5, 246)};

// The page's drawing size, and where it is scrolled to.
std::optional<TPageSize> MeasurePage(PageWait& wait, QPoint& scroll) {
    const auto answer = wait.Run(page_scripts::Extents(), kScriptTimeoutMs);
    if (!answer || answer->typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = answer->toMap();
    const QVariantList position = map.value(QStringLiteral("scroll")).toList();
    scroll = QPoint(position.value(0).toInt(), position.value(1).toInt());
    auto extent = [](const QVariant& pair) {
        const QVariantList list = pair.toList();
        return TPageExtents::Extent{list.value(0).toInt(), list.value(1).toInt()};
    };
    TPageExtents extents;
    extents.Body = extent(map.value(QStringLiteral("body")));
    extents.Root = extent(map.value(QStringLiteral("root")));
    for (const QVariant& frame : map.value(QStringLiteral("frames")).toList()) {
        extents.Frames.push_back(extent(frame));
    }
    return PageSize(extents);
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

// Whether the page's window has this inner size, in CSS pixels.
bool ViewportIs(PageWait& wait, const QSize& size) {
    const auto inner = wait.Run(page_scripts::ViewportSize(), kScriptTimeoutMs);
    const QVariantList list = inner ? inner->toList() : QVariantList();
    return list.size() == 2 && list[0].toInt() == size.width() && list[1].toInt() == size.height();
}

// Whether two colours are the same within the rounding of the engine's colour handling.
bool SameColour(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
           std::abs(qBlue(a) - qBlue(b)) <= 2;
}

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

bool WholePageRenderer::Render(TBitmap& bitmap) {
    if (!FBrowser.HasDocument()) return false;
    try {
        PageWait wait(FBrowser.Page());
        QPoint scroll;
        const std::optional<TPageSize> size = MeasurePage(wait, scroll);
        if (!size) return false;
        const bool drawn = DrawPage(wait, *size, bitmap);
        // Scrolled back once the page is laid out in its own view again.
        wait.Until(
            [&] {
                if (!ViewportIs(wait, FBrowser.size())) return false;
                const auto reached =
                    wait.Run(page_scripts::ScrollTo(scroll.x(), scroll.y()), kScriptTimeoutMs);
                return reached.has_value();
            },
            kScriptTimeoutMs, 20);
        return drawn;
    } catch (const std::exception&) {
        return false;
    }
}

bool WholePageRenderer::DrawPage(PageWait& wait, const TPageSize& size, TBitmap& bitmap) {
    if (size.Width > kWidestPage) return false;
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
    if (!wait.Until([&] { return ViewportIs(wait, QSize(size.Width, tileHeight)); },
                    kFrameTimeoutMs, 20)) {
        return false;
    }
    // Undone before the page goes back to its own view, whatever happens.
    struct Restore {
        PageWait& Wait;
        ~Restore() { Wait.Run(page_scripts::Restore(), kScriptTimeoutMs); }
    } restore{wait};
    const auto prepared = wait.Run(page_scripts::Prepare(), kScriptTimeoutMs);
    if (!prepared || !prepared->toBool()) return false;

    // The drawing is in device pixels: the view's pixel ratio scales every CSS length.
    const qreal ratio = view->devicePixelRatioF();
    const QSize tileDevice(qRound(size.Width * ratio), qRound(tileHeight * ratio));
    TBitmap page;
    page.SetSizeForOverwrite(qRound(size.CaptureWidth * ratio), qRound(size.Height * ratio));
    // Rows no tile reaches (a page that got shorter at its new width) stay white.
    std::memset(page.Bits(), 0xff, static_cast<size_t>(page.Stride()) * page.Height());

    int tileIndex = 0;
    for (int y = 0; y < size.Height; y += tileHeight, ++tileIndex) {
        const QRgb mark = kMarkColours[tileIndex % 2];
        const QString colour =
            QStringLiteral("rgb(%1,%2,%3)").arg(qRed(mark)).arg(qGreen(mark)).arg(qBlue(mark));
        bool placed = false;
        for (int attempt = 0; attempt < kTileAttempts && !placed; ++attempt) {
            const auto reached =
                wait.Run(page_scripts::ShowTile(y, colour, tileIndex > 0), kScriptTimeoutMs);
            if (!reached || !reached->isValid()) return false;
            const int scrollY = reached->toInt();
            // The first frame that shows the tile's mark colour shows the tile.
            QImage frame;
            auto presented = [&] {
                const QImage corner = view->grab(QRect(size.Width - 1, 0, 1, 1)).toImage();
                if (corner.isNull() || !SameColour(corner.pixel(corner.width() - 1, 0), mark)) {
                    return false;
                }
                frame = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
                // At a fractional pixel ratio the engine may round the last pixel either way.
                return std::abs(frame.width() - tileDevice.width()) <= 1 &&
                       std::abs(frame.height() - tileDevice.height()) <= 1;
            };
            if (!wait.Until(presented, kFrameTimeoutMs)) return false;
            const auto now = wait.Run(page_scripts::ScrollPosition(), kScriptTimeoutMs);
            if (!now || now->toInt() != scrollY) continue;
            PlaceTile(frame, qRound(scrollY * ratio), page);
            placed = true;
        }
        if (!placed) return false;
    }
    bitmap = std::move(page);
    return true;
}

}  // namespace dravemo
