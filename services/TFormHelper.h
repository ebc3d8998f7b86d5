// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace dravemo {

class Desktop;

// Click handlers shared by the program's windows.
class TFormHelper {
public:
    // Opens the address a control carries as its hint (tool tip) with the shell, when it is a
    // web address; false, with nothing opened, when it is not (the hint may come from a server).
    static bool OpenURL(Desktop& shell, const QWidget* sender);
};

}  // namespace dravemo
