// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "output/UploadBitmap.h"

#include "output/PngWriter.h"
#include "platform/HttpClient.h"

namespace dravemo {

QString UploadBitmap(HttpClient& http, const TUploadEndpoint& endpoint, const TBitmap& bitmap,
                     const std::function<void(size_t sent, size_t total)>& progress,
                     const TUploadLimits& limits, const std::function<bool()>& cancelled) {
    const std::vector<uint8_t> png = BitmapToPNGBytes(bitmap, QStringLiteral("dravemo.png"));
    const QByteArray pngBytes(reinterpret_cast<const char*>(png.data()),
                              static_cast<qsizetype>(png.size()));
    // The boundary is drawn again until it does not occur in the PNG bytes, so the closing
    // delimiter can never appear inside the image data.
    const QByteArray boundary = NewBoundary(pngBytes, *QRandomGenerator::global());

    HttpRequest request;
    request.Method = "POST";
    request.Url = endpoint.Url;
    request.Http10 = true;
    request.UserAgent = "Dravemo Uploader";
    // The Host header comes from the endpoint and always includes a port, e.g. "example.com:443",
    // with the host in its punycode form.
    request.Headers = {{"Host", endpoint.HostHeader},
                       {"Content-Type", "multipart/form-data; boundary=" + boundary}};
    request.Body = MultipartBody(pngBytes, boundary);
    // The body goes out in 1024-byte pieces, so `progress` and `cancelled` get a chance between
    // pieces.
    request.PieceSize = 1024;
    request.Progress = progress;
    request.Timeout = limits.Timeout;
    request.StallTimeout = limits.StallTimeout;
    request.Abort = cancelled;
    // Only the send is guarded; a PNG encoding failure above propagates to the caller.
    try {
        const HttpResponse response = http.Send(request);
        // A status other than 200, or an answer without the success marker, yields empty text here
        // rather than an exception.
        return UploadAnswerUrl(response.Status, response.Body);
    } catch (const HttpError&) {
        return {};  // no connection or no complete answer: the upload failed
    }
}

}  // namespace dravemo
