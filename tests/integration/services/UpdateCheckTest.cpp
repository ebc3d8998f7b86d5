// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The announcement check against the reference server over HTTPS with a certificate authority
// of the test's own: what is sent, the retries, the redirections followed and refused, every
// form of the update dialog, and offered addresses that are no web addresses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <thread>

#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeMessageBoxes.h"
#include "platform/fake/FakeRegistry.h"
#include "platform/curl/CurlHttpClient.h"
#include "services/TUpdateCheck.h"
#include "services/Translation.h"
#include "tests/support/BuildVersion.h"
#include "tests/support/ReferenceServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestApplication.h"

// Q_INIT_RESOURCE cannot be used inside a namespace. This registers the compiled resources before
// SetUp loads the translation catalogue.
static void RegisterUpdateTestResources() { Q_INIT_RESOURCE(resources); }

namespace dravemo {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The completion sets Called, Accepted and Response; the dialog timer in Check counts Dialogs.
struct Outcome {
    bool Called = false;
    bool Accepted = false;
    QString Response;
    int Dialogs = 0;
};

// Delivers a left press and then a release at (2,2) straight to the widget, without going through
// the window system. The release carries NoButton because no button is held after it.
void Click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// The text a tool tip shows: Qt takes it as markup when it looks like markup.
QString ShownText(const QString& tip) {
    // Uses the same markup guess Qt uses. A tip taken as markup is rendered to plain text, so a
    // test compares what the user would actually see.
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // A function-local static runs once per process, so resources and the catalogue are loaded
        // only once for all tests. The language is set for each test and cleared in TearDown.
        static const bool loaded = [] {
            RegisterUpdateTestResources();
            LoadTranslationCatalogue();
            return true;
        }();
        (void)loaded;
        SetCurrentLanguage(u"ru"_s);
    }
    void TearDown() override { SetCurrentLanguage(QString()); }

    // Runs one check to its end; `onDialog` acts on the dialog as the user would.
    Outcome Check(test::ReferenceServer& at, const std::function<void(QDialog&)>& onDialog = {},
                  bool hiddenStart = false, TUpdateCheck::Options options = {1, 1ms, 30s}) {
        // The options are the number of attempts, the pause between attempts and the time limit of
        // one request, as the tests below use them. The default gives a single attempt.
        Outcome outcome;
        check = CheckUpdate(
            {http, registry}, QString::fromStdString(at.AnnounceUrl()),
            [&outcome](bool accepted, const QString& response) {
                // Replaces the whole outcome but carries over Dialogs, so the count made by the
                // timer is not lost.
                outcome = {true, accepted, response, outcome.Dialogs};
            },
            TUpdateDialogContext{desktop,
                                 &owner,
                                 [hiddenStart] { return hiddenStart; },
                                 [] { return u"Dravemo"_s; },
                                 QIcon(),
                                 0,
                                 {},
                                 &boxes},
            options);
        QTimer poll;
        // The timer fires inside the dialog's own modal loop. The "handled" property makes each
        // dialog be acted on once. Any dialog still visible afterwards is closed with No, so a
        // check never waits on a user.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || dialog->property("handled").toBool()) return;
            dialog->setProperty("handled", true);
            ++outcome.Dialogs;
            if (onDialog) onDialog(*dialog);
            if (dialog->isVisible()) dialog->findChild<QPushButton*>(u"BtnNo"_s)->click();
        });
        poll.start(10);
        // Waits up to 120 s while serving events; a check still running then fails the EXPECT
        // below, but Check still returns the outcome.
        test::WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                return check->Finished();
            },
            120s);
        EXPECT_TRUE(check->Finished());
        return outcome;
    }

    QApplication& app = test::TestApplication();  // before any widget
    test::TestCertificates certs;
    // Points the client at the test's own certificate authority, so the server's certificate is
    // trusted.
    test::ScopedEnv trust{"DRAVEMO_CA_BUNDLE", certs.CaFile()};
    test::ReferenceServer server{{{}, &certs}};
    CurlHttpClient http;
    FakeRegistry registry;
    FakeDesktop desktop;
    FakeMessageBoxes boxes;
    QWidget owner;
    // Held by the fixture so the check outlives Check's call; resetting it ends the check, as the
    // last two fixture tests do.
    std::unique_ptr<TUpdateCheck> check;
};

