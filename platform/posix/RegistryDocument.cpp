// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/posix/RegistryDocument.h"

#include <stdexcept>

#include "platform/posix/RegistryText.h"

namespace dravemo {

namespace {

// Matched case-insensitively by KeyOf; Write puts it in front of the key of each section it
// creates.
const QString kHivePrefix = QStringLiteral("HKEY_CURRENT_USER\\");

// Puts a backslash before each backslash and quote, which ReadQuoted undoes: a"b\c becomes
// a\"b\\c.
QString Escape(const QString& s) {
    QString out;
    out.reserve(s.size() + 2);
    for (QChar c : s) {
        if (c == u'\\' || c == u'"') out += u'\\';
        out += c;
    }
    return out;
}

// Reads a quoted text starting at `pos` (which holds the opening quote); on success moves
// `pos` past the closing quote.
std::optional<QString> ReadQuoted(const QString& line, qsizetype& pos) {
    if (pos >= line.size() || line[pos] != u'"') return std::nullopt;
    QString out;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const QChar c = line[i];
        // A backslash takes the next character as it is, so \" does not end the text.
        if (c == u'\\' && i + 1 < line.size()) {
            out += line[++i];
        } else if (c == u'"') {
            pos = i + 1;
            return out;
        } else {
            out += c;
        }
    }
    // No closing quote was found, so this is not a quoted text and `pos` is left unchanged.
    return std::nullopt;
}

void SkipSpaces(const QString& line, qsizetype& pos) {
    while (pos < line.size() && (line[pos] == u' ' || line[pos] == u'\t')) ++pos;
}

struct ParsedValue {
    QString Name;
    QString Data;                   // the text after '='
    std::optional<RegValue> Value;  // nullopt: a value of a kind kept raw
};

// Parses one "name"=data line; nullopt when the line is not a value line.
std::optional<ParsedValue> ParseValueLine(const QString& line) {
    qsizetype pos = 0;
    ParsedValue parsed;
    // '@' names the default value, whose Name stays empty; anything other than spaces and '='
    // after it rejects the line.
    if (line.startsWith(u'@')) {
        pos = 1;
    } else {
        auto name = ReadQuoted(line, pos);
        if (!name) return std::nullopt;
        parsed.Name = *name;
    }
    SkipSpaces(line, pos);
    if (pos >= line.size() || line[pos] != u'=') return std::nullopt;
    ++pos;
    SkipSpaces(line, pos);
    // Data keeps the whole right side, so that a kind this parser does not know can be written
    // back unchanged.
    const QString data = line.mid(pos).trimmed();
    parsed.Data = data;
    if (data.startsWith(u'"')) {
        qsizetype p = 0;
        auto text = ReadQuoted(data, p);
        // Anything after the closing quote rejects the line as a value line altogether: "a"="b" x
        // gives nullopt, not a raw value.
        if (!text || p != data.size()) return std::nullopt;
        parsed.Value = RegValue::String(*text);
    } else if (data.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
        // The "dword:" prefix is case-insensitive, and at most 8 hex digits fit 32 bits;
        // dword:ffffffff is stored as the int32 -1.
        const QString hex = data.mid(6).trimmed();
        bool ok = false;
        const uint number = hex.toUInt(&ok, 16);
        if (!ok || hex.isEmpty() || hex.size() > 8) return std::nullopt;
        parsed.Value = RegValue::Dword(static_cast<int32_t>(number));
    } else if (data.isEmpty()) {
        return std::nullopt;
    }
    return parsed;
}

bool IsHeader(const QString& line) {
    // Compared exactly after trimming, so a header in another letter case is refused.
    return line == QStringLiteral("REGEDIT4") ||
           line == QStringLiteral("Windows Registry Editor Version 5.00");
}

}  // namespace

QString RegistryDocument::KeyOf(const QString& header) {
    // A header outside HKEY_CURRENT_USER gives an empty key, which FindSection never matches.
    // "hkey_current_user\Software\X" gives "Software\X".
    if (!header.startsWith(kHivePrefix, Qt::CaseInsensitive)) return {};
    return header.mid(kHivePrefix.size());
}

