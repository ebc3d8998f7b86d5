// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "capture/web/TFrmIExplorer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>

#include "capture/web/TWebBrowser.h"
#include "capture/web/WholePageRenderer.h"
#include "services/TranslateComponent.h"
#include "services/Translation.h"

namespace dravemo {

// Given to the browser's profile in FormCreate before the first page loads, so every request from
// this window, the starting blank page included, reports this string.
const QString TFrmIExplorer::kUserAgent = QStringLiteral(
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/128.0.0.0 Safari/537.36 Edg/128.0.0.0");
// FormCreate writes kEmulationValue under this key, as a value named after the executable's file
// name alone, not its full path.
const QString TFrmIExplorer::kEmulationKey = QStringLiteral(
    "Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION");

namespace {

// Loaded at start; a loaded document at this address shows kAddressPrompt in the address box
// instead, and a title equal to it gives the program's title as the caption.
const QString kBlank = QStringLiteral("about:blank");
// The address box's starting text, put back each time the blank page finishes loading.
const QString kAddressPrompt = QStringLiteral("https://");

// The program's title, as the caption of a window without a page title.
QString ApplicationTitle() { return TranslateText(QStringLiteral("Dravemo")); }

// The text without leading and trailing spaces and control characters.
QString TrimmedAddress(const QString& text) {
    // Every code unit up to 0x20 (space, tab, line breaks, other control characters) is trimmed,
    // but no other Unicode space. Example: "  \texample.org\n" has 15 units; first stops at 3,
    // last at 14, giving "example.org". Text of blanks only ends with first equal to last and
    // gives an empty string.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 0x20) ++first;
    while (last > first && text[last - 1].unicode() <= 0x20) --last;
    return text.mid(first, last - first);
}

// The panel belongs to its parent, which deletes it; it has no layout or size of its own.
QWidget* Bar(QWidget* parent, const char* name) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromUtf8(name));
    return panel;
}

}  // namespace

TFrmIExplorer::TFrmIExplorer(Registry& registry, WebPageWindowHooks hooks)
    : QWidget(nullptr, Qt::Window), FHooks(std::move(hooks)) {
    setObjectName(QStringLiteral("FrmIExplorer"));
    // Controls come first: FormCreate translates them and loads the first page into WB.
    CreateControls();
    FormCreate(registry);
    // Filtering the whole application lets Alt+D reach eventFilter from any widget of the program,
    // not only this window's.
    qApp->installEventFilter(this);
}

// Removed so the application never calls the filter of a destroyed window.
TFrmIExplorer::~TFrmIExplorer() { qApp->removeEventFilter(this); }

void TFrmIExplorer::CreateControls() {
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Noto Sans CJK KR")});
    font.setPixelSize(11);
    setFont(font);
    resize(695, 572);

    Panel1 = Bar(this, "Panel1");
    Panel1->setFixedHeight(37);
    Panel2 = Bar(Panel1, "Panel2");
    // Wide enough for the two 25-pixel buttons placed at x 0 and 25.
    Panel2->setFixedWidth(57);
    // Buttons sit at fixed positions inside Panel2 and start disabled until the page's Back and
    // Forward actions report they can act.
    auto button = [this](const char* name, QStyle::StandardPixmap icon, int left) {
        auto* b = new QToolButton(Panel2);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoRaise(true);
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(16, 16));
        b->setGeometry(left, 0, 25, 37);
        b->setEnabled(false);
        return b;
    };
    BtnBack = button("BtnBack", QStyle::SP_ArrowBack, 0);
    BtnForward = button("BtnForward", QStyle::SP_ArrowForward, 25);
    Panel3 = Bar(Panel1, "Panel3");
    Edit1 = new QLineEdit(kAddressPrompt, Panel3);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedHeight(21);
    auto* addressRow = new QVBoxLayout(Panel3);
    // The 8-pixel top margin and the stretch below keep the 21-pixel box near the top of the
    // 37-pixel bar.
    addressRow->setContentsMargins(0, 8, 0, 0);
    addressRow->addWidget(Edit1);
    addressRow->addStretch();
    Panel4 = Bar(Panel1, "Panel4");
    Panel4->setFixedWidth(8);
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    bar->addWidget(Panel2);
    // Stretch factor 1: the address panel takes the width left after Panel2's 57 and Panel4's 8
    // pixels.
    bar->addWidget(Panel3, 1);
    bar->addWidget(Panel4);

    WB = new TWebBrowser(this);
    WB->setObjectName(QStringLiteral("WB"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Panel1);
    column->addWidget(WB, 1);

    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Edit1KeyEnter(); });
    connect(BtnBack, &QToolButton::clicked, this, [this] { BtnBackClick(); });
    connect(BtnForward, &QToolButton::clicked, this, [this] { BtnForwardClick(); });
    QWebEnginePage& page = WB->Page();
    // The page's own back and forward commands report their availability.
    QAction* back = page.action(QWebEnginePage::Back);
    QAction* forward = page.action(QWebEnginePage::Forward);
    // Each change of an action copies its enabled state, so the buttons follow the page's history.
    connect(back, &QAction::changed, this,
            [this, back] { BtnBack->setEnabled(back->isEnabled()); });
    connect(forward, &QAction::changed, this,
            [this, forward] { BtnForward->setEnabled(forward->isEnabled()); });
    // loadFinished also fires for a failed load, so the address box is updated even when the
    // engine shows its error page.
    connect(&page, &QWebEnginePage::loadFinished, this, [this] { WBDocumentComplete(); });
    connect(&page, &QWebEnginePage::titleChanged, this,
            [this](const QString& title) { WBTitleChange(title); });
}

