// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>

#include "capture/TBitmap.h"
#include "output/UploadRequest.h"

namespace dravemo {

class HttpClient;

// How long an upload may take.
struct TUploadLimits {
    std::chrono::milliseconds Timeout{std::chrono::minutes(10)};
    // A server that takes or sends nothing for this long has stopped.
    std::chrono::milliseconds StallTimeout{std::chrono::seconds(30)};
};

// Sends the bitmap as a PNG to the image service in one HTTP/1.0 POST of a multipart body,
// 1024 bytes at a time, calling `progress` (bytes sent, body size) before every piece. Returns
// the image's address, or empty text when there was no connection, the status was not 200,
// the answer did not report success or `cancelled` (asked at least about once a second)
// returned true. Throws when the image cannot be encoded. Runs on any thread; `progress` and
// `cancelled` are called on it.
QString UploadBitmap(HttpClient& http, const TUploadEndpoint& endpoint, const TBitmap& bitmap,
                     const std::function<void(size_t sent, size_t total)>& progress,
                     const TUploadLimits& limits = {}, const std::function<bool()>& cancelled = {});

}  // namespace dravemo
