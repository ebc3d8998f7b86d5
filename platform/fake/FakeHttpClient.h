// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "platform/HttpClient.h"

namespace dravemo {

// Records every request and answers with Answer (by default: no server). A body sent in
// pieces reports its progress as the real client does. Safe to call from several threads.
class FakeHttpClient : public HttpClient {
public:
    HttpResponse Send(const HttpRequest& request) override {
        std::function<HttpResponse(const HttpRequest&)> answer;
        {
            std::lock_guard lock(FLock);
            FRequests.push_back(request);
            answer = Answer;
        }
        if (request.PieceSize > 0 && request.Progress) {
            const size_t total = static_cast<size_t>(request.Body.size());
            for (size_t sent = 0; sent < total; sent += request.PieceSize)
                request.Progress(sent, total);
            request.Progress(total, total);
        }
        if (!answer) throw HttpError("Could not connect to server");
        return answer(request);
    }
    std::vector<HttpRequest> Requests() const {
        std::lock_guard lock(FLock);
        return FRequests;
    }
    // Set before requests are made (not while another thread sends).
    std::function<HttpResponse(const HttpRequest&)> Answer;

private:
    mutable std::mutex FLock;
    std::vector<HttpRequest> FRequests;
};

}  // namespace dravemo
