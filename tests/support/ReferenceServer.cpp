// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "tests/support/ReferenceServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace dravemo::test {

TestCertificates::TestCertificates(const std::string& names) {
    const std::string dir = FDir.Str();
    // The extension file marks the server certificate as not a CA, valid for `names` and for
    // server use only.
    WriteFile(FDir / "server.ext", "basicConstraints=CA:FALSE\nsubjectAltName=" + names +
                                       "\nextendedKeyUsage=serverAuth\n");
    // Order matters: a self-signed CA first, then the server key and signing request, then the CA
    // signs that request with the extensions above.
    const std::vector<std::vector<std::string>> steps{
        {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
         "/CN=Dravemo Test CA", "-keyout", dir + "/ca.key", "-out", dir + "/ca.pem"},
        {"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Dravemo Test Server",
         "-keyout", dir + "/server.key", "-out", dir + "/server.csr"},
        {"openssl", "x509", "-req", "-in", dir + "/server.csr", "-CA", dir + "/ca.pem", "-CAkey",
         dir + "/ca.key", "-CAcreateserial", "-days", "2", "-extfile", dir + "/server.ext", "-out",
         dir + "/server.pem"},
    };
    for (const auto& step : steps) {
        const RunResult r = Run(step);
        // A failed step fails the test but does not stop construction, so later steps run with
        // whatever files exist.
        EXPECT_EQ(r.Exit, 0) << step[1] << ": " << r.Output;
    }
}

std::string RecordedRequest::Header(const std::string& name) const {
    // Names are compared exactly, case included, and the first match wins.
    for (const auto& [key, value] : Headers)
        if (key == name) return value;
    return "<absent>";
}

ReferenceServer::ReferenceServer(const Options& options) {
    std::vector<std::string> argv{
        "python3",           std::string(DRAVEMO_SOURCE_DIR_SUPPORT) + "/tools/reference_server.py",
        "--port-file",       (FDir / "port").string(),
        "--record",          (FDir / "record.jsonl").string(),
        "--images",          ImageFolder().string(),
        "--announce",        (FDir / "announce.json").string(),
        "--exit-with-parent"};
    if (options.Tls != nullptr) {
        argv.insert(argv.end(),
                    {"--cert", options.Tls->CertFile(), "--key", options.Tls->KeyFile()});
    }
    argv.insert(argv.end(), options.Arguments.begin(), options.Arguments.end());
    // Written before the server starts, so the very first announcement request finds a file.
    SetAnnouncement(R"({"update":""})");
    FProcess = std::make_unique<ChildProcess>(argv);
    const bool listening =
        WaitUntil([&] { return !ReadFile(FDir / "port").empty() || !FProcess->Running(); },
                  std::chrono::seconds(30));
    const std::string port = ReadFile(FDir / "port");
    EXPECT_TRUE(listening && !port.empty()) << "the reference server did not start";
    // A server that never wrote its port leaves port 0 and a failed expectation, not a throw.
    FPort = port.empty() ? 0 : std::stoi(port);
    FBase = std::string(options.Tls != nullptr ? "https" : "http") +
            "://127.0.0.1:" + std::to_string(FPort);
}

void ReferenceServer::SetAnnouncement(const std::string& text) const {
    // Replaced whole, so that the server never reads half a text.
    WriteFile(FDir / "announce.tmp", text);
    // A rename within one folder replaces announce.json in one step.
    std::filesystem::rename(FDir / "announce.tmp", FDir / "announce.json");
}

std::vector<RecordedRequest> ReferenceServer::Requests() const {
    std::vector<RecordedRequest> requests;
    // The whole record is read again on each call, so the result holds every request recorded so
    // far.
    std::istringstream lines(ReadFile(FDir / "record.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        // Each non-empty line is one JSON object; at() throws when a field is missing.
        const auto json = nlohmann::json::parse(line);
        RecordedRequest r;
        r.Method = json.at("method");
        r.Path = json.at("path");
        r.Version = json.at("version");
        for (const auto& header : json.at("headers"))
            r.Headers.emplace_back(header.at(0), header.at(1));
        r.BodyLength = json.at("body_length");
        // Stored stays empty unless the record holds a string there.
        if (json.at("stored").is_string()) r.Stored = json.at("stored");
        requests.push_back(std::move(r));
    }
    return requests;
}

}  // namespace dravemo::test
