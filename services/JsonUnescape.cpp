// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "services/JsonUnescape.h"

namespace dravemo {

namespace {
int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}
}  // namespace

QString JsonUnescape(const QString& text) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++i >= n) break;  // a backslash at the very end
        switch (text[i].unicode()) {
            case u'"':
            case u'\'':
            case u'/':
            case u'\\':
                out += text[i];
                break;
            case u'b':
                out += QChar(8);
                break;
            case u'f':
                out += QChar(12);
                break;
            case u'n':
                out += QChar(10);
                break;
            case u'r':
                out += QChar(13);
                break;
            case u't':
                out += QChar(9);
                break;
            case u'u': {
                int unit = 0;
                bool valid = i + 4 < n;
                for (qsizetype k = 1; valid && k <= 4; ++k) {
                    const int digit = HexValue(text[i + k]);
                    valid = digit >= 0;
                    unit = unit * 16 + digit;
                }
                // A broken \u escape is dropped like any other unknown one: the text after it
                // is still decoded, so one bad answer field cannot spoil the rest.
                if (valid) {
                    out += QChar(static_cast<char16_t>(unit));
                    i += 4;
                }
                break;
            }
            default:
                break;  // unknown escape: both characters are dropped
        }
    }
    return out;
}

}  // namespace dravemo
