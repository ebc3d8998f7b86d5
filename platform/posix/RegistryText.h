// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace dravemo {

// One line of a settings file as read. Bytes that are not valid UTF-8 make the whole line
// undecodable: its text then shows U+FFFD in their place (enough to see a "[section]" shape)
// and `Undecoded` holds the bytes, so that a rewrite puts the line back exactly as it was.
struct RegistryTextLine {
    QString Text;
    QByteArray Undecoded;  // empty for a line that decoded cleanly
};

// Splits the content of a settings file into lines without their LF or CR LF. A byte-order
// mark chooses UTF-16LE, UTF-16BE or UTF-8 (and is dropped); without one the text is UTF-8.
// In UTF-16 a lone surrogate or a trailing odd byte becomes U+FFFD: such a line cannot be
// written back in UTF-8 as it was.
std::vector<RegistryTextLine> SplitRegistryText(const QByteArray& content);

}  // namespace dravemo
