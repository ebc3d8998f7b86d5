// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "output/UploadRequest.h"

#include <QUrl>
#include <stdexcept>

#include "services/JsonUnescape.h"
#include "services/TextBetween.h"

namespace dravemo {

namespace {
// Example: 0xABC becomes "ABC", padded to "00000ABC".
QByteArray Hex8(quint32 number) {
    return QByteArray::number(number, 16).rightJustified(8, '0').toUpper();
}
}  // namespace

TUploadEndpoint UploadEndpoint(const QString& configured) {
    const QString text = configured.trimmed();
    const QUrl url(text.contains(QStringLiteral("://")) ? text : QStringLiteral("https://") + text,
                   QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool plainRoot = url.path().isEmpty() || url.path() == QStringLiteral("/");
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) ||
        url.host().isEmpty() || !plainRoot || url.hasQuery() || url.hasFragment() ||
        !url.userInfo().isEmpty()) {
        throw std::runtime_error("The upload host \"" + configured.toStdString() +
                                 "\" is not an address like https://host or http://host:port.");
    }
    // With no port given, the scheme's default is used (443 for https, 80 for http). Both the URL
    // and the Host header then carry this port explicitly.
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    QUrl endpoint;
    endpoint.setScheme(scheme);
    endpoint.setHost(url.host());
    endpoint.setPort(port);
    endpoint.setPath(QStringLiteral("/image"));
    // The Host header names the host as the request reaches it: an international name in its
    // ASCII (punycode) form, an IPv6 address in its brackets.
    const QString ascii = url.host(QUrl::EncodeUnicode);
    // IPv6 addresses get brackets so the port suffix stays unambiguous, e.g. "::1" becomes
    // "[::1]:443".
    const QString host = ascii.contains(u':') ? u'[' + ascii + u']' : ascii;
    return {endpoint.toString(QUrl::FullyEncoded), (host + u':' + QString::number(port)).toUtf8()};
}

QByteArray NewBoundary(const QByteArray& data, QRandomGenerator& random) {
    while (true) {
        const QByteArray boundary = QByteArrayLiteral("----------DravemoFormBoundary") +
                                    Hex8(random.generate()) + Hex8(random.generate());
        // Each draw adds 64 random bits, so a repeat is rare even for large images.
        if (!data.contains(boundary)) return boundary;
    }
}

QByteArray MultipartBody(const QByteArray& png, const QByteArray& boundary) {
    QByteArray body;
    // The extra 256 bytes cover the part headers and both delimiters, about 200 bytes with this
    // boundary.
    body.reserve(png.size() + 256);
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"dravemo.png\"\r\n";
    body += "Content-Type: image/png\r\n";
    body += "\r\n";
    body += png;
    body += "\r\n";
    // The closing delimiter ends with "--" after the boundary; that marks the end of the body.
    body += "--" + boundary + "--\r\n";
    return body;
}

QString UploadAnswerUrl(int status, const QByteArray& body) {
    if (status != 200) return {};
    const QString text = QString::fromUtf8(body);
    // The marker is matched as exact text, not parsed as JSON. So "status": "success" with a space
    // after the colon does not count.
    if (!text.contains(QStringLiteral("\"status\":\"success\""))) return {};
    return JsonUnescape(TextBetween(text, QStringLiteral("url\":\""), QStringLiteral("\"")));
}

}  // namespace dravemo
