// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The libcurl client against a one-connection server of the test's own on 127.0.0.1 and the
// reference server over TLS: what goes over the wire, bodies in pieces, every way an answer
// can fail, and the certificates it refuses.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/curl/CurlHttpClient.h"
#include "tests/support/ReferenceServer.h"
#include "tests/support/ScopedEnv.h"

namespace dravemo {
namespace {

using namespace std::chrono_literals;

// Accepts one connection, takes in the request (headers and Content-Length bytes), then
// answers with `answer`: sent whole, or cut off after `cutAfter` bytes and closed; with
// `silent` it answers nothing until the client gives up.
class OneShotServer {
public:
    // The default npos means the whole answer is sent, because substr with npos takes everything.
    explicit OneShotServer(std::string answer, size_t cutAfter = std::string::npos,
                           bool silent = false)
        : FAnswer(std::move(answer)), FCut(cutAfter), FSilent(silent) {
        // The socket is bound to port 0 on loopback, so the system picks a free port, which
        // getsockname then reads back.
        FListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length);
        FPort = ntohs(address.sin_port);
        ::listen(FListen, 1);
        // The serving thread starts only after FPort is known, so Url can be called at once.
        FThread = std::thread([this] { Serve(); });
    }
    ~OneShotServer() {
        ::shutdown(FListen, SHUT_RDWR);
        FThread.join();
        ::close(FListen);
    }
    QString Url(const char* scheme = "http") const {
        return QStringLiteral("%1://127.0.0.1:%2/api.init.php").arg(scheme).arg(FPort);
    }
    // The request as it arrived; complete once the client's Send has returned.
    std::string Received() {
        FThread.join();
        // A fresh empty thread replaces the joined one, so the destructor's join still has a
        // joinable thread.
        FThread = std::thread([] {});
        return FRequest;
    }

private:
    void Serve() {
        const int client = ::accept(FListen, nullptr, nullptr);
        if (client < 0) return;
        char buffer[4096];
        size_t expected = std::string::npos;
        // expected stays npos until the blank line ending the headers has arrived, so reading
        // continues until then.
        while (FRequest.size() < expected) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            FRequest.append(buffer, static_cast<size_t>(got));
            const auto end = FRequest.find("\r\n\r\n");
            if (end != std::string::npos && expected == std::string::npos) {
                size_t body = 0;
                // The length header counts only if it lies before the end of the headers. 16 is
                // the length of "Content-Length: ".
                const auto at = FRequest.find("Content-Length: ");
                if (at != std::string::npos && at < end)
                    body = std::stoul(FRequest.substr(at + 16));
                // For example, with headers ending at offset 120 and a 3000-byte body, reading
                // stops at 124 + 3000 = 3124 bytes.
                expected = end + 4 + body;
            }
        }
        if (FSilent) {
            // Holds the connection open until the client hangs up.
            while (::recv(client, buffer, sizeof buffer, 0) > 0) {
            }
        } else {
            // A cut of 60 sends headers and part of the body, a cut of 0 sends nothing, and npos
            // sends everything.
            const std::string part = FAnswer.substr(0, FCut);
            ::send(client, part.data(), part.size(), MSG_NOSIGNAL);
        }
        ::close(client);
    }

    std::string FAnswer;
    size_t FCut;
    bool FSilent;
    int FListen = -1;
    int FPort = 0;
    std::string FRequest;
    std::thread FThread;
};

TEST(CurlHttpClient, AGetSendsTheHeadersInOrderAndReturnsTheAnswer) {
    // The body is 9 characters plus CRLF, which matches the Content-Length of 11.
    OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n{\"a\":\"b\"}\r\n");
    HttpRequest request;
    request.Url = server.Url();
    request.Headers = {{"User-Version", "1.2.3.4"},
                       {"User-Language", "en"},
                       {"User-Debug", "false"},
                       {"User-Union", ""}};
    const HttpResponse response = CurlHttpClient().Send(request);
    EXPECT_EQ(response.Status, 200);
    EXPECT_EQ(response.Body, "{\"a\":\"b\"}\r\n");
    const std::string sent = server.Received();
    EXPECT_EQ(sent.rfind("GET /api.init.php HTTP/1.1\r\n", 0), 0u) << sent;
    const auto version = sent.find("User-Version: 1.2.3.4\r\n");
    const auto language = sent.find("User-Language: en\r\n");
    const auto debug = sent.find("User-Debug: false\r\n");
    const auto unionId = sent.find("User-Union:\r\n");
    // An empty value goes out as "User-Union:" with no space after the colon.
    ASSERT_NE(unionId, std::string::npos) << "an empty header is sent, not dropped:\n" << sent;
    EXPECT_TRUE(version < language && language < debug && debug < unionId) << sent;
}

