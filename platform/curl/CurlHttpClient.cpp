// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/curl/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "platform/curl/RedirectRule.h"

namespace dravemo {

namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// What the transfer callbacks share with Send.
struct Transfer {
    const HttpRequest* Request = nullptr;
    size_t Sent = 0;
    QByteArray Body;
    bool TooLarge = false;
};

size_t ReadBody(char* buffer, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const HttpRequest& request = *transfer.Request;
    const size_t total = static_cast<size_t>(request.Body.size());
    size_t piece = std::min(size * count, total - transfer.Sent);
    if (request.PieceSize > 0) {
        piece = std::min(piece, request.PieceSize);
        if (request.Progress) request.Progress(transfer.Sent, total);
    }
    std::memcpy(buffer, request.Body.constData() + transfer.Sent, piece);
    transfer.Sent += piece;
    return piece;
}

int CheckAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& transfer = *static_cast<Transfer*>(user);
    return transfer.Request->Abort && transfer.Request->Abort() ? 1 : 0;
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (static_cast<size_t>(transfer.Body.size()) + bytes > CurlHttpClient::kMaxBody) {
        transfer.TooLarge = true;
        return 0;  // ends the transfer with an error
    }
    transfer.Body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

}  // namespace

CurlHttpClient::CurlHttpClient() = default;

// One exchange with one address, redirections not followed: the answer, and where a
// redirection points (empty when the answer is none).
CurlHttpClient::Exchange CurlHttpClient::Perform(const HttpRequest& request, const QString& address,
                                                 std::chrono::milliseconds timeLeft) {
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) throw HttpError("The HTTP client cannot be created.");
    CURL* e = easy.get();
    char error[CURL_ERROR_SIZE] = {};
    Transfer transfer;
    transfer.Request = &request;

    const QByteArray url = address.toUtf8();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirections are followed by Send, which checks each one first.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // Threads make requests: no signals for time-outs.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    const char* bundle = std::getenv("DRAVEMO_CA_BUNDLE");
    if (bundle != nullptr && *bundle != '\0') curl_easy_setopt(e, CURLOPT_CAINFO, bundle);
    const long timeout = static_cast<long>(std::max<int64_t>(1, timeLeft.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeout, 10000L));
    if (request.StallTimeout.count() > 0) {
        // Less than one byte a second for that long: the peer has stopped.
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME,
                         static_cast<long>(std::max<int64_t>(
                             1, std::chrono::duration_cast<std::chrono::seconds>(
                                    request.StallTimeout + std::chrono::milliseconds(999))
                                    .count())));
    }
    if (request.Abort) {
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, CheckAbort);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &transfer);
    }
    if (!request.UserAgent.isEmpty())
        curl_easy_setopt(e, CURLOPT_USERAGENT, request.UserAgent.constData());
    if (request.Http10) curl_easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);

    std::unique_ptr<curl_slist, ListDeleter> headers;
    auto addHeader = [&headers](const QByteArray& line) {
        curl_slist* grown = curl_slist_append(headers.get(), line.constData());
        if (grown == nullptr) throw HttpError("Out of memory for the request headers.");
        (void)headers.release();  // the same list, now one longer
        headers.reset(grown);
    };
    for (const auto& [name, value] : request.Headers) {
        // "Name;" is how an empty header is sent; "Name:" would remove it.
        addHeader(value.isEmpty() ? name + ';' : name + ": " + value);
    }

    const bool post = request.Method == "POST";
    if (post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.Body.size()));
        curl_easy_setopt(e, CURLOPT_READFUNCTION, ReadBody);
        curl_easy_setopt(e, CURLOPT_READDATA, &transfer);
        // The body follows at once, without waiting for a go-ahead.
        addHeader("Expect:");
    } else if (request.Method != "GET") {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.Method.constData());
    }
    if (headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);

    const CURLcode result = curl_easy_perform(e);
    if (result != CURLE_OK) {
        std::string why = transfer.TooLarge ? "The answer is larger than 16 MiB."
                          : *error          ? error
                                            : curl_easy_strerror(result);
        throw HttpError(why);
    }
    if (post && request.PieceSize > 0 && request.Progress)
        request.Progress(transfer.Sent, static_cast<size_t>(request.Body.size()));
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    curl_easy_getinfo(e, CURLINFO_REDIRECT_URL, &location);
    return {HttpResponse{static_cast<int>(status), std::move(transfer.Body)},
            location != nullptr ? QString::fromUtf8(location) : QString()};
}

HttpResponse CurlHttpClient::Send(const HttpRequest& request) {
    // Once per process, at the first request: the TLS library's start-up (its tables, its
    // configuration) is not paid by a program that sends nothing. Requests on other threads
    // wait for it here.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    using Clock = std::chrono::steady_clock;
    // The time limit covers the whole exchange, redirections included.
    const Clock::time_point deadline = Clock::now() + request.Timeout;
    QString address = request.Url;
    for (int redirections = 0;; ++redirections) {
        const auto timeLeft =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (redirections > 0 && timeLeft.count() <= 0)
            throw HttpError("The time limit ran out while following redirections.");
        Exchange exchange = Perform(request, address, timeLeft);
        // Only a GET follows a redirection; any other answer is the answer.
        if (request.Method != "GET" || exchange.Location.isEmpty())
            return std::move(exchange.Response);
        if (redirections == kMaxRedirections)
            throw HttpError("More than 5 redirections were asked for.");
        if (!RedirectAllowed(QUrl(address), QUrl(exchange.Location)))
            throw HttpError("The redirection from " + address.toStdString() + " to " +
                            exchange.Location.toStdString() + " is not followed.");
        address = exchange.Location;
    }
}

}  // namespace dravemo
