// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace dravemo {

// One HTTP exchange as the program asks for it.
struct HttpRequest {
    QByteArray Method = "GET";
    // The full address; its scheme decides: https (certificates always verified) or http.
    QString Url;
    // Header lines added to the request, in this order ("Name", "value").
    std::vector<std::pair<QByteArray, QByteArray>> Headers;
    // The User-Agent; empty leaves the client's own.
    QByteArray UserAgent;
    // Speak HTTP/1.0 instead of 1.1.
    bool Http10 = false;
    // The request body, announced with its Content-Length; empty sends none.
    QByteArray Body;
    // 0 sends the body as the client likes; otherwise it goes out in pieces of at most this
    // many bytes, and Progress is called with (bytes sent so far, body size) before each piece.
    size_t PieceSize = 0;
    std::function<void(size_t sent, size_t total)> Progress;
    // The longest the whole exchange may take.
    std::chrono::milliseconds Timeout{30000};
    // When not zero: the exchange also ends when no byte has moved either way for this long.
    std::chrono::milliseconds StallTimeout{0};
    // Asked now and then while the exchange runs (at least about once a second); true ends it
    // at once with HttpError. For a program that is quitting or a user who cancels.
    std::function<bool()> Abort;
};

// What came back: the status code and the whole body.
struct HttpResponse {
    int Status = 0;
    QByteArray Body;
};

// No answer: no connection, a refused or failed certificate, a time-out, a broken answer, an
// address that is not http or https.
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// HTTP and HTTPS requests. Send may be called from any thread, several at once; each call
// uses its own connection and blocks until the answer is complete.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Throws HttpError when no complete answer arrived. A GET follows redirections, but only
    // on the same server and never from https to http: any other redirection is an HttpError.
    virtual HttpResponse Send(const HttpRequest& request) = 0;
};

}  // namespace dravemo
