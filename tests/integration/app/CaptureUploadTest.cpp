// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The upload target against the reference server: what goes over the wire, the progress bar,
// the address opened (a web address only), cancelling, and every way the service can fail,
// through the capture dispatch.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <stdexcept>

#include "Version.h"
#include "app/ProgramCaptureDestinations.h"
#include "app/TCaptureDispatch.h"
#include "output/PngWriter.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeMessageBoxes.h"
#include "platform/fake/FakeWindowManager.h"
#include "platform/curl/CurlHttpClient.h"
#include "services/ServiceAddresses.h"
#include "services/Translation.h"
#include "tests/support/ReferenceServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestApplication.h"
#include "tests/unit/output/OutputTestBitmaps.h"

// Q_INIT_RESOURCE declares and calls a function in the global namespace, so it has to be used from
// outside namespace dravemo; the fixture calls this wrapper once per process.
static void RegisterUploadTestResources() { Q_INIT_RESOURCE(resources); }

namespace dravemo {
namespace {

using namespace Qt::StringLiterals;

// The full-screen mode with the upload target; the "screen" is a preset bitmap.
struct UploadCapture : CaptureHost, CaptureSources {
    // These answers fix what the dispatch does: a full-screen grab, the upload target and no
    // sound, so GrabFullScreen is the only grab that does any work.
    int SelectedMode() const override { return cmFullScreen; }
    int SelectedTarget() const override { return stUpload; }
    int SoundChoice() const override { return scNone; }
    bool IncludeCursor() const override { return false; }
    QString JpegQualityText() const override { return u"90"_s; }
    QString WebpQualityText() const override { return u"90"_s; }
    int PixelsPerInch() const override { return 96; }
    // The upload target must never name a file, so any call here throws and cannot pass unnoticed.
    QString NewFilename(const QString&) override { throw std::logic_error("no files here"); }
    void PlayCaptureSound() override {}
    // Each user message goes into the fake boxes, where the tests read its Text and Flags.
    void ShowMessage(const QString& text, uint32_t flags) override {
        boxes.Show(u"Dravemo"_s, text, flags);
    }
    // The tests expect every outcome to reach the user through ShowMessage, so anything sent here
    // fails the running test.
    void ReportError(const QString& message) override { ADD_FAILURE() << message.toStdString(); }

    void SetShowCursor(bool) override {}
    // Grabs counts the calls so that a test can prove nothing was captured. The rectangle covers
    // the whole preset bitmap: 400x300 gives {0, 0, 400, 300}.
    void GrabFullScreen(TBitmap& bitmap, TRect& rect) override {
        ++Grabs;
        bitmap = Screen;
        rect = {0, 0, Screen.Width(), Screen.Height()};
    }
    TRect RegionRect() override { return {}; }
    void GrabRect(TBitmap&, const TRect&) override {}
    void GrabForegroundWindow(TBitmap&, TRect&) override {}
    void GrabWindowUnderCursor(TBitmap&, TRect&) override {}
    void GrabWebPage(TBitmap&) override {}
    std::unique_ptr<TBitmap> DragSelect(TRect&) override { return nullptr; }
    void CaptureColor() override {}