void TFrmIExplorer::FormCreate(Registry& registry) {
    TranslateComponent(this);
    setWindowTitle(ApplicationTitle());
    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Example: on an available area at 0,0 of 1920x1040 the centre is (959,519); the 695x572
        // window's rect centre is (347,285), so it moves to (612,234).
        move(screen->availableGeometry().center() - rect().center());
    }
    try {
        registry.Write(kEmulationKey, QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                       RegValue::Dword(kEmulationValue));
    } catch (const std::exception&) {
        // Only a record for other programs: the browser works the same without it.
    }
    WB->SetUserAgent(kUserAgent);
    WB->setUrl(QUrl(kBlank));
}

void TFrmIExplorer::Edit1KeyEnter() {
    const QString address = TrimmedAddress(Edit1->text());
    if (address.isEmpty()) return;
    // Completed as a browser's address bar completes it: "example.org" and "127.0.0.1:8080/x"
    // become http addresses, a path a file address. A page that cannot be loaded shows the
    // engine's error page; an address that means nothing (the bare prompt) opens nothing.
    const QUrl url = QUrl::fromUserInput(address);
    if (url.isValid() && (!url.host().isEmpty() || url.isLocalFile() || !url.path().isEmpty())) {
        WB->setUrl(url);
    }
}

void TFrmIExplorer::BtnBackClick() { WB->back(); }

void TFrmIExplorer::BtnForwardClick() { WB->forward(); }

void TFrmIExplorer::WBDocumentComplete() {
    // Read after the load, so after a redirection the box shows the address reached rather than
    // the one typed.
    const QString location = WB->url().toString();
    Edit1->setText(location != kBlank ? location : kAddressPrompt);
}

void TFrmIExplorer::WBTitleChange(const QString& title) {
    setWindowTitle(title != kBlank ? title : ApplicationTitle());
}

void TFrmIExplorer::CapturePage(TBitmap& bitmap) {
    // A close asked for during the capture happens once nothing draws the page, however the
    // capture ended.
    struct Capturing {
        TFrmIExplorer& Window;
        // FCapturing is set on entry and cleared by the destructor, which runs both when Render
        // returns and when it throws.
        explicit Capturing(TFrmIExplorer& window) : Window(window) { Window.FCapturing = true; }
        ~Capturing() {
            Window.FCapturing = false;
            if (Window.FCloseAfterCapture) {
                // Deferred to the event loop, so closeEvent runs after FCapturing is false and
                // accepts the close.
                QTimer::singleShot(0, &Window, [window = &Window] { window->close(); });
            }
        }
    } capturing(*this);
    WholePageRenderer(*WB).Render(bitmap);
}

void TFrmIExplorer::closeEvent(QCloseEvent* event) {
    // While a capture draws the page the close is refused and remembered; Capturing closes the
    // window afterwards.
    if (FCapturing) {
        FCloseAfterCapture = true;
        event->ignore();
        return;
    }
    // FClosed keeps the Closing hook to one call however many accepted closes follow.
    if (!FClosed && FHooks.Closing) {
        FClosed = true;
        FHooks.Closing();
    }
    event->accept();
}

bool TFrmIExplorer::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_D && (key->modifiers() & Qt::AltModifier)) {
            // Taken here, wherever the focus is: nothing else in the program sees it.
            if (type == QEvent::ShortcutOverride) {
                // Accepting the override makes the key arrive as a KeyPress instead of firing any
                // shortcut bound to it.
                event->accept();
                return true;
            }
            // An auto-repeated press, or one while the window is hidden, is still swallowed but
            // moves no focus.
            if (!key->isAutoRepeat() && isVisible()) {
                activateWindow();
                raise();
                Edit1->setFocus(Qt::ShortcutFocusReason);
                Edit1->selectAll();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

std::unique_ptr<WebPageWindow> NewFrmIExplorer(Registry& registry,
                                               const WebPageWindowHooks& hooks) {
    // The hooks are copied into the constructor's by-value parameter, which is then moved into
    // FHooks.
    return std::make_unique<TFrmIExplorer>(registry, hooks);
}

}  // namespace dravemo
