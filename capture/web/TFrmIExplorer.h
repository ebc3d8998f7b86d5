// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include "capture/WebPageWindow.h"
#include "platform/Registry.h"

namespace dravemo {

class TWebBrowser;

// The web page window: a small browser in which the user opens the page that the web page
// mode captures whole. It is an independent top-level window, made when the mode is chosen
// and freed by its owner when it closes.
class TFrmIExplorer : public QWidget, public WebPageWindow {
    Q_OBJECT
public:
    // The identity the browser reports to sites.
    static const QString kUserAgent;
    // Where the browser's emulation value is kept in the user's registry.
    static const QString kEmulationKey;
    static constexpr int kEmulationValue = 11001;

    TFrmIExplorer(Registry& registry, WebPageWindowHooks hooks);
    ~TFrmIExplorer() override;

    // WebPageWindow
    QWidget* Window() override { return this; }
    void CapturePage(TBitmap& bitmap) override;

    // Handlers, public so that tests can drive them as the user would.
    void Edit1KeyEnter();
    void BtnBackClick();
    void BtnForwardClick();

    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel3 = nullptr;
    QWidget* Panel4 = nullptr;
    QToolButton* BtnBack = nullptr;
    QToolButton* BtnForward = nullptr;
    QLineEdit* Edit1 = nullptr;
    TWebBrowser* WB = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Alt+D anywhere in the program while this window exists.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void FormCreate(Registry& registry);
    void WBDocumentComplete();
    void WBTitleChange(const QString& title);

    WebPageWindowHooks FHooks;
    bool FCapturing = false;
    bool FCloseAfterCapture = false;
    bool FClosed = false;
};

// Makes a web page window over the user's registry (the factory the program hands to the main
// window).
std::unique_ptr<WebPageWindow> NewFrmIExplorer(Registry& registry, const WebPageWindowHooks& hooks);

}  // namespace dravemo
