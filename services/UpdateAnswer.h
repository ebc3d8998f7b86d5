// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace dravemo {

// The fields of the announcement service's answer that the program uses. They are found by
// text search, not parsed as JSON: the server writes them compactly ("update":"…"), and the
// "info" object holds no "}" of its own.
struct TUpdateAnswer {
    // The address to open when the user accepts; empty: no update, no dialog.
    QString Update;
    // Inside "info": "hold" (a check box), "note" (a link label), other (space only), empty.
    QString Style;
    // The caption of the check box or the label.
    QString Text;
    // "stayontop" anywhere in it keeps the dialog on top.
    QString Flag;
    // The address the note label opens.
    QString Url;

    static TUpdateAnswer Parse(const QString& response);
};

}  // namespace dravemo