    // Tests may swap this before a capture, for an empty bitmap or an 8x8 one.
    TBitmap Screen = test::NoiseBitmap(400, 300, TPixelFormat::pf32bit);
    int Grabs = 0;
    FakeMessageBoxes boxes;
};

// Watches the progress bar from the moment it is shown: every position with its maximum.
class GaugeWatch : public QObject {
public:
    // The filter watches the whole application, so a watch must exist before Capture starts if it
    // is to see the bar appear. It is removed again when the watch goes.
    GaugeWatch() { qApp->installEventFilter(this); }
    ~GaugeWatch() override { qApp->removeEventFilter(this); }
    std::vector<std::pair<int, int>> Steps;
    QWidget* Form = nullptr;
    uintptr_t Id = 0;
    Qt::WindowFlags Flags;
    double Opacity = 0;
    QString Caption;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* gauge = qobject_cast<QProgressBar*>(watched);
        // Only the first Show of the progress bar named "Gauge" is taken, because of the Form ==
        // nullptr guard. Flags, opacity and caption are copied at that moment because the form is
        // gone by the time Capture returns.
        if (event->type() == QEvent::Show && gauge != nullptr &&
            gauge->objectName() == u"Gauge"_s && Form == nullptr) {
            Form = gauge->window();
            Id = static_cast<uintptr_t>(Form->winId());
            Flags = Form->windowFlags();
            Opacity = Form->windowOpacity();
            Caption = Form->findChild<QLabel*>(u"Caption"_s)->text();
            // Each step is stored as (maximum, value), maximum first. A finished 5000-byte body
            // therefore ends with (5000, 5000).
            connect(gauge, &QProgressBar::valueChanged, this,
                    [this, gauge](int value) { Steps.emplace_back(gauge->maximum(), value); });
        }
        // Returning false lets every event go on to its target unchanged.
        return false;
    }
};

// The lookup is by object name among the top-level widgets. It returns nullptr when no progress
// form exists.
QWidget* ProgressForm() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"ProgressForm"_s) return widget;
    return nullptr;
}
// True while a progress form is still alive; after each capture the tests expect false.
bool ProgressFormLeft() { return ProgressForm() != nullptr; }

class CaptureUploadTest : public ::testing::Test {
protected:
    // TestApplication provides the QApplication first. The static lambda registers resources and
    // loads the catalogue once per process, while the language is set again for every test.
    CaptureUploadTest() {
        test::TestApplication();
        static const bool loaded = [] {
            RegisterUploadTestResources();
            LoadTranslationCatalogue();
            return true;
        }();
        (void)loaded;
        SetCurrentLanguage(u"en"_s);
        // A stall limit of one second lets a stalled upload end quickly. The trickle test waits
        // 2.5 s to show that a trickle is not taken for a stall.
        destinations.UploadLimits.StallTimeout = std::chrono::seconds(1);
    }
    // One capture request with the upload target to `host`.
    void Capture(const std::string& host) {
        // The variable is set only for the duration of this call. The tests check results right
        // after it returns, so Start returns only once the upload has ended, and Qt events such as
        // timers still run while it waits.
        test::ScopedEnv address("DRAVEMO_UPLOAD_HOST", host);
        dispatch.Start();
    }

    // Members are built in the order they are declared. destinations uses capture.boxes, http,
    // desktop and wm, and dispatch uses capture and destinations, so these declarations must stay
    // ahead of their users.
    CurlHttpClient http;
    FakeDesktop desktop;
    FakeWindowManager wm;
    UploadCapture capture;
    ProgramCaptureDestinations destinations{
        capture.boxes, [] { return u"Dravemo"_s; }, [] {}, [] {}, http, desktop, wm};
    TCaptureDispatch dispatch{capture, capture, destinations};
};

