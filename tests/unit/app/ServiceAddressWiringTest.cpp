// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The main window and the service addresses: no announcement request for a placeholder
// address, the upload server dialog from the menu, and the upload target without a server
// asking for one instead of capturing.
#include <filesystem>
#include <functional>
#include <optional>

#include "Version.h"
#include "app/TFrmUploadServer.h"
#include "services/ServiceAddresses.h"
#include "tests/support/ScopedEnv.h"
#include "tests/unit/app/MainWindowFixture.h"

namespace dravemo::test {
namespace {

using namespace Qt::StringLiterals;

const QString kIdentifierKey = u"Software\\Orvantel"_s;

void Choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
}

HttpResponse UploadAnswer(const HttpRequest&) {
    return {200, R"({"status":"success","url":"https:\/\/img.test\/images\/a.png"})"};
}

using Announcement = MainWindowFixture;

TEST_F(Announcement, APlaceholderAddressSendsNothingAndMakesNoIdentifier) {
    {
        // The same window asks an address outside the reserved domain at once.
        ScopedEnv address("DRAVEMO_ANNOUNCE_URL", "http://127.0.0.1:9/api.init.php");
        auto w = Create();
        ASSERT_TRUE(ProcessEventsUntil([&] { return !http.Requests().empty(); }));
        EXPECT_TRUE(registry.Read(kIdentifierKey, u"ZUID"_s).has_value());
    }
    registry.Delete(kIdentifierKey, u"ZUID"_s);
    std::vector<const char*> placeholders = {"https://api.dravemo.example/api.init.php",
                                             "api.dravemo.example", "http://news.example:8080/"};
    // The built-in address, when this build keeps the placeholder.
    if (IsPlaceholderAddress(QString::fromUtf8(kAnnounceUrl))) placeholders.push_back(nullptr);
    const size_t before = http.Requests().size();
    for (const char* placeholder : placeholders) {
        ScopedEnv address("DRAVEMO_ANNOUNCE_URL", placeholder);
        auto w = Create();
        // Long enough for the worker of a real address to have asked (see above).
        ProcessEventsUntil([] { return false; }, 500);
        EXPECT_EQ(http.Requests().size(), before) << (placeholder ? placeholder : "<built in>");
        EXPECT_FALSE(registry.Read(kIdentifierKey, u"ZUID"_s).has_value())
            << (placeholder ? placeholder : "<built in>");
    }
}

// The main window with no upload server: the environment names none and the build keeps its
// placeholder.
class UploadServerWiring : public MainWindowFixture {
protected:
    void SetUp() override {
        if (!IsPlaceholderAddress(QString::fromUtf8(kUploadHost)))
            GTEST_SKIP() << "this build has an upload server of its own";
        std::filesystem::create_directories(home / "Desktop");
    }
    // Runs `act` and answers the upload server dialog it opens with `answer`. The dialog's
    // reason ("" for none), or nothing when no dialog opened.
    std::optional<QString> Answering(const std::function<void()>& act,
                                     const std::function<void(TFrmUploadServer&)>& answer) {
        std::optional<QString> reason;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<TFrmUploadServer*>(QApplication::activeModalWidget());
            if (dialog == nullptr || reason) return;
            reason = dialog->LblReason->isVisibleTo(dialog) ? dialog->LblReason->text() : u""_s;
            answer(*dialog);
        });
        poll.start(10);
        act();
        return reason;
    }
    static void Cancel(TFrmUploadServer& dialog) { dialog.BtnNo->click(); }
    static std::function<void(TFrmUploadServer&)> Enter(const QString& address) {
        return [address](TFrmUploadServer& dialog) {
            dialog.EdtAddress->setText(address);
            dialog.BtnYes->click();
        };
    }
    bool DesktopEmpty() const { return std::filesystem::is_empty(home / "Desktop"); }

    ScopedEnv noEnvironment{"DRAVEMO_UPLOAD_HOST", ""};
};

