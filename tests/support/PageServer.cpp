// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "tests/support/PageServer.h"

#include <fstream>
#include <stdexcept>

namespace dravemo::test {

namespace {

// Serves the folder and writes the port it got into "<folder>/.port" once it listens.
constexpr const char* kServer = R"PY(
import functools, http.server, os, sys
folder = sys.argv[1]
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
handler.func.log_message = lambda *args: None
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
with open(os.path.join(folder, '.port.tmp'), 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(folder, '.port.tmp'), os.path.join(folder, '.port'))
server.serve_forever()
)PY";

}  // namespace

PageServer::PageServer(const std::filesystem::path& folder) {
    const auto portFile = folder / ".port";
    std::filesystem::remove(portFile);
    FServer = std::make_unique<ChildProcess>(
        std::vector<std::string>{"python3", "-c", kServer, folder.string()});
    WaitUntil([&] { return std::filesystem::exists(portFile); }, std::chrono::seconds(20));
    std::ifstream in(portFile);
    if (!(in >> FPort) || FPort <= 0) throw std::runtime_error("the page server did not start");
}

std::string PageServer::Url(const std::string& path, const std::string& host) const {
    return "http://" + host + ":" + std::to_string(FPort) + "/" + path;
}

}  // namespace dravemo::test