TEST_F(CaptureUploadTest, TheCaptureGoesToTheServerWithProgressAndItsAddressIsOpened) {
    test::ReferenceServer server;
    GaugeWatch watch;
    Capture(server.BaseUrl());
    EXPECT_EQ(dispatch.FStatus, csIdle);
    EXPECT_TRUE(capture.boxes.Boxes.empty());

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const test::RecordedRequest& r = requests[0];
    EXPECT_EQ(r.Method, "POST");
    EXPECT_EQ(r.Path, "/image");
    // The checks pin down the exact request line, headers and framing as the server received them.
    EXPECT_EQ(r.Version, "HTTP/1.0");
    EXPECT_EQ(r.Header("User-Agent"), "Dravemo Uploader");
    EXPECT_EQ(r.Header("Host"), "127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_TRUE(r.Header("Content-Type").starts_with("multipart/form-data; boundary=--"));
    // The declared length matches the number of body bytes that actually arrived.
    EXPECT_EQ(std::to_string(r.BodyLength), r.Header("Content-Length"));
    // The stored part is exactly the capture's PNG.
    const std::vector<uint8_t> png = BitmapToPNGBytes(capture.Screen, u"dravemo.png"_s);
    EXPECT_EQ(test::ReadFile(server.ImageFolder() / r.Stored), std::string(png.begin(), png.end()));
    EXPECT_EQ(desktop.OpenedUrls,
              QStringList{QString::fromStdString(server.BaseUrl() + "/images/" + r.Stored)});

    // The bar counted up to the whole body, piece by piece, and has gone again.
    ASSERT_NE(watch.Form, nullptr);
    ASSERT_FALSE(watch.Steps.empty());
    EXPECT_EQ(watch.Steps.back(), std::make_pair(int(r.BodyLength), int(r.BodyLength)));
    // At least one step per KiB of body: a 50,000-byte body needs at least 50000 / 1024 = 48
    // steps.
    EXPECT_GE(watch.Steps.size(), r.BodyLength / 1024);
    // Positions never go backwards.
    for (size_t i = 1; i < watch.Steps.size(); ++i)
        EXPECT_GE(watch.Steps[i].second, watch.Steps[i - 1].second);
    EXPECT_TRUE(watch.Flags & Qt::WindowStaysOnTopHint);
    // The window-type bits alone must be Qt::Tool.
    EXPECT_EQ(watch.Flags & Qt::WindowType_Mask, Qt::Tool);
    // It takes clicks and the keyboard (to be cancelled), and stays off the taskbar.
    EXPECT_FALSE(watch.Flags & (Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus));
    // The window manager was asked exactly once, and only about this window.
    EXPECT_EQ(wm.OffTaskbar, std::vector<uintptr_t>{watch.Id});
    EXPECT_EQ(wm.Requests, std::vector<uintptr_t>{watch.Id});
    // The opacity is 140 / 255, about 0.549, within 0.01.
    EXPECT_NEAR(watch.Opacity, 140.0 / 255.0, 0.01);
    EXPECT_EQ(watch.Caption, u"Uploading."_s);
    EXPECT_FALSE(ProgressFormLeft());
}

// The host is given without a scheme. The request only succeeds if the client uses https and
// trusts the test CA set through DRAVEMO_CA_BUNDLE.
TEST_F(CaptureUploadTest, ABareHostMeansHttpsWithAVerifiedCertificate) {
    test::TestCertificates certs;
    test::ScopedEnv trust("DRAVEMO_CA_BUNDLE", certs.CaFile());
    test::ReferenceServer server{{{}, &certs}};
    Capture("127.0.0.1:" + std::to_string(server.Port()));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Host"), "127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_EQ(desktop.OpenedUrls, QStringList{QString::fromStdString(server.BaseUrl() + "/images/" +
                                                                     requests[0].Stored)});
    EXPECT_TRUE(capture.boxes.Boxes.empty());
}

TEST_F(CaptureUploadTest, TheHostHeaderNamesAnInternationalHostInItsAsciiForm) {
    test::ReferenceServer server;
    // Any name under "localhost" reaches this machine.
    Capture("http://bücher.localhost:" + std::to_string(server.Port()));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Host"),
              "xn--bcher-kva.localhost:" + std::to_string(server.Port()));
    EXPECT_EQ(desktop.OpenedUrls.size(), 1);
    EXPECT_TRUE(capture.boxes.Boxes.empty());
}

TEST_F(CaptureUploadTest, AnAnswerThatIsNoWebAddressIsNotOpenedAndTheUserIsTold) {
    // The server's answer is its public address followed by "/images/<name>".
    for (const char* answer : {"file:///home/user", "/home/user", "dravemo-evil://run"}) {
        test::ReferenceServer server{{{"--public-url", answer}, nullptr}};
        capture.boxes.Boxes.clear();
        Capture(server.BaseUrl());
        EXPECT_TRUE(desktop.OpenedUrls.isEmpty()) << answer;
        ASSERT_EQ(capture.boxes.Boxes.size(), 1u) << answer;
        EXPECT_EQ(capture.boxes.Boxes[0].Text,
                  u"The image was uploaded, but the service answered with an address that is "
                  u"not a web address; it was not opened."_s);
        // The icon is information, not error, because the upload itself succeeded.
        EXPECT_EQ(capture.boxes.Boxes[0].Flags,
                  mb::OK | mb::ICONINFORMATION | mb::SETFOREGROUND | mb::TOPMOST);
        // The upload itself is done: the image is on the server.
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(server.ImageFolder() / requests[0].Stored));
        EXPECT_EQ(dispatch.FStatus, csIdle);
        EXPECT_FALSE(ProgressFormLeft());
    }
}

