// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/HttpClient.h"

namespace dravemo {

// HTTP and HTTPS over libcurl. Certificates are always verified, against the system's
// authorities or, for tests and self-hosted servers, the bundle named by DRAVEMO_CA_BUNDLE.
// Only http and https addresses are accepted, also for redirections.
class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient();
    HttpResponse Send(const HttpRequest& request) override;
    // The largest answer body taken in; a bigger one is an error, not a memory hog.
    static constexpr size_t kMaxBody = size_t{16} << 20;
};

}  // namespace dravemo
