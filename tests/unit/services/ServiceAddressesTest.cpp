// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// Which addresses name no server, and which upload server is used: the environment, then the
// user's setting, then the built-in address, a placeholder at any step counting as none.
#include <gtest/gtest.h>

#include "Version.h"
#include "platform/fake/FakeRegistry.h"
#include "services/ServiceAddresses.h"
#include "services/TConfig.h"
#include "services/UploadServer.h"
#include "tests/support/ScopedEnv.h"

namespace dravemo {
namespace {

using namespace Qt::StringLiterals;

TEST(IsPlaceholderAddress, TheExampleDomainAndTheBuiltInPlaceholdersNameNoServer) {
    const struct {
        const char* Address;
        bool Placeholder;
    } cases[] = {
        {"https://api.dravemo.example/api.init.php", true},
        {"upload.dravemo.example", true},
        {"upload.dravemo.example:8443", true},
        {"  HTTP://Upload.Dravemo.EXAMPLE./  ", true},
        {"https://example", true},
        {"http://user@img.example:80/path?q=1", true},
        {"https://example.org", false},
        {"https://news.example.org/api.init.php", false},
        {"img.examples", false},
        {"https://notexample", false},
        {"http://127.0.0.1:9", false},
        {"localhost:8080", false},
        {"", false},
        {"not an address at all", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlaceholderAddress(QString::fromUtf8(c.Address)), c.Placeholder) << c.Address;
    // The defaults a build starts from are placeholders whatever they are changed to.
    EXPECT_TRUE(IsPlaceholderAddress(QString::fromUtf8(kPlaceholderAnnounceUrl)));
    EXPECT_TRUE(IsPlaceholderAddress(QString::fromUtf8(kPlaceholderUploadHost)));
}

TEST(UploadHost, TheEnvironmentThenTheSettingThenTheBuiltInAddressSkippingPlaceholders) {
    // What is left when neither the environment nor the setting names a server.
    const QString builtIn = IsPlaceholderAddress(QString::fromUtf8(kUploadHost))
                                ? QString()
                                : QString::fromUtf8(kUploadHost).trimmed();
    const struct {
        // A null pointer leaves the variable unset, while "" sets it to an empty value. In the
        // rows both fall through to the stored setting alike.
        const char* Environment;  // null: not set
        QString Stored;
        QString Used;
    } cases[] = {
        {"http://127.0.0.1:9", u"https://img.test"_s, u"http://127.0.0.1:9"_s},
        {"  img.test:8443 ", {}, u"img.test:8443"_s},
        {nullptr, u"https://img.test"_s, u"https://img.test"_s},
        {"", u"https://img.test"_s, u"https://img.test"_s},
        {"upload.dravemo.example", u"https://img.test"_s, u"https://img.test"_s},
        {"https://mine.example", u" https://img.test "_s, u"https://img.test"_s},
        {nullptr, {}, builtIn},
        {"", u"https://upload.dravemo.example"_s, builtIn},
        {"", u"   "_s, builtIn},
    };
    for (const auto& c : cases) {
        // The guard is declared inside the loop body, so its lifetime covers only this row's
        // UploadHost call and each row starts from its own environment value.
        test::ScopedEnv environment("DRAVEMO_UPLOAD_HOST", c.Environment);
        EXPECT_EQ(UploadHost(c.Stored), c.Used)
            << (c.Environment ? c.Environment : "<unset>") << " / " << c.Stored.toStdString();
    }
}

// StoredUploadServer returns only the raw "upload_server" string that TConfig wrote at
// kSettingsPath in the same registry. UploadServer applies the environment-first order on top of
// it.
TEST(UploadServer, ReadsTheStoredStringSetting) {
    test::ScopedEnv environment("DRAVEMO_UPLOAD_HOST", nullptr);
    FakeRegistry registry;
    TConfig config(registry, kSettingsPath);
    config.WriteString(u"upload_server"_s, u"https://img.test:8443"_s);
    EXPECT_EQ(StoredUploadServer(registry), u"https://img.test:8443"_s);
    EXPECT_EQ(UploadServer(registry), u"https://img.test:8443"_s);
    // A value of another type is no setting.
    config.WriteInteger(u"upload_server"_s, 1);
    EXPECT_EQ(StoredUploadServer(registry), QString());
    // The variable is set only after the earlier checks, so those calls saw it unset. The string
    // is written back first, which shows the environment wins over a valid setting and not only
    // over one of the wrong type.
    test::ScopedEnv set("DRAVEMO_UPLOAD_HOST", "http://127.0.0.1:9");
    config.WriteString(u"upload_server"_s, u"https://img.test:8443"_s);
    EXPECT_EQ(UploadServer(registry), u"http://127.0.0.1:9"_s);
}

TEST(CompleteServerAddress, PutsHttpsInFrontOfAnAddressWithoutScheme) {
    const struct {
        QString Typed;
        QString Completed;
    } cases[] = {
        {u"img.test"_s, u"https://img.test"_s},
        {u"  img.test:8443  "_s, u"https://img.test:8443"_s},
        {u"localhost:8080"_s, u"https://localhost:8080"_s},
        {u"127.0.0.1"_s, u"https://127.0.0.1"_s},
        {u"http://img.test"_s, u"http://img.test"_s},
        {u"https://img.test/"_s, u"https://img.test/"_s},
        {u"ftp://img.test"_s, u"ftp://img.test"_s},
        {u"   "_s, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompleteServerAddress(c.Typed), c.Completed) << c.Typed.toStdString();
}

}  // namespace
}  // namespace dravemo
