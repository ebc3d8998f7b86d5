// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/portal/PortalScreenshot.h"

#include <QDBusArgument>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "platform/portal/PortalRequest.h"

namespace dravemo {

namespace {

// The D-Bus interface that Take and PickColor both call, and that Available asks the portal for.
const QString kInterface = QStringLiteral("org.freedesktop.portal.Screenshot");

// Turns a reply that did not succeed into the error the program reports.
[[noreturn]] void ThrowFor(const PortalReply& reply) {
    using Reason = ScreenAccessError::Reason;
    // State sorts out only a failed call and a timeout. An answered reply falls through to its
    // Response code.
    switch (reply.State) {
        case PortalReply::Status::NoAnswer:
            throw ScreenAccessError(Reason::NoAnswer, "The desktop did not answer in time.");
        case PortalReply::Status::Failed:
            throw ScreenAccessError(Reason::Unavailable,
                                    "The desktop portal failed: " + reply.Error.toStdString());
        case PortalReply::Status::Answered:
            break;
    }
    // A response of 1 is the portal's answer for a cancelled or refused request. Any other
    // unsuccessful code is reported as Unavailable.
    if (reply.Response == 1) throw ScreenAccessError(Reason::Refused, "The desktop refused.");
    throw ScreenAccessError(Reason::Unavailable, "The desktop could not take the picture.");
}

// Some portal backends save into the user's pictures folder and fail as if refused when it
// is missing (a fresh account): makes it, and says whether it was missing.
bool MadePicturesFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // An empty location means no pictures folder is configured, and an existing folder needs
    // nothing. Both count as not missing, so Take sends no second request.
    if (folder.isEmpty() || QFileInfo::exists(folder)) return false;
    return QDir().mkpath(folder);
}

// Maps a portal colour component in [0, 1] to a byte. Values outside are clamped, and NaN or
// infinity gives 0. For example, 0.5 gives lround(127.5) = 128.
uint8_t Channel(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

}  // namespace

PortalScreenshot::PortalScreenshot(QDBusConnection bus) : FBus(std::move(bus)) {}

bool PortalScreenshot::Available() {
    // The portal is asked only on the first call. The cached answer is kept for the object's life.
    if (!FAvailable) FAvailable = PortalHasInterface(FBus, kInterface);
    return *FAvailable;
}

std::optional<QImage> PortalScreenshot::Take(bool interactive,
                                             std::chrono::milliseconds timeout) {
    // Each call builds a fresh request with an empty parent window. "modal" takes the same value
    // as "interactive".
    const auto ask = [&] {
        PortalRequest request(FBus);
        return request.Call(kInterface, QStringLiteral("Screenshot"), {QString()},
                            {{QStringLiteral("interactive"), interactive},
                             {QStringLiteral("modal"), interactive}},
                            timeout);
    };
    PortalReply reply = ask();
    // A refusal may be a backend failing on a missing pictures folder. Only when that folder was
    // missing and has just been made is the request sent once more, and a second refusal is final.
    if (reply.State == PortalReply::Status::Answered && reply.Response == 1 && MadePicturesFolder()) {
        reply = ask();
    }
    // With the picker, a response of 1 means the user cancelled, which is no error. Without the
    // picker the same response is thrown as a refusal.
    if (interactive && reply.State == PortalReply::Status::Answered && reply.Response == 1) {
        return std::nullopt;
    }
    if (!reply.Succeeded()) ThrowFor(reply);
    const QUrl uri(reply.Results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile()) {
        throw ScreenAccessError(ScreenAccessError::Reason::Unavailable,
                                "The desktop gave no picture file.");
    }
    // The picture must not stay behind: some desktops put it in the user's pictures folder.
    const QString path = uri.toLocalFile();
    QImage picture(path);
    // The file is removed before the picture is checked, so an unreadable picture is deleted too.
    QFile::remove(path);
    if (picture.isNull()) {
        throw ScreenAccessError(ScreenAccessError::Reason::Unavailable,
                                "The desktop's picture could not be read.");
    }
    // Converted so that callers get one fixed pixel format whatever format the file had.
    return picture.convertToFormat(QImage::Format_RGB32);
}

std::optional<ScreenColor> PortalScreenshot::PickColor(std::chrono::milliseconds timeout) {
    PortalRequest request(FBus);
    const PortalReply reply =
        request.Call(kInterface, QStringLiteral("PickColor"), {QString()}, {}, timeout);
    // Cancelling the colour picker gives nullopt rather than an error.
    if (reply.State == PortalReply::Status::Answered && reply.Response == 1) return std::nullopt;
    if (!reply.Succeeded()) ThrowFor(reply);
    // The colour is a structure of three doubles from 0 to 1.
    const QVariant value = reply.Results.value(QStringLiteral("color"));
    if (!value.canConvert<QDBusArgument>()) {
        throw ScreenAccessError(ScreenAccessError::Reason::Unavailable,
                                "The desktop gave no colour.");
    }
    const QDBusArgument argument = value.value<QDBusArgument>();
    // Only a structure of exactly three doubles is read. Any other shape is reported as no colour
    // instead of being read into the wrong fields.
    if (argument.currentSignature() != QLatin1String("(ddd)")) {
        throw ScreenAccessError(ScreenAccessError::Reason::Unavailable,
                                "The desktop gave no colour.");
    }
    double red = 0, green = 0, blue = 0;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    return ScreenColor{Channel(red), Channel(green), Channel(blue)};
}

}  // namespace dravemo
