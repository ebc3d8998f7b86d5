// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "services/TUpdateCheck.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <exception>

#include "platform/HttpClient.h"
#include "services/InstallationId.h"
#include "services/ServiceAddresses.h"
#include "services/Translation.h"
#include "services/UpdateAnswer.h"

namespace dravemo {

namespace {
QByteArray VersionHeader() { return FileVersionText(QStringLiteral("%d.%d.%d.%d")).toUtf8(); }
}  // namespace

TUpdateCheck::TUpdateCheck(Ports ports, QString address, Completion completion,
                           TUpdateDialogContext dialog, Options options)
    : FPorts(ports),
      FAddress(std::move(address)),
      FCompletion(std::move(completion)),
      FDialog(std::move(dialog)),
      FOptions(options) {
    // The lambda captures this, so the dialog context must not call SendHold once this object is
    // destroyed. The thread it starts is joined by the destructor.
    FDialog.SendHold = [this] { SendHold(); };
}

TUpdateCheck::~TUpdateCheck() {
    {
        // The flag is set before the joins. It wakes PauseInterrupted and the wait for FStepDone
        // in Run, and Abort reports it during a request. Without it, join could block for a whole
        // pause or for a completion step that never comes.
        std::lock_guard guard(FLock);
        FTerminating = true;
    }
    FWake.notify_all();
    if (FWorker.joinable()) FWorker.join();
    if (FHold.joinable()) FHold.join();
}

void TUpdateCheck::Start() {
    // A worker that has ended stays joinable until the destructor joins it, so Start runs the
    // check at most once.
    if (FWorker.joinable()) return;
    FWorker = std::thread([this] { Run(); });
}

bool TUpdateCheck::Finished() const {
    std::lock_guard guard(FLock);
    return FFinished;
}

bool TUpdateCheck::Terminating() const {
    std::lock_guard guard(FLock);
    return FTerminating;
}

std::optional<QString> TUpdateCheck::HttpGetText(
    const std::vector<std::pair<QByteArray, QByteArray>>& headers) const {
    try {
        HttpRequest request;
        request.Url = FAddress;
        request.Headers = headers;
        request.Timeout = FOptions.RequestTimeout;
        request.Abort = [this] { return Terminating(); };
        const HttpResponse response = FPorts.Http.Send(request);
        // Only an exception counts as a failed attempt. Any body the client returns is accepted as
        // the answer.
        return QString::fromUtf8(response.Body);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool TUpdateCheck::PauseInterrupted(std::chrono::milliseconds pause) {
    std::unique_lock guard(FLock);
    // Returns true when FTerminating became true, and false when the whole pause elapsed.
    return FWake.wait_for(guard, pause, [this] { return FTerminating; });
}

void TUpdateCheck::Run() {
    // The identifier is read (or made) here, off the user-interface thread.
    const std::vector<std::pair<QByteArray, QByteArray>> headers{
        {"User-Version", VersionHeader()},
        {"User-Language", CurrentLanguage().toUtf8()},
        {"User-Debug", "false"},
        {"User-Union", InstallationId(FPorts.Reg).toUtf8()},
    };
    // Stays empty when every attempt fails, and the completion step still runs with it.
    QString response;
    // The pause follows every failure, the last included. With the defaults, six failures take six
    // request times plus 60 s.
    for (int attempt = 0; attempt < FOptions.Attempts; ++attempt) {
        if (Terminating()) break;
        if (auto text = HttpGetText(headers)) {
            response = std::move(*text);
            break;
        }
        if (PauseInterrupted(FOptions.Pause)) break;
    }
    // Handed to the user-interface thread and waited for; a program that is quitting runs no
    // completion.
    std::unique_lock guard(FLock);
    if (!FTerminating) {
        guard.unlock();
        QMetaObject::invokeMethod(
            this, [this, response] { CompletionStep(response); }, Qt::QueuedConnection);
        guard.lock();
        // The predicate is checked first, so a FStepDone set between unlock and lock is not
        // missed.
        FWake.wait(guard, [this] { return FStepDone || FTerminating; });
    }
    // guard holds FLock here on both paths.
    FFinished = true;
}

void TUpdateCheck::CompletionStep(const QString& response) {
    bool accepted = false;
    try {
        // An empty or unmatched response gives an empty Update, so no dialog is shown.
        const QString update = TUpdateAnswer::Parse(response).Update;
        // Accepted only when the offered address was opened: an address that is no web
        // address is not opened, and the program goes on.
        if (!update.isEmpty() && UpdateDialog(response, FDialog))
            accepted = OpenOfferedAddress(FDialog, update);
        // Runs whether or not an update was offered. If anything above throws, the completion is
        // skipped, but FStepDone below is still set, so the worker never waits forever.
        if (FCompletion) FCompletion(accepted, response);
    } catch (const std::exception&) {
        // A support service: its failure only means no update offer.
    }
    {
        std::lock_guard guard(FLock);
        FStepDone = true;
    }
    FWake.notify_all();
}

void TUpdateCheck::SendHold() {
    // One hold request per check; nobody waits for it but the program's end.
    if (FHold.joinable()) return;
    FHold = std::thread([this] {
        (void)HttpGetText({{"User-Version", VersionHeader()}, {"User-Command", "hold"}});
    });
}

std::unique_ptr<TUpdateCheck> CheckUpdate(TUpdateCheck::Ports ports, const QString& address,
                                          TUpdateCheck::Completion completion,
                                          TUpdateDialogContext dialog,
                                          TUpdateCheck::Options options) {
    // Checked before the object exists, so no request is made and InstallationId never runs.
    if (address.trimmed().isEmpty() || IsPlaceholderAddress(address)) return nullptr;
    const bool wait = !completion;
    auto check = std::make_unique<TUpdateCheck>(ports, address, std::move(completion),
                                                std::move(dialog), options);
    check->Start();
    while (wait && !check->Finished()) {
        // The wait loop handles events so the queued CompletionStep can run here. Otherwise, on
        // the user-interface thread, the worker would wait for FStepDone forever.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return check;
}

}  // namespace dravemo