TEST_F(CaptureUploadTest, EscOrAClickOnTheBarCancelsATricklingUploadWithoutAMessage) {
    using Clock = std::chrono::steady_clock;
    // Without a way out the trickle would hold the upload until this limit, then fail.
    destinations.UploadLimits.Timeout = std::chrono::seconds(20);
    const std::vector<std::pair<const char*, std::function<void(QWidget*)>>> ways{
        {"Esc",
         [](QWidget* form) {
             // The key goes straight to the form.
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(form, &press);
         }},
        {"click",
         [](QWidget* form) {
             // Through the native window, which finds the widget under the point as for a
             // real click: the bar and the caption lie over the whole window.
             const QPointF at(form->width() / 2.0, form->height() / 2.0);
             QMouseEvent press(QEvent::MouseButtonPress, at, form->mapToGlobal(at), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             // The click is sent to the QWindow, so Qt routes it to the widget under the point, as
             // it would for a real click.
             QApplication::sendEvent(form->windowHandle(), &press);
         }},
    };
    for (const auto& [name, cancel] : ways) {
        test::ReferenceServer server{{{"--upload-mode", "trickle"}, nullptr}};
        Clock::time_point shown{}, cancelled{};
        // The timer plays the user and polls every 50 ms while Capture waits. The first tick that
        // sees the form records shown, and the first tick at least 2500 ms after that cancels.
        // Because cancelled is then set, the cancel happens only once.
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&, cancel = cancel] {
            QWidget* form = ProgressForm();
            if (form == nullptr || cancelled != Clock::time_point{}) return;
            if (shown == Clock::time_point{}) shown = Clock::now();
            // Well past the 1 s stall limit: the trickle keeps the upload alive until the user
            // acts.
            if (Clock::now() - shown < std::chrono::milliseconds(2500)) return;
            cancelled = Clock::now();
            cancel(form);
        });
        user.start(50);
        Capture(server.BaseUrl());
        const auto ended = Clock::now();
        // If cancelled is still unset, the upload ended with no user action, and that fails the
        // test.
        ASSERT_NE(cancelled, Clock::time_point{}) << name << ": the upload ended by itself";
        const auto afterCancel =
            std::chrono::duration_cast<std::chrono::milliseconds>(ended - cancelled);
        std::cout << name << " to the end of the upload: " << afterCancel.count() << " ms\n";
        EXPECT_LT(afterCancel, std::chrono::seconds(10)) << name;
        EXPECT_TRUE(capture.boxes.Boxes.empty()) << name << ": no message for a cancel";
        EXPECT_TRUE(desktop.OpenedUrls.isEmpty()) << name;
        EXPECT_EQ(dispatch.FStatus, csIdle) << name;
        EXPECT_FALSE(ProgressFormLeft()) << name;
        // Each pass uses a fresh server, so exactly one request means there was no retry.
        EXPECT_EQ(server.Requests().size(), 1u) << name;
    }
}

TEST_F(CaptureUploadTest, EveryFailedUploadSaysSoAndLeavesDravemoIdle) {
    test::TestCertificates certs;
    const std::vector<std::pair<std::string, std::vector<std::string>>> servers{
        {"status not success", {"--upload-mode", "fail"}},
        {"garbage", {"--upload-mode", "garbage"}},
        {"closed mid-answer", {"--upload-mode", "cut"}},
        {"never answers", {"--upload-mode", "silent"}},
        {"status 500", {"--upload-mode", "500"}},
    };
    // The servers are kept in running so that their ports stay open through every capture.
    std::vector<std::string> hosts;
    std::vector<std::unique_ptr<test::ReferenceServer>> running;
    for (const auto& [name, arguments] : servers) {
        running.push_back(std::make_unique<test::ReferenceServer>(
            test::ReferenceServer::Options{arguments, nullptr}));
        hosts.push_back(running.back()->BaseUrl());
    }
    {
        // A server that is not there any more: its port is closed.
        test::ReferenceServer gone;
        // gone is destroyed when this block ends, so its port is closed by the time it is tried.
        hosts.push_back(gone.BaseUrl());
    }
    {
        // A certificate nobody vouches for.
        test::ReferenceServer untrusted{{{}, &certs}};
        // certs is never named in DRAVEMO_CA_BUNDLE in this test, so this server's certificate is
        // not trusted.
        hosts.push_back(untrusted.BaseUrl());
    }
    for (const std::string& host : hosts) {
        capture.boxes.Boxes.clear();
        // Every host in the list, whatever the cause of its failure, must give the same single
        // error box.
        Capture(host);
        EXPECT_EQ(dispatch.FStatus, csIdle) << host;
        ASSERT_EQ(capture.boxes.Boxes.size(), 1u) << host;
        EXPECT_EQ(capture.boxes.Boxes[0].Text, u"Image upload failed."_s);
        EXPECT_EQ(capture.boxes.Boxes[0].Flags,
                  mb::OK | mb::ICONERROR | mb::SETFOREGROUND | mb::TOPMOST);
        EXPECT_FALSE(ProgressFormLeft()) << host;
    }
    EXPECT_TRUE(desktop.OpenedUrls.isEmpty());
    // Each live server saw exactly one request, so a failed upload is never retried.
    for (const auto& server : running) EXPECT_EQ(server->Requests().size(), 1u);
}