TEST_F(UpdateCheck, AnAnswerWithoutUpdateShowsNoDialogAfterTheHeadersWentInOrder) {
    server.SetAnnouncement(R"({"update":"","info":{"style":"hold"}})");
    const Outcome outcome = Check(server);
    EXPECT_TRUE(outcome.Called);
    EXPECT_FALSE(outcome.Accepted);
    EXPECT_EQ(outcome.Response, uR"({"update":"","info":{"style":"hold"}})"_s);
    EXPECT_EQ(outcome.Dialogs, 0);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "GET");
    EXPECT_EQ(requests[0].Path, "/api.init.php");
    std::vector<std::pair<std::string, std::string>> ours;
    // Keeps only the headers starting with "User-", in the order they were sent.
    for (const auto& header : requests[0].Headers)
        if (header.first.starts_with("User-")) ours.push_back(header);
    // The first check creates the identifier and stores it in the registry; the request must carry
    // exactly that 32-character value.
    const std::string id = registry.Read(u"Software\\Orvantel"_s, u"ZUID"_s)->Text.toStdString();
    EXPECT_EQ(id.size(), 32u);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"User-Version", test::BuildVersion()},
        {"User-Language", "ru"},
        {"User-Debug", "false"},
        {"User-Union", id}};
    EXPECT_EQ(ours, expected);
}

TEST_F(UpdateCheck, AServerThatAnswersNothingIsAskedSixTimesThenTheCompletionRunsEmpty) {
    test::ReferenceServer down{{{"--announce-mode", "drop"}, &certs}};
    // With writes failing, no identifier can be stored.
    registry.FailWrites = true;
    const Outcome outcome = Check(down, {}, false, {6, 1ms, 30s});
    EXPECT_TRUE(outcome.Called);
    EXPECT_FALSE(outcome.Accepted);
    EXPECT_TRUE(outcome.Response.isEmpty());
    const auto requests = down.Requests();
    // Exactly the attempt count: six requests, each without an answer.
    ASSERT_EQ(requests.size(), 6u);
    // A registry that cannot be written sends an empty identifier.
    EXPECT_EQ(requests[0].Header("User-Union"), "");
}

TEST_F(UpdateCheck, AnUntrustedCertificateCountsAsNoAnswer) {
    // Without the bundle the test authority is unknown, so the TLS handshake fails. An offered
    // update therefore leads to no dialog and an empty response.
    test::ScopedEnv distrust("DRAVEMO_CA_BUNDLE", nullptr);
    server.SetAnnouncement(R"({"update":"https:\/\/example.org\/dl"})");
    const Outcome outcome = Check(server);
    EXPECT_TRUE(outcome.Called);
    EXPECT_EQ(outcome.Dialogs, 0);
    EXPECT_TRUE(outcome.Response.isEmpty());
}

TEST_F(UpdateCheck, ThePlainDialogOffersTheUpdateAndYesOpensItsAddress) {
    server.SetAnnouncement(R"({"update":"https:\/\/example.org\/dl?v=2"})");
    // Checks the plain dialog: the Russian texts, no separator, no check box and no stay-on-top
    // flag. Yes then opens the offered address and the completion reports acceptance.
    const Outcome outcome = Check(server, [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Dravemo"_s);
        EXPECT_TRUE(dialog.findChild<QLabel*>(u"Message"_s)->text().startsWith(u"Данная"_s));
        EXPECT_EQ(dialog.findChild<QFrame*>(u"Separator"_s), nullptr);
        EXPECT_EQ(dialog.findChild<QCheckBox*>(), nullptr);
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(dialog.findChild<QPushButton*>(u"BtnNo"_s)->text(), u"Нет"_s);
        QPushButton* yes = dialog.findChild<QPushButton*>(u"BtnYes"_s);
        EXPECT_EQ(yes->text(), u"Да"_s);
        yes->click();
    });
    EXPECT_TRUE(outcome.Called);
    EXPECT_TRUE(outcome.Accepted);
    EXPECT_EQ(desktop.OpenedUrls, QStringList{u"https://example.org/dl?v=2"_s});
}

