// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The small operations of the update check: JSON escapes, the answer's fields, the
// installation identifier, the version text and the dialog texts.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "platform/fake/FakeRegistry.h"
#include "services/InstallationId.h"
#include "services/JsonUnescape.h"
#include "services/ServiceAddresses.h"
#include "services/UpdateAnswer.h"
#include "services/UpdateText.h"
#include "tests/support/BuildVersion.h"
#include "tests/support/ScopedEnv.h"

namespace dravemo {
namespace {

using namespace Qt::StringLiterals;

TEST(JsonUnescape, DecodesEveryEscapeAndDropsUnknownAndBrokenOnes) {
    const struct {
        QString Text;
        QString Expected;
    } cases[] = {
        {u"a\\u00e9b"_s, u"aéb"_s},
        {u"a\\qb"_s, u"ab"_s},
        {u"\\\"\\'\\/\\\\"_s, u"\"'/\\"_s},
        {u"\\b\\f\\n\\r\\t"_s, QString::fromUtf16(u"\b\f\n\r\t")},
        {u"\\u00C9\\u00e9"_s, u"Éé"_s},
        // A surrogate pair stays the two units it was written as.
        {u"\\ud83d\\ude00"_s, QString::fromUtf16(u"\U0001F600")},
        {u"end\\"_s, u"end"_s},
        // A \u without four hexadecimal digits is dropped and the rest still decoded.
        {u"a\\u12zb\\/c"_s, u"a12zb/c"_s},
        {u"x\\u00"_s, u"x00"_s},
        {u"\\u"_s, u""_s},
        {u"http:\\/\\/host\\/a"_s, u"http://host/a"_s},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonUnescape(c.Text), c.Expected) << c.Text.toStdString();
}

// The key "Update" is found although other tests write "update", so key matching ignores that
// case. Style, Text, Flag and Url come from inside "info", and the outer "style":"outside" is not
// taken.
TEST(UpdateAnswer, FindsTheFieldsByTextAndDecodesThem) {
    const TUpdateAnswer answer = TUpdateAnswer::Parse(
        uR"({"Update":"https:\/\/example.org\/get?v=2","info":{"style":"hold","text":"Say \"no\" \u00e9",)"
        uR"("flag":"stayontop","url":"https:\/\/example.org\/n"},"style":"outside"})"_s);
    EXPECT_EQ(answer.Update, u"https://example.org/get?v=2"_s);
    EXPECT_EQ(answer.Style, u"hold"_s);
    EXPECT_EQ(answer.Text, u"Say \"no\" é"_s);
    EXPECT_EQ(answer.Flag, u"stayontop"_s);
    EXPECT_EQ(answer.Url, u"https://example.org/n"_s);
}

TEST(UpdateAnswer, MissingFieldsAndSpacedOrBrokenAnswersGiveEmptyFields) {
    // Space around the colon fails too, so a key must be followed directly by ":". An unterminated
    // value gives nothing.
    for (const QString& response : {u""_s, u"{\"update\":\"\"}"_s, u"{\"update\" : \"http://x\"}"_s,
                                    u"<html>"_s, u"{\"update\":\"http://x"_s}) {
        const TUpdateAnswer answer = TUpdateAnswer::Parse(response);
        EXPECT_TRUE(answer.Update.isEmpty()) << response.toStdString();
        EXPECT_TRUE(answer.Style.isEmpty());
    }
    // Fields of "info" are only looked for inside it.
    const TUpdateAnswer outside =
        TUpdateAnswer::Parse(u"{\"update\":\"u\",\"style\":\"hold\",\"info\":{}}"_s);
    EXPECT_EQ(outside.Update, u"u"_s);
    EXPECT_TRUE(outside.Style.isEmpty());
    // A bad \u in the address does not stop the answer from being read.
    EXPECT_EQ(TUpdateAnswer::Parse(u"{\"update\":\"http://x/\\uZZ\"}"_s).Update, u"http://x/ZZ"_s);
}

TEST(InstallationId, NewIdentifierHasTheDocumentedShape) {
    // The fixed seed and time make every run repeatable. The shape is 8 hex digits, then yymmdd, 4
    // hex digits, hhmmss and 8 hex digits, 32 characters in all. All 200 draws must differ.
    QRandomGenerator random(12345);
    const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7));
    const QRegularExpression shape(u"^[0-9A-F]{8}260304[0-9A-F]{4}050607[0-9A-F]{8}$"_s);
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = NewInstallationId(random, at);
        EXPECT_EQ(id.size(), 32);
        EXPECT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        // The 8-digit numbers stay below 2^31 - 1: the first digit is at most 7.
        EXPECT_LE(id[0], u'7');
        EXPECT_LE(id[24], u'7');
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200);
    EXPECT_EQ(NewInstallationId().size(), 32);
}

