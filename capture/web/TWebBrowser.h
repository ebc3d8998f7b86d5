// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QWebEngineView>
#include <memory>

class QWebEngineProfile;
class QWebEnginePage;

namespace dravemo {

// The embedded browser of the web page window: a view over a private, memory-only page that
// opens no new windows and reports the user-agent string it is given.
class TWebBrowser : public QWebEngineView {
    Q_OBJECT
public:
    explicit TWebBrowser(QWidget* parent = nullptr);
    ~TWebBrowser() override;

    QString UserAgent() const { return FUserAgent; }
    // Reports `value` to every site from the next request on.
    void SetUserAgent(const QString& value);
    // The browser's page; it stays this browser's while it is drawn in another view.
    QWebEnginePage& Page() const { return *FPage; }
    // Whether a document is shown: a load has finished and its renderer has not died since.
    bool HasDocument() const { return FHasDocument; }
    // The next of this browser's frame mark numbers: the whole-page drawing numbers the marks
    // of all its captures in one sequence, so that a frame left from an earlier attempt or an
    // earlier capture never shows the mark of the current one.
    quint32 TakeMarkNumber() { return FMarkNumbers++; }

private:
    QString FUserAgent;
    // The page goes before the profile it was made with.
    std::unique_ptr<QWebEngineProfile> FProfile;
    std::unique_ptr<QWebEnginePage> FPage;
    bool FHasDocument = false;
    quint32 FMarkNumbers = 0;
};

}  // namespace dravemo
