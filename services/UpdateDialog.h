// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QString>
#include <functional>

class QWidget;

namespace dravemo {

class Desktop;
class MessageBoxes;

// What the update dialog needs from the program around it.
struct TUpdateDialogContext {
    Desktop& Shell;
    // The owner window (the main window); the dialog is centred on the screen either way.
    QWidget* Owner = nullptr;
    // True while the main window has not been shown since a hidden start: a dialog that stays
    // on top then gets a taskbar entry of its own instead of hiding behind the absent owner.
    std::function<bool()> OwnerHiddenSinceStart;
    // The dialog's caption: the translated application title.
    std::function<QString()> Title;
    QIcon Icon;
    // Design pixels taken off the extra space below the buttons.
    int LayoutOffset = 0;
    // Sends the "hold" request in the background (the user ticked the check box).
    std::function<void()> SendHold;
    // Where the user is told that an offered address was not opened (titled with Title).
    MessageBoxes* Boxes = nullptr;
};

// Shows the modal update dialog for an announcement answer: the message and Yes and No in the
// current language, with the extra line the answer's "info" asks for (a check box for "hold",
// a link label for "note"). True when the user chose Yes. Runs on the user-interface thread.
bool UpdateDialog(const QString& response, const TUpdateDialogContext& context);

// Opens an address the announcement offers (the update, the note's link) when it is a web
// address (WebAddress); otherwise opens nothing and tells the user that the service answered
// an address that is not a web address. True when it was opened.
bool OpenOfferedAddress(const TUpdateDialogContext& context, const QString& address);

}  // namespace dravemo
