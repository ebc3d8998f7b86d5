// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "tests/support/PageServer.h"

#include <fstream>
#include <stdexcept>

namespace dravemo::test {

namespace {

// Serves the folder and writes the port it got into "<folder>/.port" once it listens. A path
// "/late/<ms>/<file>" serves <file> after <ms> milliseconds.
constexpr const char* kServer = R"PY(
import functools, http.server, os, re, sys, time
folder = sys.argv[1]
class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_GET(self):
        late = re.match(r'^/late/(\d+)(/.*)$', self.path)
        if late:
            time.sleep(int(late.group(1)) / 1000)
            self.path = late.group(2)
        super().do_GET()
handler = functools.partial(Handler, directory=folder)
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
server.daemon_threads = True
with open(os.path.join(folder, '.port.tmp'), 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(folder, '.port.tmp'), os.path.join(folder, '.port'))
server.serve_forever()
)PY";

}  // namespace

PageServer::PageServer(const std::filesystem::path& folder) {
    const auto portFile = folder / ".port";
    // A .port left by an earlier server would be read as this one's port.
    std::filesystem::remove(portFile);
    FServer = std::make_unique<ChildProcess>(
        std::vector<std::string>{"python3", "-c", kServer, folder.string()});
    // The script writes .port.tmp and renames it, so the file appears whole; the wait's result is
    // not checked because a missing file fails the read below.
    WaitUntil([&] { return std::filesystem::exists(portFile); }, std::chrono::seconds(20));
    std::ifstream in(portFile);
    // A missing or unreadable port throws, and the server child is stopped as the constructor
    // unwinds.
    if (!(in >> FPort) || FPort <= 0) throw std::runtime_error("the page server did not start");
}

std::string PageServer::Url(const std::string& path, const std::string& host) const {
    return "http://" + host + ":" + std::to_string(FPort) + "/" + path;
}

}  // namespace dravemo::test