TEST_F(UpdateCheck, HoldShowsACheckBoxBelowASeparatorAndTickingItSendsTheHoldRequest) {
    server.SetAnnouncement(
        R"({"update":"https:\/\/example.org\/dl","info":{"style":"hold","text":"Не напоминать"}})");
    int plainHeight = 0;
    {
        // A separate server, so the plain check's request does not count among server.Requests()
        // below.
        test::ReferenceServer plain{{{}, &certs}};
        plain.SetAnnouncement(R"({"update":"https:\/\/example.org\/dl"})");
        Check(plain, [&](QDialog& dialog) { plainHeight = dialog.height(); });
    }
    const Outcome outcome = Check(server, [&](QDialog& dialog) {
        // The hold style adds 40 pixels at the bottom, with a one-pixel grey separator at its top
        // and the check box below it.
        EXPECT_EQ(dialog.height(), plainHeight + 40);
        auto* separator = dialog.findChild<QFrame*>(u"Separator"_s);
        ASSERT_NE(separator, nullptr);
        EXPECT_EQ(separator->geometry(), QRect(0, dialog.height() - 40, dialog.width(), 1));
        EXPECT_EQ(separator->palette().color(QPalette::Window), QColor(204, 204, 204));
        auto* hold = dialog.findChild<QCheckBox*>(u"CheckHold"_s);
        ASSERT_NE(hold, nullptr);
        EXPECT_EQ(hold->text(), u"Не напоминать"_s);
        EXPECT_GT(hold->y(), separator->y());
        hold->setChecked(true);
        dialog.findChild<QPushButton*>(u"BtnNo"_s)->click();
    });
    EXPECT_TRUE(outcome.Called);
    EXPECT_FALSE(outcome.Accepted);
    EXPECT_TRUE(desktop.OpenedUrls.isEmpty());
    // The hold request goes out on its own thread, after the dialog has closed.
    ASSERT_TRUE(test::WaitUntil([&] { return server.Requests().size() == 2; }, 60s));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Header("User-Command"), "hold");
    EXPECT_EQ(requests[1].Header("User-Version"), test::BuildVersion());
    EXPECT_EQ(requests[1].Header("User-Union"), "<absent>");
}

