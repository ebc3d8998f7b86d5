// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/HttpClient.h"

namespace dravemo {

// HTTP and HTTPS over libcurl. Certificates are always verified, against the system's
// authorities or, for tests and self-hosted servers, the bundle named by DRAVEMO_CA_BUNDLE.
// Only http and https addresses are accepted. A GET follows up to 5 redirections, each one
// checked first (RedirectAllowed): the request's headers never go to another server, and
// https never turns into http; a redirection refused is an error like no answer.
class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient();
    HttpResponse Send(const HttpRequest& request) override;
    // The largest answer body taken in; a bigger one is an error, not a memory hog.
    static constexpr size_t kMaxBody = size_t{16} << 20;
    static constexpr int kMaxRedirections = 5;

private:
    struct Exchange {
        HttpResponse Response;
        QString Location;
    };
    static Exchange Perform(const HttpRequest& request, const QString& address,
                            std::chrono::milliseconds timeLeft);
};

}  // namespace dravemo
