// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QWidget;

namespace dravemo {

class WindowManager;

// The thin progress bar along the bottom of the screen while an upload runs: translucent,
// always on top, without an entry in the taskbar or the pager. It takes the keyboard while it
// shows, so that Esc, like a click on it, cancels the upload. It sits directly above a panel
// at the bottom of the screen and at the very bottom otherwise.
class TProgressForm {
public:
    // Builds and shows the bar with `text` centred over it; `cancel` is called on the
    // user-interface thread when the user presses Esc on it or clicks it.
    TProgressForm(const QString& text, WindowManager& wm, std::function<void()> cancel);
    ~TProgressForm();
    TProgressForm(const TProgressForm&) = delete;
    TProgressForm& operator=(const TProgressForm&) = delete;

    // On the user-interface thread: the bar's maximum becomes `total`, its position `sent`.
    void SetProgress(size_t sent, size_t total);
    QWidget* Form() const { return FForm.get(); }
    QProgressBar* Gauge() const { return FGauge; }

private:
    std::unique_ptr<QWidget> FForm;
    QProgressBar* FGauge = nullptr;
    QLabel* FLabel = nullptr;
};

// Where the bar goes on a screen whose work area (the screen less the desktop's panels) is
// `workArea`: full width, 30 pixels high, at the bottom, above a bottom panel.
QRect ProgressFormGeometry(const QRect& screen, const QRect& workArea);

}  // namespace dravemo