TEST_F(UpdateCheck, NoteShowsALinkLabelThatOpensItsAddressAndKeepsTheDialogOpen) {
    server.SetAnnouncement(
        R"({"update":"https:\/\/example.org\/dl","info":{"style":"note","text":"Что нового","url":"https:\/\/example.org\/news"}})");
    // The note label shows the text, carries the address as its tip and looks like a link. A click
    // opens the address and leaves the dialog open, and Check then closes it with No, giving one
    // dialog.
    const Outcome outcome = Check(server, [&](QDialog& dialog) {
        auto* note = dialog.findChild<QLabel*>(u"LabelNote"_s);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text(), u"Что нового"_s);
        EXPECT_EQ(note->toolTip(), u"https://example.org/news"_s);
        EXPECT_EQ(note->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        EXPECT_TRUE(note->font().underline());
        EXPECT_EQ(note->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(dialog.findChild<QCheckBox*>(), nullptr);
        Click(note);
        EXPECT_EQ(desktop.OpenedUrls, QStringList{u"https://example.org/news"_s});
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_TRUE(outcome.Called);
    EXPECT_FALSE(outcome.Accepted);
    EXPECT_EQ(outcome.Dialogs, 1);
}

TEST_F(UpdateCheck, AnOfferedAddressThatIsNoWebAddressIsNotOpenedAndTheUserIsTold) {
    const QString told =
        u"Служба ответила адресом, который не является веб-адресом; он не был открыт."_s;
    // A file address, a bare path and an unknown scheme. Each is refused both as the update's
    // address and as the note's link.
    for (const std::string address :
         {"file:///home/user/run.desktop", "/home/user/run.desktop", "dravemo-evil://run"}) {
        // The update, accepted: nothing opens, the user is told, and the program goes on.
        boxes.Boxes.clear();
        // The address goes into the JSON as it is.
        server.SetAnnouncement(R"({"update":")" + address + R"("})");
        const Outcome update = Check(
            server, [](QDialog& dialog) { dialog.findChild<QPushButton*>(u"BtnYes"_s)->click(); });
        EXPECT_TRUE(update.Called) << address;
        EXPECT_FALSE(update.Accepted) << address;
        ASSERT_EQ(boxes.Boxes.size(), 1u) << address;
        EXPECT_EQ(boxes.Boxes[0].Title, u"Dravemo"_s);
        EXPECT_EQ(boxes.Boxes[0].Text, told);
        // One informational box, brought to the front and kept on top.
        EXPECT_EQ(boxes.Boxes[0].Flags,
                  mb::OK | mb::ICONINFORMATION | mb::SETFOREGROUND | mb::TOPMOST);

        // The note's link, clicked: the same, and the dialog stays.
        boxes.Boxes.clear();
        server.SetAnnouncement(
            R"({"update":"https:\/\/example.org\/dl","info":{"style":"note","text":"Что нового","url":")" +
            address + R"("}})");
        Check(server, [&](QDialog& dialog) {
            Click(dialog.findChild<QLabel*>(u"LabelNote"_s));
            EXPECT_TRUE(dialog.isVisible());
        });
        ASSERT_EQ(boxes.Boxes.size(), 1u) << address;
        EXPECT_EQ(boxes.Boxes[0].Text, told);
    }
    EXPECT_TRUE(desktop.OpenedUrls.isEmpty());
}

TEST_F(UpdateCheck, TheNoteShowsTheServerTextsAsPlainText) {
    // Both texts contain markup that must show literally, neither rendered nor stripped.
    const QString text = u"<b>Что</b> нового"_s;
    const QString url = u"https://example.org/news?<i>x</i>&amp;y"_s;
    server.SetAnnouncement(
        R"({"update":"https:\/\/example.org\/dl","info":{"style":"note","text":")" +
        text.toStdString() + R"(","url":")" + url.toStdString() + R"("}})");
    Check(server, [&](QDialog& dialog) {
        auto* note = dialog.findChild<QLabel*>(u"LabelNote"_s);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->textFormat(), Qt::PlainText);
        EXPECT_EQ(note->text(), text);
        // The tool tip as the user hovers over the label.
        const QPoint at(2, 2);
        // A ToolTip help event makes the label show its tip; QToolTip::text then holds what is
        // shown.
        QHelpEvent hover(QEvent::ToolTip, at, note->mapToGlobal(at));
        QApplication::sendEvent(note, &hover);
        EXPECT_EQ(ShownText(QToolTip::text()), url);
        QToolTip::hideText();
    });
}