std::optional<RegistryDocument> RegistryDocument::Parse(const QByteArray& content) {
    RegistryDocument doc;
    const std::vector<RegistryTextLine> lines = SplitRegistryText(content);
    bool seenHeader = false;
    Section* section = nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i].Text;
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) continue;
        // The first non-blank line must be a decoded header; otherwise the content is no registry
        // file. Blank content never gets here and parses to an empty document. The header itself
        // is not kept: Serialize always writes REGEDIT4.
        if (!seenHeader) {
            if (!lines[i].Undecoded.isEmpty() || !IsHeader(trimmed)) return std::nullopt;
            seenHeader = true;
            continue;
        }
        // The section test uses the untrimmed line start, so an indented "[x]" stays a plain line.
        if (line.startsWith(u'[') && trimmed.endsWith(u']')) {
            // A section whose name is not valid text is kept but matches no key.
            doc.FSections.push_back({trimmed.mid(1, trimmed.size() - 2), lines[i].Undecoded, {}});
            // Taken again after each push_back, since growing the vector may move the sections.
            section = &doc.FSections.back();
            continue;
        }
        // Join continuation lines (long hex data ends each part with a backslash).
        const size_t first = i;
        while (lines[i].Text.endsWith(u'\\') && i + 1 < lines.size()) ++i;
        // The loop above stops at the last line even when that line ends in a backslash.
        Line entry;
        bool decoded = true;
        for (size_t part = first; part <= i; ++part) {
            decoded = decoded && lines[part].Undecoded.isEmpty();
            // The parts are joined with CR LF, so Serialize writes them back as separate lines.
            if (part > first) entry.Raw += QStringLiteral("\r\n");
            entry.Raw += lines[part].Text;
        }
        QByteArray bytes;
        // The bytes are gathered only when some part failed to decode; the parts that did decode
        // are encoded back to UTF-8.
        for (size_t part = first; !decoded && part <= i; ++part) {
            if (part > first) bytes += "\r\n";
            bytes +=
                lines[part].Undecoded.isEmpty() ? lines[part].Text.toUtf8() : lines[part].Undecoded;
        }
        if (!decoded) {
            // Not text: kept as it was, and never taken for a value.
            entry.Undecoded = bytes;
        } else if (auto parsed = ParseValueLine(entry.Raw); parsed && parsed->Value) {
            entry.IsValue = true;
            entry.Name = parsed->Name;
            entry.Value = *parsed->Value;
        } else if (parsed) {
            // A value of another type: kept as read, but known by its name.
            entry.IsValue = true;
            entry.Name = parsed->Name;
            // Number 0, with the raw data as Text, so that Write can put the line back as read.
            entry.Value = RegValue{RegValue::Type::Other, 0, parsed->Data};
        }
        (section ? section->Lines : doc.FPreamble).push_back(std::move(entry));
    }
    return doc;
}

QByteArray RegistryDocument::Serialize() const {
    // Blank lines were dropped by Parse. Output always has REGEDIT4, then a blank line, the
    // preamble (with a blank line after it when there is one), and each section followed by a
    // blank line.
    QByteArray out = "REGEDIT4\r\n\r\n";
    const auto append = [&out](const Line& line) {
        // Undecoded bytes take precedence, so a line that is not valid text comes back byte for
        // byte.
        out += line.Undecoded.isEmpty() ? line.Raw.toUtf8() : line.Undecoded;
        out += "\r\n";
    };
    for (const Line& line : FPreamble) append(line);
    if (!FPreamble.empty()) out += "\r\n";
    for (const Section& section : FSections) {
        out += section.UndecodedHeader.isEmpty() ? ('[' + section.Header + u']').toUtf8()
                                                 : section.UndecodedHeader;
        out += "\r\n";
        for (const Line& line : section.Lines) append(line);
        out += "\r\n";
    }
    return out;
}

