// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <chrono>
#include <optional>
#include <thread>

namespace dravemo {

class HttpClient;
class Registry;

// The upload server dialog: the address of the image server uploads go to, stored in the
// settings as "upload_server" on OK (an empty field removes it). "Try" asks the server in the
// background, within a time limit, and says whether it answered; the dialog keeps working
// meanwhile, and closing it ends the request. An address without a scheme gets "https://".
// A reason given on opening is shown above the address; when DRAVEMO_UPLOAD_HOST names a
// server the dialog says that it is used instead.
class TFrmUploadServer : public QDialog {
    Q_OBJECT
public:
    struct Ports {
        Registry& Reg;
        HttpClient& Http;
    };
    TFrmUploadServer(QWidget* owner, Ports ports, const QString& reason = {});
    // Ends a running try (it stops within about a second) before the window goes.
    ~TFrmUploadServer() override;

    // Asks the typed server; returns at once, the answer comes to LblResult.
    void BtnTryClick();
    // Stores the typed address and closes, or says what is wrong with it and stays open.
    void BtnYesClick();
    // Whether a try is running.
    bool Trying() const { return FTrying; }

    // The longest a try may take.
    std::chrono::milliseconds TryTimeout{10000};

    QLabel* LblReason = nullptr;
    QLabel* LblAddress = nullptr;
    QLineEdit* EdtAddress = nullptr;
    QPushButton* BtnTry = nullptr;
    QLabel* LblResult = nullptr;
    QLabel* LblEnvironment = nullptr;
    QPushButton* BtnYes = nullptr;
    QPushButton* BtnNo = nullptr;

private:
    void CreateControls(const QString& reason);
    // The typed address completed with its scheme and shown so, when it can be a server;
    // otherwise says why not and gives nothing.
    std::optional<QString> CheckedAddress();
    void TryFinished(bool answered, const QString& failure);

    Ports FPorts;
    bool FTrying = false;
    // Last: a running try ends (and is waited for) before anything else of the dialog goes.
    std::jthread FTry;
};

// The sentence the dialog opens with when an upload has no server to go to.
QString NoUploadServerText();

}  // namespace dravemo