// The first call creates and stores the identifier as a string named ZUID, and later calls return
// the stored value. A stored value is not checked for shape. When writes fail the result is empty
// rather than an identifier that was never saved.
TEST(InstallationId, IsCreatedOnceAndKeptAndEmptyWhenTheRegistryFails) {
    FakeRegistry registry;
    const QString first = InstallationId(registry);
    EXPECT_EQ(first.size(), 32);
    const auto stored = registry.Read(u"Software\\Orvantel"_s, u"ZUID"_s);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Text, first);
    EXPECT_EQ(InstallationId(registry), first);
    // A value someone else stored is used as it is.
    registry.Write(u"Software\\Orvantel"_s, u"ZUID"_s, RegValue::String(u"mine"_s));
    EXPECT_EQ(InstallationId(registry), u"mine"_s);

    FakeRegistry locked;
    locked.FailWrites = true;
    EXPECT_EQ(InstallationId(locked), QString());
}

// Each "%d" takes the next version part in order, and fewer "%d" use only the leading parts. A
// fifth "%d" stays literal, since there are only four parts.
TEST(FileVersionText, FormatsTheFourVersionParts) {
    const QString version = QString::fromStdString(test::BuildVersion());
    EXPECT_EQ(FileVersionText(u"%d.%d.%d.%d"_s), version);
    EXPECT_EQ(FileVersionText(u"v%d-%d"_s), u"v%1-%2"_s.arg(kVersionMajor).arg(kVersionMinor));
    EXPECT_EQ(FileVersionText(u"%d.%d.%d.%d.%d"_s), version + u".%d"_s);
}

// The inner block ends the unset guard before the table sets the variable.
TEST(AnnounceUrl, EmptyOrAPlaceholderTurnsTheCheckOffAndAHostGetsTheServicePath) {
    {
        // The built-in address: a build that keeps the placeholder never asks.
        test::ScopedEnv unset("DRAVEMO_ANNOUNCE_URL", nullptr);
        if (IsPlaceholderAddress(QString::fromUtf8(kAnnounceUrl))) {
            EXPECT_EQ(AnnounceUrl(), QString());
        } else {
            EXPECT_TRUE(AnnounceUrl().startsWith(u"http"_s));
        }
    }
    // "127.0.0.1.example" counts as a placeholder because its host ends in ".example". A bare
    // host, with or without "/", gets "/api.init.php" appended, and an address with its own path
    // is used unchanged.
    const struct {
        const char* Configured;
        QString Used;
    } cases[] = {
        {"", {}},
        {"  ", {}},
        {"https://api.dravemo.example/api.init.php", {}},
        {"http://127.0.0.1.example:8080", {}},
        {"https://news.example.org:8443", u"https://news.example.org:8443/api.init.php"_s},
        {"http://127.0.0.1:8080/", u"http://127.0.0.1:8080/api.init.php"_s},
        {"https://news.example.org/v2/init", u"https://news.example.org/v2/init"_s},
    };
    for (const auto& c : cases) {
        test::ScopedEnv set("DRAVEMO_ANNOUNCE_URL", c.Configured);
        EXPECT_EQ(AnnounceUrl(), c.Used) << c.Configured;
    }
}

// The language code is matched exactly. "KO", an unknown "de" and an empty code all get English,
// whose message uses lone CR characters as line breaks.
TEST(UpdateText, ChoosesTheLanguageRowAndEnglishForOthers) {
    EXPECT_EQ(UpdateText(utYes, u"ru"_s), u"Да"_s);
    EXPECT_EQ(UpdateText(utNo, u"ru"_s), u"Нет"_s);
    EXPECT_TRUE(UpdateText(utMessage, u"ru"_s).startsWith(u"Данная программа"_s));
    EXPECT_EQ(UpdateText(utNo, u"ko"_s), u"아니오"_s);
    for (const QString& other : {u"en"_s, u"de"_s, u""_s, u"KO"_s}) {
        EXPECT_EQ(UpdateText(utYes, other), u"Yes"_s);
        EXPECT_EQ(UpdateText(utMessage, other),
                  u"This program has been updated.\r\rIt is recommended to download and execute "
                  u"new for stable use.\r\rDo you want to download it?"_s);
    }
}

}  // namespace
}  // namespace dravemo
