// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "services/InstallationId.h"

#include <exception>

#include "platform/Registry.h"

namespace dravemo {

namespace {
// The value is looked up under this key and name. InstallationId writes it there only when it is
// absent, and never replaces it afterwards.
const QString kKey = QStringLiteral("Software\\Orvantel");
const QString kValue = QStringLiteral("ZUID");

QString Hex(quint32 number, int digits) {
    return QStringLiteral("%1").arg(number, digits, 16, QLatin1Char('0')).toUpper();
}
}  // namespace

QString NewInstallationId(QRandomGenerator& random, const QDateTime& now) {
    // bounded(n) returns 0 to n-1, so the largest value is 7FFFFFFE and always fits in 8 hex
    // digits. Likewise bounded(65535u) tops out at FFFE, which fits in 4. Smaller numbers are
    // zero-padded, e.g. 255 gives "000000FF".
    const quint32 first = random.bounded(2147483647u);
    const quint32 second = random.bounded(65535u);
    const quint32 third = random.bounded(2147483647u);
    return Hex(first, 8) + now.toString(QStringLiteral("yyMMdd")) + Hex(second, 4) +
           now.toString(QStringLiteral("HHmmss")) + Hex(third, 8);
}

QString NewInstallationId() {
    return NewInstallationId(*QRandomGenerator::global(), QDateTime::currentDateTime());
}

QString InstallationId(Registry& registry) {
    try {
        // Reading back after the write makes the returned text exactly what is stored. A value
        // that exists but is not a string is never overwritten, so every call then returns empty.
        if (!registry.Read(kKey, kValue))
            registry.Write(kKey, kValue, RegValue::String(NewInstallationId()));
        const auto stored = registry.Read(kKey, kValue);
        if (!stored || stored->Kind != RegValue::Type::String) return {};
        return stored->Text;
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace dravemo