TEST_F(UpdateCheck, ARedirectionIsFollowedOnlyOnTheSameServerAndNeverFromHttpsToHttp) {
    const std::string offer = R"({"update":"https:\/\/example.org\/dl"})";
    test::ReferenceServer plainTarget;
    plainTarget.SetAnnouncement(offer);
    // The same plain target on a port of its own, reached from a plain-HTTP redirector.
    const std::string another =
        "http://localhost:" + std::to_string(plainTarget.Port()) + "/api.init.php";
    const struct {
        const char* Name;
        bool Tls;  // of the server that redirects
        std::string Location;
        bool Followed;
    } cases[] = {
        {"from https to http", true, plainTarget.AnnounceUrl(), false},
        {"to another host", false, another, false},
        {"on the same server", false, "/moved/api.init.php", true},
    };
    for (const auto& c : cases) {
        // Tls decides whether the redirector gets the certificates; without them it serves plain
        // HTTP.
        test::ReferenceServer redirector{
            {{"--announce-redirect", c.Location}, c.Tls ? &certs : nullptr}};
        redirector.SetAnnouncement(offer);
        const Outcome outcome = Check(redirector);
        const auto requests = redirector.Requests();
        if (c.Followed) {
            EXPECT_EQ(outcome.Dialogs, 1) << c.Name;
            ASSERT_EQ(requests.size(), 2u) << c.Name;
            EXPECT_EQ(requests[1].Path, "/moved/api.init.php");
            // The followed request carries the same identifier and the build version again.
            EXPECT_EQ(requests[1].Header("User-Union"), requests[0].Header("User-Union"));
            EXPECT_EQ(requests[1].Header("User-Version"), test::BuildVersion());
        } else {
            // An ordinary failed attempt: no answer, and nothing reached the other server.
            EXPECT_TRUE(outcome.Called) << c.Name;
            EXPECT_TRUE(outcome.Response.isEmpty()) << c.Name;
            EXPECT_EQ(outcome.Dialogs, 0) << c.Name;
            EXPECT_EQ(requests.size(), 1u) << c.Name;
        }
    }
    // Neither refused redirection reached the target.
    EXPECT_TRUE(plainTarget.Requests().empty());
}

TEST_F(UpdateCheck, StayOnTopAfterAHiddenStartHasNoOwnerSoItGetsItsOwnTaskbarEntry) {
    server.SetAnnouncement(
        R"({"update":"https:\/\/example.org\/dl","info":{"style":"other","flag":"x-stayontop"}})");
    for (const bool hidden : {true, false}) {
        Check(
            server,
            [&](QDialog& dialog) {
                EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
                // After a hidden start the dialog has no parent; otherwise its parent is the
                // owner.
                EXPECT_EQ(dialog.parentWidget(), hidden ? nullptr : &owner);
                // Another style: the extra space and separator, no control.
                EXPECT_NE(dialog.findChild<QFrame*>(u"Separator"_s), nullptr);
                EXPECT_EQ(dialog.findChild<QCheckBox*>(), nullptr);
                EXPECT_EQ(dialog.findChild<QLabel*>(u"LabelNote"_s), nullptr);
            },
            hidden);
    }
}

TEST_F(UpdateCheck, ABrokenEscapeInTheAddressStillReachesTheDialogAndTheCompletion) {
    // The address ends in an escape with too few hex digits. The dialog still appears, and Yes
    // opens the address with only the escape's backslash-u dropped, leaving "dl12".
    server.SetAnnouncement(R"({"update":"https:\/\/example.org\/dl\u12"})");
    const Outcome outcome = Check(
        server, [](QDialog& dialog) { dialog.findChild<QPushButton*>(u"BtnYes"_s)->click(); });
    EXPECT_TRUE(outcome.Called);
    EXPECT_TRUE(outcome.Accepted);
    EXPECT_EQ(desktop.OpenedUrls, QStringList{u"https://example.org/dl12"_s});
}

TEST_F(UpdateCheck, EndingTheProgramDuringThePauseEndsTheWorkerWithoutCompletion) {
    test::ReferenceServer down{{{"--announce-mode", "drop"}, &certs}};
    bool called = false;
    // Six attempts an hour apart against a server that drops each request.
    check = CheckUpdate({http, registry}, QString::fromStdString(down.AnnounceUrl()),
                        [&called](bool, const QString&) { called = true; },
                        TUpdateDialogContext{desktop, &owner, {}, {}, QIcon(), 0, {}, nullptr},
                        {6, std::chrono::hours(1), 30s});
    // Once the first request is in, the worker is in its hour-long pause.
    ASSERT_TRUE(test::WaitUntil([&] { return down.Requests().size() == 1; }, 60s));
    check.reset();  // returns although the pause has an hour to go
    // Runs any queued completion before checking that none came.
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
    // No second attempt was made.
    EXPECT_EQ(down.Requests().size(), 1u);
}

