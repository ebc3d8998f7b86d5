// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "services/TextBetween.h"

namespace dravemo {

namespace {

// Upper-cases a to z only, so that positions and every other character stay as they are.
QString AsciiUpper(const QString& text) {
    QString upper = text;
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - (u'a' - u'A'));
    return upper;
}

bool IsBlank(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > u' ') return false;
    return true;
}

}  // namespace

QString TextBetween(const QString& source, const QString& startMarker, const QString& endMarker,
                    bool includeMarkers) {
    QString haystack = AsciiUpper(source);
    const QString start = AsciiUpper(startMarker);
    const QString end = AsciiUpper(endMarker);
    if (end == u"\"" || end == u"'") {
        // Same length, so positions in the copy are positions in the source.
        haystack.replace(QStringLiteral("\\") + end, QStringLiteral("\\\\"));
    }

    qsizetype begin = 0;
    if (!start.isEmpty()) {
        const qsizetype found = haystack.indexOf(start);
        if (found < 0) return {};
        begin = found + start.size();
    }
    qsizetype stop = source.size();
    if (!end.isEmpty()) {
        stop = haystack.indexOf(end, begin);
        if (stop < 0) return {};
    }
    const QString value = source.mid(begin, stop - begin);
    if (includeMarkers && !IsBlank(value)) return startMarker + value + endMarker;
    return value;
}

}  // namespace dravemo
