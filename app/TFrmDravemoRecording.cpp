// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The main window's recording control: starting the recorder with the user's options, the
// recording look, the elapsed time and tidying up once the encoder has ended.
#include <QElapsedTimer>
#include <QEventLoop>

#include "app/TCaptureDispatch.h"
#include "app/TFrmDravemo.h"
#include "services/TConfig.h"
#include "capture/TFrmArea.h"
#include "platform/MessageBoxes.h"
#include "recording/RecordLimit.h"
#include "recording/TRecorder.h"
#include "services/Translation.h"

namespace dravemo {

namespace {
// What the time labels show while no recording runs.
const QString kIdleTime = QStringLiteral("00:00:00");
// The setting that keeps the desktop's grant to stream the screen.
const QString kStreamGrant = QStringLiteral("screencast_token");
}  // namespace

bool TFrmDravemo::IsRecording() const { return FRecorder != nullptr; }

void TFrmDravemo::RecordStart() {
    const QString encoder = FPorts.FindEncoder();
    // A missing encoder was reported when the target was chosen; the request does nothing.
    if (encoder.isEmpty()) return;
    FStatus() = csRecordingStarting;
    ChkArea->setEnabled(false);
    PnlMain->setCurrentIndex(2);
    if (FFrmArea) FFrmArea->RecordingStarted();

    FRecorder =
        std::make_unique<TRecorder>(FPorts.Processes, FPorts.Boxes, *FCapture, FPorts.Encoder);
    FRecorder->Audio = ChkAudio->isChecked();
    FRecorder->Mouse = ChkMouse->isChecked();
    FRecorder->Logging = ChkLog->isChecked();
    FRecorder->FFMpeg = encoder;
    FRecorder->LogFolder = SavePath;
    FRecorder->Streams = FPorts.Streams;
    const QString grant = TConfig(FPorts.Reg, kSettingsPath).ReadString(kStreamGrant, QString());
    FRecorder->StreamGrant = grant;
    FRecorder->Limit =
        RecordLimit([this](const QString& item) { return MenuItem(item)->isChecked(); });
    // Back to idle as soon as the encoder has gone, after the recorder's own end handling.
    FRecorder->OnEnded = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (FRecorder && !FRecorder->IsRunning()) FinishRecording();
            },
            Qt::QueuedConnection);
    };
    try {
        FRecorder->Output = NewFilename(QStringLiteral("mp4"));
        if (SelectedMode() == cmRegion) {
            FRecorder->Start(*FCapture, [this] { return FFrmArea->GetRect(); });
        } else {
            FRecorder->Start();
        }
    } catch (const ScreenAccessError& e) {
        // The desktop shares no screen: nothing was started and no file made.
        FinishRecording(false);
        ShowMessage(ScreenRecordingAccessText(e.Why()),
                    mb::ICONERROR | mb::SETFOREGROUND | mb::TOPMOST);
        return;
    } catch (...) {
        // Nothing runs: back to idle at once, then the error is reported as every capture's.
        FinishRecording();
        throw;
    }
    // The desktop's grant for the next recording, kept as soon as it is given.
    if (FRecorder->StreamGrant != grant) SaveConfig(kStreamGrant, FRecorder->StreamGrant);
    TmrRec->start();
    FStatus() = csBusy;
    // The program began to quit while the desktop was asked for the screen: the recording that
    // has just started ends at once, as the quit would have ended it.
    if (FQuitting) EndRecordingForExit(kExitRecordingWaitMs);
}

void TFrmDravemo::RecordStop() {
    if (FRecorder) FRecorder->Stop();
}

void TFrmDravemo::TmrRecTimer() {
    if (!FRecorder) {
        TmrRec->stop();
        return;
    }
    if (FRecorder->IsRunning()) {
        const QString shown = FRecorder->RecTime().left(8);
        LvlRecTime->setText(shown);
        if (FFrmArea) FFrmArea->ShowRecordingTime(shown);
        return;
    }
    FinishRecording();
}

void TFrmDravemo::FinishRecording(bool reportFailure) {
    TmrRec->stop();
    const QString failure = FRecorder ? FRecorder->Failure() : QString();
    FRecorder.reset();
    ChkArea->setEnabled(true);
    PnlMain->setCurrentIndex(0);
    LvlRecTime->setText(kIdleTime);
    if (FFrmArea) FFrmArea->RecordingEnded();
    FStatus() = csIdle;
    // A recording that ended by itself on an error must not look like one that was finished.
    if (reportFailure && !failure.isEmpty()) {
        ShowMessage(TranslateText(QStringLiteral("캡쳐가 실패하였습니다.")) +
                        QStringLiteral("\r\r") + failure,
                    mb::ICONERROR | mb::SETFOREGROUND | mb::TOPMOST);
    }
}

void TFrmDravemo::EndRecordingForExit(int waitMs) {
    if (!FRecorder) return;
    // A recording still waiting for the desktop to share the screen is inside its own start:
    // the recorder must outlive it, and the start tidies up when the desktop's answer (or the
    // end of the event loop) returns there.
    if (FStatus() == csRecordingStarting) return;
    TmrRec->stop();
    // The encoder finishes the file (its index) after "q"; a session that ends cannot wait
    // for ever, so after the wait it is killed and the file is what it wrote so far.
    QEventLoop loop;
    FRecorder->OnEnded = [&loop] { loop.quit(); };
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (FRecorder && FRecorder->IsRunning()) {
        FRecorder->Stop();
        limit.start(waitMs);
        loop.exec();
    }
    if (FRecorder && FRecorder->IsRunning()) FRecorder->Kill();
    if (FRecorder && FRecorder->IsRunning()) {
        // The kill's end handling follows within the runner's own wait for the child.
        limit.start(2000);
        loop.exec();
    }
    if (FRecorder) FRecorder->OnEnded = nullptr;
    // The program is ending: no box waits for an answer now.
    FinishRecording(false);
}

}  // namespace dravemo
