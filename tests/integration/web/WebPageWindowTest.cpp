// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>

#include "tests/integration/web/WebFixture.h"

namespace dravemo::test {
namespace {

using WebPageWindowOnEngine = WebFixture;

// A port of 127.0.0.1 on which nothing listens: one the system just gave out and took back.
int ClosedPort() {
    // If the socket cannot be made, fd is -1, bind then fails and the function returns 0 instead
    // of a port.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0 from the value-initialisation, so bind lets the system pick a free port.
    // getsockname then writes the chosen port back into address.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The && skips getsockname when bind fails, so address is read back only from a bound socket.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    // sin_port is in network byte order; ntohs turns it into the number that goes into an address.
    return bound ? ntohs(address.sin_port) : 0;
}

TEST_F(WebPageWindowOnEngine, StartsBlankAndRecordsItsEmulationAndIdentity) {
    auto w = Open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Dravemo"));
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("https://"));
    EXPECT_FALSE(w->BtnBack->isEnabled());
    EXPECT_FALSE(w->BtnForward->isEnabled());
    // The key is named after this test program's own file name, so opening the window records the
    // value for the running executable.
    EXPECT_EQ(registry.Read(TFrmIExplorer::kEmulationKey,
                            QFileInfo(QCoreApplication::applicationFilePath()).fileName()),
              RegValue::Dword(11001));
    const std::string page = Write("who.html", "<html><body>who</body></html>");
    // The server's URL is already complete, so what is typed and the location expected are the
    // same string.
    ASSERT_TRUE(Load(*w, page, page));
    EXPECT_EQ(Js(*w, QStringLiteral("navigator.userAgent")).toString(), TFrmIExplorer::kUserAgent);
    // The second close must not reach the owner again. closings counts calls of the hook that Open
    // passes to the window.
    w->close();
    w->close();
    EXPECT_EQ(closings, 1) << "the owner hears of the close once";
}

TEST_F(WebPageWindowOnEngine, AddressBoxHistoryAndCaptionFollowThePage) {
    auto w = Open();
    const std::string first = Write("first.html", BandPages::Html(500, "First page"));
    const std::string second = Write("second.html", BandPages::Html(500, "Second page"));
    // Spaces and control characters around the address are dropped; a full address is used as
    // it is.
    ASSERT_TRUE(Load(*w, "  \t" + first + " \n", first));
    EXPECT_TRUE(Until([&] { return w->windowTitle() == QStringLiteral("First page"); }));
    // Back is enabled after the load signal, not with it, hence the wait. The earlier history
    // entry is the blank page that Open waited for.
    EXPECT_TRUE(Until([&] { return w->BtnBack->isEnabled(); })) << "back to the blank page";
    EXPECT_FALSE(w->BtnForward->isEnabled());
    ASSERT_TRUE(Load(*w, second, second));
    EXPECT_TRUE(Until([&] { return w->windowTitle() == QStringLiteral("Second page"); }));

    w->BtnBackClick();
    EXPECT_TRUE(Until([&] {
        return w->Edit1->text() == QString::fromStdString(first) &&
               w->windowTitle() == QStringLiteral("First page");
    }));
    // Forward becomes possible only once the back step has finished, so it is awaited before being
    // clicked.
    EXPECT_TRUE(Until([&] { return w->BtnForward->isEnabled(); }));
    w->BtnForwardClick();
    EXPECT_TRUE(Until([&] { return w->Edit1->text() == QString::fromStdString(second); }));
    EXPECT_TRUE(Until([&] { return !w->BtnForward->isEnabled(); }));

    // Back to the start: the prompt, the program's title, nothing further back.
    w->BtnBackClick();
    // Two back steps lead from the second page to the first and then to the blank page that Open
    // loaded.
    w->BtnBackClick();
    EXPECT_TRUE(Until([&] {
        return w->Edit1->text() == QStringLiteral("https://") &&
               w->windowTitle() == QStringLiteral("Dravemo") && !w->BtnBack->isEnabled();
    }));
}

TEST_F(WebPageWindowOnEngine, AddressesWithoutASchemeAreCompletedAsABrowserDoes) {
    auto w = Open();
    Write("plain.html", BandPages::Html(500, "Plain"));
    const std::string port = std::to_string(server.Port());
    const std::string file = (folder.Path() / "plain.html").string();
    struct Case {
        std::string typed;
        std::string location;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1:" + port + "/plain.html", "http://127.0.0.1:" + port + "/plain.html"},
        {" localhost:" + port + "/plain.html\t", "http://localhost:" + port + "/plain.html"},
        {file, "file://" + file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w->Edit1->setText(QStringLiteral("https://"));
        // Each case names the page through a different route: an IP address and port, a host name
        // with surrounding whitespace, and a bare file path. Each expects the scheme that a
        // browser would add.
        EXPECT_TRUE(Load(*w, c.typed, c.location));
    }

    // Nothing listens there: the engine's error page says so, and the address stays.
    const std::string closed = "127.0.0.1:" + std::to_string(ClosedPort()) + "/nothing.html";
    const std::string refused = "http://" + closed;
    // The location is still the address that was refused. The failed load keeps that address.
    ASSERT_TRUE(Load(*w, closed, refused));
    EXPECT_TRUE(Js(*w, QStringLiteral("document.body ? document.body.textContent : ''"))
                    .toString()
                    .contains(QStringLiteral("ERR_CONNECTION_REFUSED")));
    // The error page has no title of its own, so the caption shows only the host.
    EXPECT_TRUE(Until([&] { return w->windowTitle() == QStringLiteral("127.0.0.1"); }));

    // The prompt alone, or nothing, opens nothing.
    for (const char* typed : {"https://", "   "}) {
        w->Edit1->setText(QString::fromLatin1(typed));
        w->Edit1KeyEnter();
        // This runs a single pass of at most 200 ms, not a wait loop. A load begun by Enter would
        // still be running here.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
        EXPECT_FALSE(w->WB->page()->isLoading()) << typed;
        // The page is still the refused address, so neither input started a navigation.
        EXPECT_EQ(w->WB->url().toString().toStdString(), refused) << typed;
    }
}

TEST_F(WebPageWindowOnEngine, AltDFocusesTheAddressBoxFromAnywhereAndGoesNoFurther) {
    auto w = Open();
    QLineEdit other;
    other.show();
    auto press = [&](Qt::KeyboardModifiers modifiers) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_D, modifiers, QStringLiteral("d"));
        // The key is aimed at a separate widget. The window must catch Alt+D even though the key
        // is not sent to it; otherwise other receives the letter.
        QApplication::sendEvent(&other, &key);
    };
    // In the browser: the page's own widget has the focus.
    auto inBrowser = [&] {
        QWidget* focus = w->focusWidget();
        // The engine view can hand focus to a child widget, so ancestry counts as being in the
        // browser.
        return focus == w->WB || w->WB->isAncestorOf(focus);
    };
    w->WB->setFocus();
    ASSERT_TRUE(inBrowser());
    // sendEvent delivers the event at once, so the checks that follow need no waiting.
    press(Qt::AltModifier);
    EXPECT_TRUE(other.text().isEmpty()) << "swallowed";
    EXPECT_EQ(w->focusWidget(), w->Edit1);

    // Hidden, the window takes the shortcut all the same but the focus stays in the browser.
    w->WB->setFocus();
    ASSERT_TRUE(inBrowser());
    QWidget* const before = w->focusWidget();
    w->hide();
    press(Qt::AltModifier);
    EXPECT_TRUE(other.text().isEmpty());
    EXPECT_EQ(w->focusWidget(), before);
    EXPECT_TRUE(inBrowser());

    press(Qt::NoModifier);
    EXPECT_EQ(other.text(), QStringLiteral("d")) << "other keys pass on";
    w.reset();
    press(Qt::AltModifier);
    // Once the window is destroyed, nothing intercepts Alt+D, so a second d is added to the first.
    EXPECT_EQ(other.text(), QStringLiteral("dd")) << "without the window Alt+D is a key";
}

}  // namespace
}  // namespace dravemo::test
