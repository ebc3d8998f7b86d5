// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QCloseEvent>
#include <QWidget>

#include "capture/WebPageCaptureError.h"
#include "capture/WebPageWindow.h"

namespace dravemo::test {

// A web page window without a browser: its page is a 3 x 2 picture of one colour, or with
// PageColour 0 a page that cannot be captured, for kFailure.
class FakeWebPageWindow : public QWidget, public WebPageWindow {
public:
    static constexpr const char* kFailure = "The page is too wide.";

    explicit FakeWebPageWindow(WebPageWindowHooks hooks) : FHooks(std::move(hooks)) {}
    QWidget* Window() override { return this; }
    void CapturePage(TBitmap& bitmap) override {
        ++Captures;
        if (PageColour == 0) throw WebPageCaptureError(QString::fromLatin1(kFailure));
        bitmap.SetSize(3, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) bitmap.SetPixelRGB(x, y, PageColour);
    }
    uint32_t PageColour = 0x123456;
    int Captures = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (FHooks.Closing) FHooks.Closing();
        event->accept();
    }

private:
    WebPageWindowHooks FHooks;
};

}  // namespace dravemo::test