TEST(CurlHttpClient, APostInPiecesReportsProgressBeforeEachAndReturnsAnyStatus) {
    OneShotServer server("HTTP/1.0 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops");
    HttpRequest request;
    request.Method = "POST";
    request.Url = server.Url();
    request.Http10 = true;
    request.UserAgent = "Dravemo Uploader";
    request.Headers = {{"Host", "uploads.example:80"},
                       {"Content-Type", "multipart/form-data; boundary=xyz"}};
    // 3000 bytes of letters cycling from a to z.
    for (int i = 0; i < 3000; ++i) request.Body.append(static_cast<char>('a' + i % 26));
    // Pieces of 1024 bytes split 3000 bytes into 1024, 1024 and 952. Progress is reported before
    // each piece and once at the end: 0, 1024, 2048, 3000.
    request.PieceSize = 1024;
    std::vector<std::pair<size_t, size_t>> progress;
    request.Progress = [&](size_t sent, size_t total) { progress.emplace_back(sent, total); };

    const HttpResponse response = CurlHttpClient().Send(request);
    EXPECT_EQ(response.Status, 500);
    EXPECT_EQ(response.Body, "oops");
    EXPECT_EQ(progress, (std::vector<std::pair<size_t, size_t>>{
                            {0, 3000}, {1024, 3000}, {2048, 3000}, {3000, 3000}}));
    const std::string sent = server.Received();
    EXPECT_EQ(sent.rfind("POST /api.init.php HTTP/1.0\r\n", 0), 0u) << sent;
    EXPECT_NE(sent.find("Host: uploads.example:80\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("User-Agent: Dravemo Uploader\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("Content-Length: 3000\r\n"), std::string::npos) << sent;
    // The request must not carry an Expect header, so the body follows the headers at once.
    EXPECT_EQ(sent.find("Expect:"), std::string::npos) << sent;
    EXPECT_EQ(sent.substr(sent.find("\r\n\r\n") + 4), request.Body.toStdString());
}

TEST(CurlHttpClient, EveryBrokenAnswerIsAnError) {
    // The header promises 100 bytes, so any cut shorter than the whole answer leaves the body
    // incomplete.
    const std::string whole =
        "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(100, 'x');
    struct Case {
        const char* Name;
        std::string Answer;
        size_t CutAfter;
        bool Silent;
    };
    const Case cases[] = {
        {"closed in the middle of the body", whole, 60, false},
        {"closed before any answer", whole, 0, false},
        {"garbage instead of HTTP", std::string("\x01\x02 not http at all\r\n\r\n", 22),
         std::string::npos, false},
        {"never answers", whole, std::string::npos, true},
    };
    for (const Case& c : cases) {
        OneShotServer server(c.Answer, c.CutAfter, c.Silent);
        HttpRequest request;
        request.Url = server.Url();
        // A short timeout makes the silent case fail quickly instead of hanging.
        request.Timeout = 500ms;
        EXPECT_THROW(CurlHttpClient().Send(request), HttpError) << c.Name;
    }
}

TEST(CurlHttpClient, RefusesOtherSchemesAndCertificatesItCannotVerify) {
    HttpRequest request;
    request.Timeout = 10s;
    // Only http and https are accepted; a file URL and an ftp URL must both throw.
    request.Url = QStringLiteral("file:///etc/passwd");
    EXPECT_THROW(CurlHttpClient().Send(request), HttpError);
    request.Url = QStringLiteral("ftp://127.0.0.1/x");
    EXPECT_THROW(CurlHttpClient().Send(request), HttpError);

    // TLS servers on 127.0.0.1 that differ from the one the client accepts in one thing only.
    const test::TestCertificates good;
    const test::TestCertificates stranger;  // an authority the client does not trust
    const test::TestCertificates otherHost("DNS:other.example");
    const struct {
        const char* Name;
        const test::TestCertificates& Server;
        const test::TestCertificates& Trusted;
        bool Accepted;
    } cases[] = {
        {"signed by a trusted authority for 127.0.0.1", good, good, true},
        {"signed by an authority the client does not trust", stranger, good, false},
        {"signed by a trusted authority for another host", otherHost, otherHost, false},
    };
    for (const auto& c : cases) {
        // For this pass, the client trusts only the authority in c.Trusted, which it reads from
        // DRAVEMO_CA_BUNDLE.
        const test::ScopedEnv trust("DRAVEMO_CA_BUNDLE", c.Trusted.CaFile());
        const test::ReferenceServer server{{{}, &c.Server}};
        request.Url = QString::fromStdString(server.AnnounceUrl());
        if (c.Accepted) {
            EXPECT_EQ(CurlHttpClient().Send(request).Status, 200) << c.Name;
        } else {
            EXPECT_THROW(CurlHttpClient().Send(request), HttpError) << c.Name;
            // A refused handshake means that no request reached the server.
            EXPECT_TRUE(server.Requests().empty()) << c.Name;
        }
    }
}

}  // namespace
}  // namespace dravemo
