// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// Which addresses from a service may go to the browser, and what is opened: web addresses
// only, in their encoded form.
#include <gtest/gtest.h>

#include "platform/fake/FakeDesktop.h"
#include "services/ShellOpen.h"
#include "services/WebAddress.h"

namespace dravemo {
namespace {

using namespace Qt::StringLiterals;

// Each accepted text maps to the exact string that is opened: the scheme and host come out
// lower-cased, surrounding spaces are trimmed, a space in the path becomes %20, and a non-ASCII
// host and path come out in their encoded ASCII forms.
TEST(WebAddress, OnlyAbsoluteHttpAndHttpsAddressesWithAHost) {
    const struct {
        QString Text;
        QString Opened;
    } accepted[] = {
        {u"https://example.org/i/abc.png"_s, u"https://example.org/i/abc.png"_s},
        {u"http://127.0.0.1:8080/images/a.png?x=1#top"_s,
         u"http://127.0.0.1:8080/images/a.png?x=1#top"_s},
        {u"HTTPS://Example.org/A"_s, u"https://example.org/A"_s},
        {u"  https://example.org/a b  "_s, u"https://example.org/a%20b"_s},
        {u"https://bücher.example/ü"_s, u"https://xn--bcher-kva.example/%C3%BC"_s},
    };
    for (const auto& c : accepted) {
        // The streamed text names the failing case in the test output.
        EXPECT_EQ(WebAddress(c.Text), std::optional<QString>(c.Opened)) << c.Text.toStdString();
    }
    // Refused are the empty text, schemes other than http and https, paths without a scheme, a
    // scheme-relative address, and web schemes with no host or no "//".
    for (const QString& refused :
         {u""_s, u"file:///home/user/run.desktop"_s, u"FILE:/etc/passwd"_s,
          u"/home/user/run.desktop"_s, u"~/run.sh"_s, u"images/a.png"_s, u"//example.org/a"_s,
          u"dravemo-evil://run"_s, u"javascript:alert(1)"_s, u"mailto:a@example.org"_s,
          u"ftp://example.org/a"_s, u"http:///path-without-host"_s, u"https:example.org"_s}) {
        EXPECT_EQ(WebAddress(refused), std::nullopt) << refused.toStdString();
    }
}

TEST(ShellOpenWeb, OpensTheEncodedWebAddressAndNothingElse) {
    FakeDesktop desktop;
    EXPECT_TRUE(ShellOpenWeb(desktop, u"https://example.org/a b"_s));
    // A refused address must reach the desktop not at all, so the opened list holds only the
    // encoded address from the call before.
    EXPECT_FALSE(ShellOpenWeb(desktop, u"file:///etc/passwd"_s));
    EXPECT_EQ(desktop.OpenedUrls, QStringList{u"https://example.org/a%20b"_s});
}

}  // namespace
}  // namespace dravemo