const RegistryDocument::Section* RegistryDocument::FindSection(const QString& key) const {
    for (const Section& section : FSections) {
        // A section whose header is not valid text matches no key.
        if (!section.UndecodedHeader.isEmpty()) continue;
        const QString k = KeyOf(section.Header);
        // Keys compare case-insensitively: "software\x" finds [HKEY_CURRENT_USER\Software\X]. Only
        // the first matching section is returned; a later section with the same key is never
        // looked at.
        if (!k.isEmpty() && k.compare(key, Qt::CaseInsensitive) == 0) return &section;
    }
    return nullptr;
}

RegistryDocument::Section* RegistryDocument::FindSection(const QString& key) {
    // The non-const form reuses the const search, so both forms find the same section.
    return const_cast<Section*>(std::as_const(*this).FindSection(key));
}

std::optional<RegValue> RegistryDocument::Read(const QString& key, const QString& name) const {
    const Section* section = FindSection(key);
    if (!section) return std::nullopt;
    // The last line of a name wins, as when the file is imported.
    std::optional<RegValue> found;
    for (const Line& line : section->Lines) {
        // Names compare case-insensitively, and each match overwrites `found`.
        if (line.IsValue && line.Name.compare(name, Qt::CaseInsensitive) == 0) found = line.Value;
    }
    return found;
}

void RegistryDocument::Write(const QString& key, const QString& name, const RegValue& value) {
    QString data;
    switch (value.Kind) {
        case RegValue::Type::Dword:
            // Eight lowercase hex digits, zero-padded: -1 gives dword:ffffffff and 10 gives
            // dword:0000000a.
            data = QStringLiteral("dword:%1")
                       .arg(static_cast<uint32_t>(value.Number), 8, 16, QChar(u'0'));
            break;
        case RegValue::Type::String:
            // A line break would split the line in the file, and it could not be read back as one
            // value.
            if (value.Text.contains(u'\n') || value.Text.contains(u'\r')) {
                throw std::invalid_argument("A registry text cannot hold a line break");
            }
            data = u'"' + Escape(value.Text) + u'"';
            break;
        case RegValue::Type::Other:
            // The data is written as held, for example the raw text that Parse kept for an unknown
            // kind.
            data = value.Text;
            break;
    }
    // Both checks throw before the document is touched, so a refused write changes nothing.
    if (name.contains(u'\n') || name.contains(u'\r')) {
        throw std::invalid_argument("A registry value name cannot hold a line break");
    }
    Line line;
    line.IsValue = true;
    line.Name = name;
    line.Value = value;
    // The line text is rebuilt rather than kept: name a"b with text x gives "a\"b"="x".
    line.Raw = (name.isEmpty() ? QStringLiteral("@") : u'"' + Escape(name) + u'"') + u'=' + data;

    Section* section = FindSection(key);
    if (!section) {
        // A new section is added at the end; Serialize puts the brackets around its header.
        FSections.push_back({kHivePrefix + key, {}, {}});
        section = &FSections.back();
    }
    bool replaced = false;
    for (auto it = section->Lines.begin(); it != section->Lines.end();) {
        // The first line of this name is replaced in place and later ones are erased, so one line
        // remains where the first was.
        if (it->IsValue && it->Name.compare(name, Qt::CaseInsensitive) == 0) {
            if (!replaced) {
                *it = line;
                replaced = true;
                ++it;
            } else {
                it = section->Lines.erase(it);
            }
        } else {
            ++it;
        }
    }
    // No line had this name, so the value goes at the end of the section.
    if (!replaced) section->Lines.push_back(line);
}

void RegistryDocument::Delete(const QString& key, const QString& name) {
    Section* section = FindSection(key);
    // A missing section leaves nothing to delete; a section emptied here keeps its header.
    if (!section) return;
    std::erase_if(section->Lines, [&](const Line& line) {
        return line.IsValue && line.Name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

}  // namespace dravemo
