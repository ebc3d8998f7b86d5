// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace dravemo {

class Registry;

// The user's upload server: a string value of the program's settings key.
inline const QString kUploadServerSetting = QStringLiteral("upload_server");

// The upload server in use: DRAVEMO_UPLOAD_HOST, else the stored setting, else the built-in
// address (UploadHost). Empty when there is none.
QString UploadServer(Registry& registry);
// The stored setting as written, empty when there is none.
QString StoredUploadServer(Registry& registry);

// A server address as the user typed it, trimmed, with "https://" in front when it names no
// scheme. Empty text stays empty.
QString CompleteServerAddress(const QString& typed);

}  // namespace dravemo
