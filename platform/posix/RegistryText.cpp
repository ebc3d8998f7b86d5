// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/posix/RegistryText.h"

#include <QByteArrayView>
#include <QList>
#include <QStringDecoder>

namespace dravemo {

namespace {

void ChopCarriageReturn(QString& line) {
    // Only one trailing CR is dropped, turning CR LF endings into plain lines; a CR elsewhere
    // stays in the text.
    if (line.endsWith(u'\r')) line.chop(1);
}

std::vector<RegistryTextLine> SplitDecoded(const QString& text) {
    std::vector<RegistryTextLine> lines;
    // A trailing LF yields a last empty line, and empty text yields one empty line; Parse skips
    // blank lines.
    for (QStringView part : QStringView(text).split(u'\n')) {
        RegistryTextLine line{part.toString(), {}};
        ChopCarriageReturn(line.Text);
        lines.push_back(std::move(line));
    }
    return lines;
}

// UTF-8 line by line, so that one bad byte spoils only its own line.
std::vector<RegistryTextLine> SplitUtf8(QByteArrayView bytes) {
    // Valid content is decoded in one piece; only invalid content is split and checked line by
    // line.
    if (bytes.isValidUtf8()) return SplitDecoded(QString::fromUtf8(bytes));
    std::vector<RegistryTextLine> lines;
    // `<=` lets the text after the last LF, or the empty piece after a trailing LF, become a line
    // too, as SplitDecoded does.
    for (qsizetype start = 0; start <= bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        QByteArrayView part = bytes.sliced(start, end - start);
        if (part.endsWith('\r')) part.chop(1);
        RegistryTextLine line{QString::fromUtf8(part), {}};
        // The Text still holds replacement characters, so a "[...]" shape stays visible to Parse.
        if (!part.isValidUtf8()) line.Undecoded = part.toByteArray();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::vector<RegistryTextLine> SplitRegistryText(const QByteArray& content) {
    const QByteArrayView bytes(content);
    // The two-byte UTF-16 marks are tested first; FF FE means little-endian. The mark is dropped
    // before decoding.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless);
        return SplitDecoded(decoder(bytes.sliced(2)));
    }
    // The UTF-8 mark is dropped, and the rest goes the same way as content without a mark.
    if (bytes.startsWith("\xEF\xBB\xBF")) return SplitUtf8(bytes.sliced(3));
    return SplitUtf8(bytes);
}

}  // namespace dravemo
