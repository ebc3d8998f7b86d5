// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "platform/Registry.h"

namespace dravemo {

// The text of an emulated HKEY_CURRENT_USER hive in the regedit layout ("REGEDIT4" or the
// version 5.00 header, [key] sections, "name"=value lines). Lines it does not understand, bytes
// that are not text included, are kept in place, so that a rewrite loses nothing.
class RegistryDocument {
public:
    // Parses the file content (see SplitRegistryText for the encodings read); nullopt when it
    // is not a registry file at all (its first line is no header). Empty content is an empty
    // hive.
    static std::optional<RegistryDocument> Parse(const QByteArray& content);
    // The file content in UTF-8 under the "REGEDIT4" header, lines ending in CR LF.
    QByteArray Serialize() const;

    std::optional<RegValue> Read(const QString& key, const QString& name) const;
    // Throws std::invalid_argument for a text that cannot be stored on one line.
    void Write(const QString& key, const QString& name, const RegValue& value);
    void Delete(const QString& key, const QString& name);

private:
    struct Line {
        bool IsValue = false;
        QString Name;          // value name, "" for the default value
        RegValue Value;        // for a value line
        QString Raw;           // the original text of a line kept as read
        QByteArray Undecoded;  // the original bytes of a line that is not valid text
    };
    struct Section {
        QString Header;              // the text between the brackets
        QByteArray UndecodedHeader;  // the whole "[...]" line when it is not valid text
        std::vector<Line> Lines;
    };

    Section* FindSection(const QString& key);
    const Section* FindSection(const QString& key) const;
    static QString KeyOf(const QString& header);

    std::vector<Line> FPreamble;
    std::vector<Section> FSections;
};

}  // namespace dravemo
