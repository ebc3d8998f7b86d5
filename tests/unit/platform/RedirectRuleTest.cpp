// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// Which redirections a request follows: the same server only, never from https to http.
#include <gtest/gtest.h>

#include "platform/curl/RedirectRule.h"

namespace dravemo {
namespace {

TEST(RedirectAllowed, OnlyTheSameServerAndNeverDownFromHttps) {
    const struct {
        const char* From;
        const char* To;
        bool Allowed;
    } cases[] = {
        {"https://a.example/x", "https://a.example/y?z", true},
        {"https://a.example/x", "https://A.EXAMPLE:443/y", true},
        {"http://a.example:8080/x", "http://a.example:8080/y", true},
        {"http://a.example/x", "https://a.example/x", true},  // the usual upgrade
        {"https://bücher.example/x", "https://xn--bcher-kva.example/y", true},
        {"https://a.example/x", "http://a.example/x", false},
        {"https://a.example:8443/x", "http://a.example:8443/x", false},
        {"https://a.example/x", "https://b.example/x", false},
        {"https://a.example/x", "https://a.example.evil.example/x", false},
        {"http://127.0.0.1:8000/x", "http://localhost:8000/x", false},
        {"https://a.example/x", "https://a.example:8443/x", false},
        {"http://a.example:8080/x", "https://a.example/x", false},
        {"http://a.example/x", "https://a.example:8443/x", false},
        {"https://a.example/x", "file:///etc/passwd", false},
        {"https://a.example/x", "ftp://a.example/x", false},
        {"https://a.example/x", "dravemo-evil://a.example/x", false},
    };
    for (const auto& c : cases) {
        // Both URLs are built from UTF-8, so the non-ASCII host reaches QUrl as text.
        EXPECT_EQ(RedirectAllowed(QUrl(QString::fromUtf8(c.From)), QUrl(QString::fromUtf8(c.To))),
                  c.Allowed)
            << c.From << " -> " << c.To;
    }
}

}  // namespace
}  // namespace dravemo
