// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The upload server dialog against the reference server and against servers that do not
// answer: what "Try" says, that it never holds the dialog, and what OK stores.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QApplication>
#include <chrono>
#include <iostream>
#include <memory>

#include "app/TFrmUploadServer.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/fake/FakeRegistry.h"
#include "platform/posix/UniqueFd.h"
#include "services/TConfig.h"
#include "services/Translation.h"
#include "tests/support/ReferenceServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestApplication.h"

// Drives the upload server dialog end to end, with a fake registry for settings and a real curl
// client for the network. The fixture builds each dialog with those two ports. Try types an
// address, clicks Try and pumps the Qt event loop until the dialog stops trying. Stored reads back
// whatever OK wrote to the registry. The tests cover servers that answer, servers that fail,
// closing during a try, which addresses OK accepts and the environment override notice.
// Q_INIT_RESOURCE is called here, outside the namespaces, because the macro cannot be used inside
// one.
static void RegisterUploadServerTestResources() { Q_INIT_RESOURCE(resources); }

namespace dravemo {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// A port on 127.0.0.1 that takes connections (the kernel completes them) and never answers.
class SilentPort {
public:
    SilentPort() : FSocket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The zeroed address has port 0, so the kernel picks a free port; getsockname below reads
        // back which one it chose.
        EXPECT_EQ(::bind(FSocket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        ::getsockname(FSocket.Get(), reinterpret_cast<sockaddr*>(&address), &length);
        FPort = ntohs(address.sin_port);
        // Nothing ever calls accept, so clients connect through the backlog of 8 and then wait for
        // a reply that never comes.
        EXPECT_EQ(::listen(FSocket.Get(), 8), 0);
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(FPort); }

private:
    UniqueFd FSocket;
    int FPort = 0;
};

class UploadServerDialog : public ::testing::Test {
protected:
    UploadServerDialog() {
        test::TestApplication();
        // The static lambda registers the resources and loads the catalogue once per process,
        // however many fixtures are built; the language is still reset for every test so the
        // expected English strings match.
        static const bool loaded = [] {
            RegisterUploadServerTestResources();
            LoadTranslationCatalogue();
            return true;
        }();
        (void)loaded;
        SetCurrentLanguage(u"en"_s);
    }
    std::unique_ptr<TFrmUploadServer> Open() {
        // The dialog writes through these ports, so Stored sees its writes in the fake registry
        // and its requests go through the real client.
        auto dialog = std::make_unique<TFrmUploadServer>(nullptr,
                                                         TFrmUploadServer::Ports{registry, http});
        // The dialog is shown so that the isVisible checks say whether OK, No or Try closed it.
        dialog->show();
        return dialog;
    }
    // Types the address, presses Try and waits for the answer while events are handled.
    static QString Try(TFrmUploadServer& dialog, const std::string& address) {
        dialog.EdtAddress->setText(QString::fromStdString(address));
        dialog.BtnTry->click();
        // Trying is already true right after the click, which shows the request runs without
        // blocking the click handler.
        EXPECT_TRUE(dialog.Trying());
        EXPECT_FALSE(dialog.BtnTry->isEnabled()) << "one try at a time";
        EXPECT_TRUE(test::WaitUntil(
            [&] {
                // The answer reaches the dialog through queued events, so the wait must process
                // them or Trying would never clear.
                QCoreApplication::processEvents();
                return !dialog.Trying();
            },
            60s));
        EXPECT_TRUE(dialog.BtnTry->isEnabled());
        return dialog.LblResult->text();
    }
    std::optional<RegValue> Stored() {
        return registry.Read(u"Software\\Orvantel\\Dravemo"_s, u"upload_server"_s);
    }

