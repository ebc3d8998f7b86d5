// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "services/UpdateDialog.h"

namespace dravemo {

class HttpClient;
class Registry;

// The start-up announcement check: a worker thread asks the announcement address whether a
// newer version exists (up to six attempts ten seconds apart), then hands the answer to the
// user-interface thread, which offers the update in a dialog and opens its address when the
// user accepts (only a web address is opened; the user is told of any other). Destroying the
// object ends the worker and any hold request at once, without a completion: a quitting
// program never waits for the network.
class TUpdateCheck : public QObject {
public:
    // Called on the user-interface thread with whether the user accepted and the offered address
    // was opened, and the answer.
    using Completion = std::function<void(bool accepted, const QString& response)>;
    struct Ports {
        HttpClient& Http;
        Registry& Reg;
    };
    struct Options {
        int Attempts = 6;
        // The pause after each failed attempt (tests make it short).
        std::chrono::milliseconds Pause{10000};
        // The longest one request may take.
        std::chrono::milliseconds RequestTimeout{30000};
    };

    // `dialog` describes the dialog's surroundings; its SendHold is provided here.
    TUpdateCheck(Ports ports, QString address, Completion completion, TUpdateDialogContext dialog,
                 Options options);
    TUpdateCheck(Ports ports, QString address, Completion completion, TUpdateDialogContext dialog)
        : TUpdateCheck(ports, std::move(address), std::move(completion), std::move(dialog),
                       Options()) {}
    ~TUpdateCheck() override;

    // Starts the worker; returns at once.
    void Start();
    // True once the worker has ended (the completion step done, or the worker stopped).
    bool Finished() const;

    // One GET of the address with these headers: the body as UTF-8 text, or nothing when any
    // error occurred. May be called on any thread.
    std::optional<QString> HttpGetText(
        const std::vector<std::pair<QByteArray, QByteArray>>& headers) const;

private:
    void Run();
    // Waits for the pause; true when the object is being destroyed meanwhile.
    bool PauseInterrupted(std::chrono::milliseconds pause);
    // On the user-interface thread: the dialog, the shell open and the completion.
    void CompletionStep(const QString& response);
    void SendHold();
    bool Terminating() const;

    Ports FPorts;
    QString FAddress;
    Completion FCompletion;
    TUpdateDialogContext FDialog;
    Options FOptions;
    mutable std::mutex FLock;
    std::condition_variable FWake;
    bool FTerminating = false;
    bool FStepDone = false;
    bool FFinished = false;
    std::thread FWorker;
    std::thread FHold;
};

// Starts the announcement check for `address` and returns its owner, who keeps it until the
// program quits. An empty or placeholder address (IsPlaceholderAddress) makes no request at
// all, creates no installation identifier and returns null. Without a completion it returns
// only when the check is over, handling events meanwhile.
std::unique_ptr<TUpdateCheck> CheckUpdate(TUpdateCheck::Ports ports, const QString& address,
                                          TUpdateCheck::Completion completion,
                                          TUpdateDialogContext dialog,
                                          TUpdateCheck::Options options = {});

}  // namespace dravemo
