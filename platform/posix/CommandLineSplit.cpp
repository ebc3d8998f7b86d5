// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/posix/CommandLineSplit.h"

namespace dravemo {

QStringList SplitCommandLine(const QString& commandLine) {
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool inQuotes = false;
    const qsizetype n = commandLine.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = commandLine[i];
        // Spaces and tabs inside quotes stay part of the argument.
        if ((c == u' ' || c == u'\t') && !inQuotes) {
            if (inArgument) arguments.push_back(std::exchange(current, QString()));
            inArgument = false;
            ++i;
            continue;
        }
        // Any other character starts an argument, a quote included, so "" alone gives one empty
        // argument.
        inArgument = true;
        if (c == u'\\') {
            qsizetype backslashes = 0;
            while (i < n && commandLine[i] == u'\\') {
                ++backslashes;
                ++i;
            }
            // Example: three backslashes and a quote give one backslash and a literal quote. Two
            // backslashes and a quote give one backslash and toggle quoting.
            if (i < n && commandLine[i] == u'"') {
                current.append(QString(backslashes / 2, u'\\'));
                if (backslashes % 2 == 1)
                    current.append(u'"');
                else
                    inQuotes = !inQuotes;
                ++i;
            } else {
                // Backslashes not followed by a quote are copied unchanged, so a\\b keeps both.
                current.append(QString(backslashes, u'\\'));
            }
            continue;
        }
        if (c == u'"')
            inQuotes = !inQuotes;
        else
            current.append(c);
        ++i;
    }
    // An argument still open at the end is kept, even inside an unclosed quote.
    if (inArgument) arguments.push_back(current);
    return arguments;
}

}  // namespace dravemo