TEST_F(UpdateCheck, EndingTheProgramDuringARequestAbortsItWithoutCompletion) {
    test::ReferenceServer silent{{{"--announce-mode", "silent"}, &certs}};
    bool called = false;
    // A request that would otherwise wait an hour for its answer.
    check = CheckUpdate({http, registry}, QString::fromStdString(silent.AnnounceUrl()),
                        [&called](bool, const QString&) { called = true; },
                        TUpdateDialogContext{desktop, &owner, {}, {}, QIcon(), 0, {}, nullptr},
                        {6, 1ms, std::chrono::hours(1)});
    ASSERT_TRUE(test::WaitUntil([&] { return silent.Requests().size() == 1; }, 60s));
    // Must abort the request in flight instead of waiting out its hour.
    check.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
    EXPECT_EQ(silent.Requests().size(), 1u);
}

TEST(UpdateCheckAddress, AnEmptyAddressMakesNoRequestAtAll) {
    test::TestApplication();
    FakeRegistry registry;
    FakeDesktop desktop;
    CurlHttpClient http;
    EXPECT_EQ(CheckUpdate(
                  {http, registry}, QString(), [](bool, const QString&) {},
                  TUpdateDialogContext{desktop, nullptr, {}, {}, QIcon(), 0, {}, nullptr}),
              nullptr);
    EXPECT_TRUE(registry.Values.empty()) << "not even the identifier is made";
}

TEST(UpdateCheckAddress, APlaceholderAddressMakesNoRequestAndNoIdentifier) {
    test::TestApplication();
    // Every request leaves through the reference server as its proxy: even a name that no
    // resolver knows would reach it.
    test::ReferenceServer proxy;
    test::ScopedEnv viaProxy("http_proxy", proxy.BaseUrl());
    test::ScopedEnv noBypass("no_proxy", nullptr);
    FakeDesktop desktop;
    CurlHttpClient http;
    const auto check = [&](const QString& address, FakeRegistry& registry) {
        // Without a completion the check returns when it is over.
        return CheckUpdate({http, registry}, address, {},
                           TUpdateDialogContext{desktop, nullptr, {}, {}, QIcon(), 0, {}, nullptr},
                           {1, 1ms, 30s});
    };
    // Names in the reserved domain are refused in any case and with a trailing dot; no identifier
    // is made and nothing reaches the proxy.
    for (const char* placeholder :
         {"http://api.dravemo.example/api.init.php", "http://news.example:8080",
          "HTTP://API.DRAVEMO.EXAMPLE./api.init.php"}) {
        FakeRegistry registry;
        EXPECT_EQ(check(QString::fromUtf8(placeholder), registry), nullptr) << placeholder;
        EXPECT_TRUE(registry.Values.empty()) << placeholder << ": not even the identifier is made";
    }
    EXPECT_TRUE(proxy.Requests().empty());

    // A name outside the reserved domain does go out, through the same proxy.
    FakeRegistry registry;
    // A real name gives a check, which has already finished because there is no completion.
    EXPECT_NE(check(u"http://news.test/api.init.php"_s, registry), nullptr);
    const auto requests = proxy.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The path is the full address, as a client writes it to an HTTP proxy.
    EXPECT_EQ(requests[0].Path, "http://news.test/api.init.php");
    // The request carries the identifier just stored in this registry.
    EXPECT_EQ(requests[0].Header("User-Union"),
              registry.Values.at(FakeRegistry::Id(u"Software\\Orvantel"_s, u"ZUID"_s))
                  .Text.toStdString());
}

}  // namespace
}  // namespace dravemo
