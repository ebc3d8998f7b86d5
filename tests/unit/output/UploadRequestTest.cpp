// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The upload's request and answer: the address, the multipart body, the boundary, the
// answer's address, and where the progress bar goes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "output/PngWriter.h"
#include "output/TProgressForm.h"
#include "output/UploadRequest.h"
#include "tests/support/TempDir.h"
#include "tests/unit/output/OutputTestBitmaps.h"

namespace dravemo {
namespace {

using namespace Qt::StringLiterals;

// Without a scheme https is used, and the port is always spelt out, 443 or 80 by default, before
// the fixed /image path. The scheme and host are lower-cased.
TEST(UploadEndpoint, TheConfiguredSchemeDecidesAndHttpsIsTheDefault) {
    const struct {
        QString Configured;
        QString Url;
        QByteArray Host;
    } cases[] = {
        {u"upload.example.org"_s, u"https://upload.example.org:443/image"_s,
         "upload.example.org:443"},
        {u"upload.example.org:8443"_s, u"https://upload.example.org:8443/image"_s,
         "upload.example.org:8443"},
        {u"https://upload.example.org/"_s, u"https://upload.example.org:443/image"_s,
         "upload.example.org:443"},
        {u"http://127.0.0.1:8080"_s, u"http://127.0.0.1:8080/image"_s, "127.0.0.1:8080"},
        {u"HTTP://Example.ORG"_s, u"http://example.org:80/image"_s, "example.org:80"},
        {u"http://[::1]:81"_s, u"http://[::1]:81/image"_s, "[::1]:81"},
        // The Host header names the host as the request reaches it: in ASCII.
        {u"bücher.example"_s, u"https://xn--bcher-kva.example:443/image"_s,
         "xn--bcher-kva.example:443"},
    };
    for (const auto& c : cases) {
        const TUploadEndpoint endpoint = UploadEndpoint(c.Configured);
        EXPECT_EQ(endpoint.Url, c.Url) << c.Configured.toStdString();
        EXPECT_EQ(endpoint.HostHeader, c.Host) << c.Configured.toStdString();
    }
    // The rejected forms are: empty input, a scheme other than http or https, any path, user
    // information, a query, a space in the host, and a port above 65535.
    for (const QString& bad : {u""_s, u"ftp://example.org"_s, u"https://example.org/upload"_s,
                               u"https://user@example.org"_s, u"https://example.org?x=1"_s,
                               u"https://exa mple.org"_s, u"https://example.org:99999"_s}) {
        EXPECT_THROW(UploadEndpoint(bad), std::runtime_error) << bad.toStdString();
    }
}

TEST(MultipartBody, IsOneFilePartByteForByte) {
    // The explicit length of 14 keeps the embedded zero byte, and the data holds "--x" and CR LF,
    // so the body must copy the bytes as they are.
    const QByteArray png("\x89PNG\r\n\x1a\n--x\0y", 14);
    const QByteArray body = MultipartBody(png, "BOUNDARY");
    EXPECT_EQ(body, QByteArray("--BOUNDARY\r\n"
                               "Content-Disposition: form-data; name=\"file\"; "
                               "filename=\"dravemo.png\"\r\n"
                               "Content-Type: image/png\r\n"
                               "\r\n") +
                        png + "\r\n--BOUNDARY--\r\n");
}

TEST(NewBoundary, HasTheShapeAndNeverOccursInTheData) {
    // A fixed seed makes the boundaries repeatable, which lets the last part reproduce the first
    // candidate.
    QRandomGenerator random(7);
    const QByteArray first = NewBoundary({}, random);
    const QByteArray prefix = "----------DravemoFormBoundary";
    ASSERT_TRUE(first.startsWith(prefix));
    const QByteArray digits = first.mid(prefix.size());
    EXPECT_EQ(digits.size(), 16);
    // The 16 characters after the prefix are digits or upper-case A to F.
    for (const char c : digits) EXPECT_TRUE(isdigit(c) || (c >= 'A' && c <= 'F')) << first.data();
    EXPECT_NE(NewBoundary({}, random), first) << "new for every request";
    // Data that holds the boundary the generator would give first gets another one.
    const QByteArray data = "image data " + first + " more";
    // The same seed produces the same first candidate. Because the data contains that candidate,
    // the function must try again and return one absent from the data.
    QRandomGenerator again(7);
    const QByteArray chosen = NewBoundary(data, again);
    EXPECT_NE(chosen, first);
    EXPECT_FALSE(data.contains(chosen));
}

TEST(UploadAnswerUrl, OnlyASuccessfulAnswerGivesTheDecodedAddress) {
    const struct {
        int Status;
        QByteArray Body;
        QString Url;
    } cases[] = {
        {200, R"({"status":"success","url":"https:\/\/img.example.org\/a.png"})",
         u"https://img.example.org/a.png"_s},
        {200, R"({"URL":"http://x/\"q\"","status":"success"})", u"http://x/\"q\""_s},
        {200, R"({"status":"error","url":"https:\/\/img.example.org\/a.png"})", {}},
        {200, R"({"Status":"Success","url":"https://x"})", {}},
        {200, R"({"status": "success", "url": "https://x"})", {}},
        {500, R"({"status":"success","url":"https://x"})", {}},
        {201, R"({"status":"success","url":"https://x"})", {}},
        {200, "\x01\xff garbage", {}},
        {200, R"({"status":"success"})", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UploadAnswerUrl(c.Status, c.Body), c.Url) << c.Status << " " << c.Body.data();
}

TEST(PngBytes, AreTheSameBytesAsThePngFile) {
    const TBitmap bitmap = test::PhotoBitmap(300, 200);
    test::TempDir dir;
    const QString path = QString::fromStdString((dir / "a.png").string());
    BitmapToPNGFile(bitmap, path);
    // The bytes produced in memory must match the file writer's output exactly.
    const std::vector<uint8_t> bytes = BitmapToPNGBytes(bitmap, u"dravemo.png"_s);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), test::ReadFile(dir / "a.png"));
    // An empty bitmap cannot be encoded and throws.
    EXPECT_THROW(BitmapToPNGBytes(TBitmap(), u"dravemo.png"_s), std::runtime_error);
}

TEST(ProgressFormGeometry, SitsAboveABottomPanelAndAtTheBottomOtherwise) {
    // The form is 30 pixels high and always as wide as the screen.
    const QRect screen(0, 0, 1280, 800);
    const struct {
        QRect Work;
        QRect Form;
    } cases[] = {
        {screen, {0, 770, 1280, 30}},              // no panel
        {{0, 0, 1280, 760}, {0, 730, 1280, 30}},   // panel at the bottom
        {{0, 40, 1280, 760}, {0, 770, 1280, 30}},  // panel at the top
        {{60, 0, 1220, 800}, {0, 770, 1280, 30}},  // panel at the left
        {{0, 0, 1200, 800}, {0, 770, 1280, 30}},   // panel at the right
    };
    // Only a panel at the bottom lifts the form: a work area ending at 760 puts it at 730. Every
    // other work area leaves it at 800 - 30 = 770.
    for (const auto& c : cases) EXPECT_EQ(ProgressFormGeometry(screen, c.Work), c.Form);
}

}  // namespace
}  // namespace dravemo