    FakeRegistry registry;
    CurlHttpClient http;
};

TEST_F(UploadServerDialog, TryingAServerThatAnswersSaysSoAndStoresNothing) {
    test::TestCertificates certs;
    // Pointing the CA bundle at the test certificates is what lets the secure server's TLS
    // handshake verify.
    test::ScopedEnv trust("DRAVEMO_CA_BUNDLE", certs.CaFile());
    test::ReferenceServer plain;
    test::ReferenceServer secure{{{}, &certs}};
    const std::string bare = "127.0.0.1:" + std::to_string(secure.Port());
    // A bare host and port is an https address, and is shown so.
    for (const auto& [server, typed, shown] :
         {std::tuple{&plain, plain.BaseUrl(), plain.BaseUrl()},
          std::tuple{&secure, bare, "https://" + bare}}) {
        auto dialog = Open();
        EXPECT_EQ(Try(*dialog, typed), u"The server answered."_s) << typed;
        EXPECT_EQ(dialog->EdtAddress->text().toStdString(), shown);
        const auto requests = server->Requests();
        // Each try makes exactly one request, a GET of /image.
        ASSERT_EQ(requests.size(), 1u) << typed;
        EXPECT_EQ(requests[0].Method, "GET");
        EXPECT_EQ(requests[0].Path, "/image");
        EXPECT_TRUE(dialog->isVisible()) << "a try does not close the dialog";
    }
    // Neither try wrote anything; only OK stores.
    EXPECT_FALSE(Stored().has_value());
}

TEST_F(UploadServerDialog, AServerThatDoesNotAnswerIsSaidSoWithinTheTimeLimit) {
    test::TestCertificates certs;
    test::ReferenceServer untrusted{{{}, &certs}};
    std::string closed;
    {
        test::ReferenceServer gone;
        // Once the server's scope ends its port no longer listens, so this address is refused. The
        // silent port instead times out, and the untrusted server fails TLS because no CA bundle
        // is set in this test.
        closed = gone.BaseUrl();
    }
    SilentPort silent;
    for (const std::string& address : {closed, silent.BaseUrl(), untrusted.BaseUrl()}) {
        auto dialog = Open();
        // One second keeps the silent port's timeout short.
        dialog->TryTimeout = 1s;
        const QString said = Try(*dialog, address);
        EXPECT_TRUE(said.startsWith(u"The server did not answer: "_s)) << said.toStdString();
        // The prefix "The server did not answer: " is 27 characters long, so anything longer
        // carries a reason.
        EXPECT_GT(said.size(), qsizetype(27)) << "the reason follows";
    }
}

TEST_F(UploadServerDialog, ClosingTheDialogEndsARunningTry) {
    SilentPort silent;
    auto dialog = Open();
    dialog->EdtAddress->setText(QString::fromStdString(silent.BaseUrl()));
    dialog->BtnTry->click();
    ASSERT_TRUE(dialog->Trying());
    // The dialog keeps working while the server keeps silent.
    dialog->EdtAddress->setText(u"img.test"_s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->Trying());
    dialog->BtnNo->click();
    EXPECT_FALSE(dialog->isVisible());
    const auto start = std::chrono::steady_clock::now();
    // The dialog is destroyed with the silent request still pending; the time this takes is
    // printed, not asserted.
    dialog.reset();
    std::cout << "closing during a try took "
              << std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - start)
                     .count()
              << " ms\n";
    // Processing events after destruction shows that nothing queued for the dead dialog runs or
    // stores.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Stored().has_value());
}

TEST_F(UploadServerDialog, OkStoresTheCompletedAddressAndRefusesWhatNamesNoServer) {
    const QString notAnAddress =
        u"This is not a server address like https://host or http://host:port."_s;
    const QString placeholder = u"This is a placeholder address that names no server."_s;
    const struct {
        QString Typed;
        QString Stored;  // empty: refused, with the message below
        QString Said;
    } cases[] = {
        {u"  img.test:8443 "_s, u"https://img.test:8443"_s, {}},
        {u"http://127.0.0.1:8080/"_s, u"http://127.0.0.1:8080/"_s, {}},
        {u"ftp://img.test"_s, {}, notAnAddress},
        {u"https://img.test/upload"_s, {}, notAnAddress},
        {u"https://img.test?x=1"_s, {}, notAnAddress},
        {u"upload.dravemo.example"_s, {}, placeholder},
        {u"https://mine.EXAMPLE:8443"_s, {}, placeholder},
    };
    for (const auto& c : cases) {
        // The registry is cleared per case so a stored value cannot leak into the next case's
        // check.
        registry.Values.clear();
        auto dialog = Open();
        dialog->EdtAddress->setText(c.Typed);
        dialog->BtnYes->click();
        if (c.Stored.isEmpty()) {
            EXPECT_TRUE(dialog->isVisible()) << c.Typed.toStdString();
            EXPECT_EQ(dialog->LblResult->text(), c.Said) << c.Typed.toStdString();
            EXPECT_FALSE(Stored().has_value()) << c.Typed.toStdString();
        } else {
            EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.Typed.toStdString();
            EXPECT_EQ(Stored(), RegValue::String(c.Stored)) << c.Typed.toStdString();
        }
    }
    // The stored address is shown on opening; an emptied field removes it.
    registry.Values.clear();
    // The value is written through TConfig at the settings path, the same key Stored reads, so
    // opening the dialog must show it.
    TConfig(registry, kSettingsPath).WriteString(u"upload_server"_s, u"https://img.test:8443"_s);
    auto dialog = Open();
    EXPECT_EQ(dialog->EdtAddress->text(), u"https://img.test:8443"_s);
    // A field holding only spaces counts as empty: Try is disabled and OK removes the stored
    // value.
    dialog->EdtAddress->setText(u"  "_s);
    EXPECT_FALSE(dialog->BtnTry->isEnabled()) << "nothing to try";
    dialog->BtnYes->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(Stored().has_value());
}

TEST_F(UploadServerDialog, SaysWhenTheEnvironmentOverridesTheSetting) {
    const struct {
        const char* Environment;
        QString Said;
    } cases[] = {
        {"http://127.0.0.1:9",
         u"DRAVEMO_UPLOAD_HOST is set and is used instead of this setting: http://127.0.0.1:9"_s},
        {"", {}},
        {"upload.dravemo.example", {}},
    };
    for (const auto& c : cases) {
        test::ScopedEnv environment("DRAVEMO_UPLOAD_HOST", c.Environment);
        auto dialog = Open();
        // The label is visible exactly when an override message is expected.
        EXPECT_EQ(dialog->LblEnvironment->isVisible(), !c.Said.isEmpty()) << c.Environment;
        EXPECT_EQ(dialog->LblEnvironment->text(), c.Said) << c.Environment;
    }
}

}  // namespace
}  // namespace dravemo
