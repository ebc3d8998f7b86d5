// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QRandomGenerator>
#include <QString>

namespace dravemo {

class Registry;

// The per-installation identifier sent with the announcement request: the value "ZUID" under
// "Software\Orvantel", created once when missing and never changed. Empty when the registry
// cannot be used.
QString InstallationId(Registry& registry);

// A new identifier of 32 characters: 8 upper-case hex digits of a random number below
// 2147483647, the date as yymmdd, 4 hex digits of a random number below 65535, the time as
// hhmmss (24 hours) and 8 hex digits of a third random number below 2147483647.
QString NewInstallationId(QRandomGenerator& random, const QDateTime& now);
QString NewInstallationId();

}  // namespace dravemo