TEST_F(UploadServerWiring, TheMenuItemOpensTheDialogThatStoresTheServer) {
    auto w = Create();
    EXPECT_EQ(w->MenuItem(u"N14"_s)->text(), u"Upload server…"_s);
    const auto reason =
        Answering([&] { w->MenuItem(u"N14"_s)->trigger(); }, Enter(u"img.test:8443"_s));
    EXPECT_EQ(reason, u""_s) << "opened without a reason";
    EXPECT_EQ(Stored(u"upload_server"_s), RegValue::String(u"https://img.test:8443"_s));
    w->MenuItem(u"ChkLangJa"_s)->trigger();
    EXPECT_EQ(w->MenuItem(u"N14"_s)->text(), u"アップロードサーバー…"_s);
}

TEST_F(UploadServerWiring, ChoosingTheUploadTargetWithoutAServerAsksForOne) {
    auto w = Create();
    // Cancelled: the target falls back to PNG, as for the other targets that cannot work.
    EXPECT_EQ(Answering([&] { Choose(w->ChkSaveTo, stUpload); }, Cancel), NoUploadServerText());
    EXPECT_EQ(w->SelectedTarget(), stPNG);
    EXPECT_EQ(Stored(u"saveto"_s), RegValue::Dword(stPNG));
    EXPECT_FALSE(Stored(u"upload_server"_s).has_value());

    EXPECT_EQ(Answering([&] { Choose(w->ChkSaveTo, stUpload); }, Enter(u"http://127.0.0.1:8080"_s)),
              NoUploadServerText());
    EXPECT_EQ(w->SelectedTarget(), stUpload);
    EXPECT_EQ(Stored(u"saveto"_s), RegValue::Dword(stUpload));
    EXPECT_EQ(Stored(u"upload_server"_s), RegValue::String(u"http://127.0.0.1:8080"_s));
    // With a server it is chosen without a question.
    Choose(w->ChkSaveTo, stPNG);
    EXPECT_EQ(Answering([&] { Choose(w->ChkSaveTo, stUpload); }, Cancel), std::nullopt);
    EXPECT_EQ(w->SelectedTarget(), stUpload);
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST_F(UploadServerWiring, CapturingWithoutAServerAsksForOneAndWritesNothing) {
    Store(u"saveto"_s, RegValue::Dword(stUpload));
    Store(u"sound"_s, RegValue::Dword(scBefore));
    std::unique_ptr<TFrmDravemo> w;
    // The stored target is restored quietly at start-up: the question comes with a capture.
    EXPECT_EQ(Answering([&] { w = Create(u"/start"_s); }, Cancel), std::nullopt);
    ASSERT_EQ(w->SelectedTarget(), stUpload);
    http.Answer = UploadAnswer;

    EXPECT_EQ(Answering([&] { w->Start(); }, Cancel), NoUploadServerText());
    EXPECT_TRUE(http.Requests().empty());
    EXPECT_TRUE(DesktopEmpty());
    EXPECT_EQ(sound.Played, 0) << "nothing was captured";
    EXPECT_TRUE(boxes.Boxes.empty()) << "no failure message";
    EXPECT_TRUE(desktop.OpenedUrls.isEmpty());
    EXPECT_FALSE(Stored(u"upload_server"_s).has_value());
    EXPECT_EQ(w->FStatus(), csIdle);
    EXPECT_EQ(w->SelectedTarget(), stUpload);

    // A server entered there serves the next capture.
    EXPECT_EQ(Answering([&] { w->Start(); }, Enter(u"img.test"_s)), NoUploadServerText());
    EXPECT_TRUE(http.Requests().empty());
    w->Start();
    ASSERT_EQ(http.Requests().size(), 1u);
    EXPECT_EQ(http.Requests()[0].Url, u"https://img.test:443/image"_s);
    EXPECT_EQ(desktop.OpenedUrls, QStringList{u"https://img.test/images/a.png"_s});
    EXPECT_TRUE(DesktopEmpty());
}

TEST_F(UploadServerWiring, TheEnvironmentWinsOverTheStoredServer) {
    Store(u"saveto"_s, RegValue::Dword(stUpload));
    Store(u"upload_server"_s, RegValue::String(u"https://img.test"_s));
    http.Answer = UploadAnswer;
    auto w = Create();
    {
        ScopedEnv environment("DRAVEMO_UPLOAD_HOST", "http://127.0.0.1:9");
        w->Start();
    }
    w->Start();
    const auto requests = http.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Url, u"http://127.0.0.1:9/image"_s);
    EXPECT_EQ(requests[1].Url, u"https://img.test:443/image"_s);
}

}  // namespace
}  // namespace dravemo::test