TEST_F(CaptureUploadTest, WithoutAServerNothingIsCapturedOrSentAndTheUserIsTold) {
    // The test only makes sense when the built-in upload host is a placeholder.
    if (!IsPlaceholderAddress(QString::fromUtf8(kUploadHost)))
        GTEST_SKIP() << "this build has an upload server of its own";
    // Requests would leave through this proxy whatever their host.
    test::ReferenceServer proxy;
    // Any request, whatever its host, would reach this proxy, so an empty proxy log shows that
    // nothing left.
    test::ScopedEnv viaProxy("http_proxy", proxy.BaseUrl());
    for (const char* host : {"", "upload.dravemo.example", "http://img.example:8080"}) {
        capture.boxes.Boxes.clear();
        Capture(host);
        ASSERT_EQ(capture.boxes.Boxes.size(), 1u) << host;
        EXPECT_TRUE(capture.boxes.Boxes[0].Text.startsWith(u"No upload server is set"_s));
        EXPECT_EQ(capture.boxes.Boxes[0].Flags,
                  mb::OK | mb::ICONINFORMATION | mb::SETFOREGROUND | mb::TOPMOST);
        EXPECT_EQ(dispatch.FStatus, csIdle) << host;
        EXPECT_FALSE(ProgressFormLeft()) << host;
    }
    // Zero grabs shows that the missing server is found before anything is captured.
    EXPECT_EQ(capture.Grabs, 0);
    EXPECT_TRUE(proxy.Requests().empty());
    EXPECT_TRUE(desktop.OpenedUrls.isEmpty());
}

TEST_F(CaptureUploadTest, AnErrorOfTheUploadItselfIsReportedAsACaptureFailure) {
    test::ReferenceServer server;
    // An image that cannot be encoded, then an address that is no upload address.
    capture.Screen = TBitmap();
    Capture(server.BaseUrl());
    // A valid bitmap is put back, so the second failure comes from the ftp address alone.
    capture.Screen = test::NoiseBitmap(8, 8, TPixelFormat::pf32bit);
    Capture("ftp://127.0.0.1:" + std::to_string(server.Port()));
    ASSERT_EQ(capture.boxes.Boxes.size(), 2u);
    for (const auto& box : capture.boxes.Boxes) {
        EXPECT_TRUE(box.Text.startsWith(u"Capture failed.\r\r"_s)) << box.Text.toStdString();
        // Unlike the other boxes, these flags have no mb::OK.
        EXPECT_EQ(box.Flags, mb::ICONERROR | mb::SETFOREGROUND | mb::TOPMOST);
    }
    EXPECT_TRUE(capture.boxes.Boxes[0].Text.contains(u"empty"_s));
    EXPECT_TRUE(capture.boxes.Boxes[1].Text.contains(u"ftp://"_s));
    EXPECT_EQ(dispatch.FStatus, csIdle);
    EXPECT_FALSE(ProgressFormLeft());
    // Neither failure got as far as sending a request.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(desktop.OpenedUrls.isEmpty());
}

}  // namespace
}  // namespace dravemo
