// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

namespace dravemo {

// Where uploads go: the address of the image service's "/image" and the Host header that
// names the host and port actually used, both with the host's ASCII (punycode) name.
struct TUploadEndpoint {
    QString Url;
    QByteArray HostHeader;
};

// The endpoint of a configured upload host: "https://host[:port]" or "http://host[:port]";
// a bare "host[:port]" means https. Throws std::runtime_error naming the setting when it is
// not such an address.
TUploadEndpoint UploadEndpoint(const QString& configured);

// A new multipart boundary: a fixed prefix and two groups of 8 upper-case hexadecimal digits,
// drawn again until it does not occur in `data`.
QByteArray NewBoundary(const QByteArray& data, QRandomGenerator& random);

// The multipart/form-data body with one part, the field "file" holding "dravemo.png".
QByteArray MultipartBody(const QByteArray& png, const QByteArray& boundary);

// The image's address from the service's answer: set only for status 200 with the marker
// "status":"success"; the text after url":" up to the next unescaped quote, decoded.
QString UploadAnswerUrl(int status, const QByteArray& body);

}  // namespace dravemo
