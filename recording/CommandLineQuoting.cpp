// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "recording/CommandLineQuoting.h"

namespace dravemo {

QString QuotedArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    qsizetype backslashes = 0;
    for (const QChar c : argument) {
        if (c == u'\\') {
            ++backslashes;
        } else {
            // Backslashes before a quote are doubled, and the quote itself is escaped.
            if (c == u'"') quoted.append(QString(backslashes + 1, u'\\'));
            backslashes = 0;
        }
        quoted.append(c);
    }
    // Backslashes before the closing quote are doubled so that it still closes.
    quoted.append(QString(backslashes, u'\\'));
    quoted.append(u'"');
    return quoted;
}

QString ArgumentText(const QString& argument) {
    const bool plain = !argument.isEmpty() && !argument.contains(u' ') &&
                       !argument.contains(u'\t') && !argument.contains(u'"');
    return plain ? argument : QuotedArgument(argument);
}

}  // namespace dravemo
