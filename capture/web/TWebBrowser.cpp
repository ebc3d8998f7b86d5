// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "capture/web/TWebBrowser.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace dravemo {

namespace {

// A page on which pop-ups and links to new windows open nothing.
class NoNewWindowsPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

}  // namespace

TWebBrowser::TWebBrowser(QWidget* parent)
    : QWebEngineView(parent),
      // No storage name: cookies and cache stay in memory and go with the browser.
      FProfile(std::make_unique<QWebEngineProfile>()),
      FPage(std::make_unique<NoNewWindowsPage>(FProfile.get())) {
    connect(FPage.get(), &QWebEnginePage::loadFinished, this, [this] { FHasDocument = true; });
    // A renderer that died took its document with it, until the next load.
    connect(FPage.get(), &QWebEnginePage::renderProcessTerminated, this,
            [this] { FHasDocument = false; });
    setPage(FPage.get());
}

TWebBrowser::~TWebBrowser() {
    // The view lets go of the page before the page and then its profile go.
    setPage(nullptr);
    FPage.reset();
}

void TWebBrowser::SetUserAgent(const QString& value) {
    FUserAgent = value;
    FProfile->setHttpUserAgent(value);
}

}  // namespace dravemo
