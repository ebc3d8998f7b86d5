// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "output/TProgressForm.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <limits>

#include "platform/WindowManager.h"
#include "services/DesignFont.h"
#include "services/Translation.h"

namespace dravemo {

namespace {
constexpr int kHeight = 30;
constexpr double kOpacity = 140.0 / 255.0;

// The bar's window: Esc or a mouse button on it asks for the upload to be cancelled.
class ProgressWindow : public QWidget {
public:
    explicit ProgressWindow(std::function<void()> cancel)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          FCancel(std::move(cancel)) {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            FCancel();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent*) override { FCancel(); }

private:
    std::function<void()> FCancel;
};

}  // namespace

QRect ProgressFormGeometry(const QRect& screen, const QRect& workArea) {
    QRect form(screen.left(), screen.top() + screen.height() - kHeight, screen.width(), kHeight);
    // A panel along the bottom edge: the work area ends above the screen's bottom while
    // reaching across the screen (panels at the top or a side leave the bottom alone).
    const int panel = screen.bottom() - workArea.bottom();
    if (panel > 0 && workArea.bottom() > screen.top() + screen.height() / 2)
        form.translate(0, -panel);
    return form;
}

TProgressForm::TProgressForm(const QString& text, WindowManager& wm, std::function<void()> cancel)
    : FForm(std::make_unique<ProgressWindow>(std::move(cancel))) {
    FForm->setObjectName(QStringLiteral("ProgressForm"));
    // The caption names the window for the window list and for assistive tools.
    FForm->setWindowTitle(text);
    FForm->setToolTip(
        TranslateText(QStringLiteral("클릭하거나 Esc 키를 누르면 업로드를 취소합니다.")));
    FForm->setWindowOpacity(kOpacity);
    QRect screen(0, 0, 1024, 768);
    QRect work = screen;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        screen = primary->geometry();
        work = primary->availableGeometry();
    }
    FForm->setGeometry(ProgressFormGeometry(screen, work));

    // The bar and the caption leave the mouse to the window, which cancels on a click.
    FGauge = new QProgressBar(FForm.get());
    FGauge->setAttribute(Qt::WA_TransparentForMouseEvents);
    FGauge->setObjectName(QStringLiteral("Gauge"));
    FGauge->setGeometry(0, 0, FForm->width(), FForm->height());
    FGauge->setTextVisible(false);
    FGauge->setRange(0, 100);
    FGauge->setValue(0);
    FGauge->setStyleSheet(
        QStringLiteral("QProgressBar { background-color: rgb(64, 0, 0); border: none; }"
                       "QProgressBar::chunk { background-color: rgb(255, 0, 0); }"));

    FLabel = new QLabel(text, FForm.get());
    FLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    FLabel->setObjectName(QStringLiteral("Caption"));
    FLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FLabel->setGeometry(0, 8, FForm->width(), FForm->height() - 8);
    QFont font = DesignFont();
    font.setPixelSize(12);
    FLabel->setFont(font);
    QPalette white = FLabel->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    FLabel->setPalette(white);
    // Off the taskbar like the floating windows: the request goes on the window before it maps.
    const auto id = static_cast<uintptr_t>(FForm->winId());
    wm.KeepOffTaskbar(id);
    FForm->show();
    // The keyboard comes to the bar, so that Esc reaches it.
    FForm->activateWindow();
    FForm->setFocus(Qt::ActiveWindowFocusReason);
    wm.RequestForeground(id);
}

TProgressForm::~TProgressForm() = default;

void TProgressForm::SetProgress(size_t sent, size_t total) {
    // The bar counts in int: very large bodies are shown in proportion.
    const size_t limit = static_cast<size_t>(std::numeric_limits<int>::max());
    const size_t scale = total > limit ? total / limit + 1 : 1;
    FGauge->setMaximum(static_cast<int>(total / scale));
    FGauge->setValue(static_cast<int>(std::min(sent, total) / scale));
}

}  // namespace dravemo
