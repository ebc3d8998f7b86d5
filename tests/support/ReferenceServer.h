// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace dravemo::test {

// A certificate authority made for one test and a server certificate it signed (openssl), by
// default for 127.0.0.1 and localhost; `names` are the certificate's subjectAltName entries.
// Clients trust it through DRAVEMO_CA_BUNDLE=CaFile().
class TestCertificates {
public:
    explicit TestCertificates(const std::string& names = "IP:127.0.0.1,DNS:localhost");
    std::string CaFile() const { return (FDir / "ca.pem").string(); }
    std::string CertFile() const { return (FDir / "server.pem").string(); }
    std::string KeyFile() const { return (FDir / "server.key").string(); }

private:
    TempDir FDir;
};

// One request as the reference server recorded it.
struct RecordedRequest {
    std::string Method;
    std::string Path;
    std::string Version;
    std::vector<std::pair<std::string, std::string>> Headers;
    size_t BodyLength = 0;
    std::string Stored;  // the stored image's file name
    // The value of a header; "<absent>" when it was not sent.
    std::string Header(const std::string& name) const;
};

// The project's reference server (tools/reference_server.py) on 127.0.0.1 with a free port,
// its own record file and image folder; stopped when the object goes.
class ReferenceServer {
public:
    struct Options {
        std::vector<std::string> Arguments;  // extra switches (--upload-mode garbage, ...)
        const TestCertificates* Tls = nullptr;
    };
    explicit ReferenceServer(const Options& options);
    ReferenceServer() : ReferenceServer(Options{}) {}

    // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT".
    std::string BaseUrl() const { return FBase; }
    std::string AnnounceUrl() const { return FBase + "/api.init.php"; }
    int Port() const { return FPort; }
    // Sets the text the announcement request is answered with.
    void SetAnnouncement(const std::string& text) const;
    std::vector<RecordedRequest> Requests() const;
    std::filesystem::path ImageFolder() const { return FDir / "images"; }

private:
    TempDir FDir;
    std::unique_ptr<ChildProcess> FProcess;
    std::string FBase;
    int FPort = 0;
};

}  // namespace dravemo::test
