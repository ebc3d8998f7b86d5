// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/qt/QtMessageBoxes.h"

#include <QMessageBox>

namespace dravemo {

int QtMessageBoxes::Show(const QString& title, const QString& text, uint32_t flags) {
    QMessageBox box;
    box.setWindowTitle(title);
    // Message texts break lines with CR, CR LF or LF; Qt knows only LF.
    QString shown = text;
    // CR LF is replaced first, so "a\r\nb" becomes "a\nb" rather than "a\n\nb".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    box.setText(shown);
    // Plain text shows markup-like characters literally.
    box.setTextFormat(Qt::PlainText);
    // When several icon bits are set, error wins over question, and question over information.
    if (flags & mb::ICONERROR) {
        box.setIcon(QMessageBox::Critical);
    } else if (flags & mb::ICONQUESTION) {
        box.setIcon(QMessageBox::Question);
    } else if (flags & mb::ICONINFORMATION) {
        box.setIcon(QMessageBox::Information);
    }
    // The low four bits choose the buttons; anything other than YESNO gets a single OK.
    const bool yesNo = (flags & 0xF) == mb::YESNO;
    if (yesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // DEFBUTTON2 makes No the default button; otherwise it is Yes.
        box.setDefaultButton((flags & mb::DEFBUTTON2) ? QMessageBox::No : QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    if (flags & mb::TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (flags & mb::SETFOREGROUND) {
        // The box is shown before exec so that raise and activateWindow act on a visible window.
        box.show();
        box.raise();
        box.activateWindow();
    }
    const int answer = box.exec();
    // Closing the box without choosing Yes counts as IDNO.
    if (yesNo) return answer == QMessageBox::Yes ? mb::IDYES : mb::IDNO;
    return mb::IDOK;
}

}  // namespace dravemo
