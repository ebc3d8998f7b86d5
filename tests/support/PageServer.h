// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/ChildProcess.h"

namespace dravemo::test {

// A loopback HTTP server for the files of one folder (python3's), on a free port of 127.0.0.1.
// The same server reached as "localhost" is another origin for the browser.
class PageServer {
public:
    explicit PageServer(const std::filesystem::path& folder);

    int Port() const { return FPort; }
    // "http://<host>:<port>/<path>".
    std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const;
    // The address of `path` served `delayMs` milliseconds late: a page that holds this
    // resource is still loading until then.
    std::string LateUrl(const std::string& path, int delayMs) const {
        return Url("late/" + std::to_string(delayMs) + "/" + path);
    }

private:
    std::unique_ptr<ChildProcess> FServer;
    int FPort = 0;
};

}  // namespace dravemo::test
