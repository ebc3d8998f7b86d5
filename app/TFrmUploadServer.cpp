// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "app/TFrmUploadServer.h"

#include <QHBoxLayout>
#include <QMetaObject>
#include <QVBoxLayout>
#include <exception>

#include "output/UploadRequest.h"
#include "platform/HttpClient.h"
#include "services/DesignFont.h"
#include "services/ServiceAddresses.h"
#include "services/TConfig.h"
#include "services/Translation.h"
#include "services/UploadServer.h"

namespace dravemo {

namespace {
// Each text is an English key that goes through TranslateText when shown; kNoAnswer and
// kEnvironment carry "%s", which is filled in with QString::replace after the translation.
const QString kTitle = QStringLiteral("Upload server");
const QString kAddress = QStringLiteral("Server address:");
const QString kTry = QStringLiteral("Try");
const QString kAsking = QStringLiteral("Asking the server…");
const QString kAnswered = QStringLiteral("The server answered.");
const QString kNoAnswer = QStringLiteral("The server did not answer: %s");
const QString kNotAnAddress =
    QStringLiteral("This is not a server address like https://host or http://host:port.");
const QString kPlaceholder = QStringLiteral("This is a placeholder address that names no server.");
const QString kEnvironment =
    QStringLiteral("DRAVEMO_UPLOAD_HOST is set and is used instead of this setting: %s");

// The label belongs to parent and goes with it; it wraps long text and can be selected with the
// mouse, so an error text can be copied.
QLabel* WrappedLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
}  // namespace

QString NoUploadServerText() {
    return TranslateText(QStringLiteral(
        "No upload server is set, so Dravemo cannot upload captures. Enter the address of an "
        "image server that takes them (see \"Web services\" in the README)."));
}

TFrmUploadServer::TFrmUploadServer(QWidget* owner, Ports ports, const QString& reason)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      FPorts(ports) {
    setObjectName(QStringLiteral("FrmUploadServer"));
    CreateControls(reason);
    // The signal connections already exist by now, so this setText fires textChanged and turns Try
    // on when the stored address is not empty.
    EdtAddress->setText(StoredUploadServer(FPorts.Reg));
}

TFrmUploadServer::~TFrmUploadServer() {
    // The request notices the stop at its next check; its answer then reaches nobody.
    FTry.request_stop();
}

void TFrmUploadServer::CreateControls(const QString& reason) {
    setWindowTitle(TranslateText(kTitle));
    setFont(DesignFont());
    setMinimumWidth(360);

    LblReason = WrappedLabel("LblReason", this);
    LblReason->setText(reason);
    // Hidden when empty, so the dialog shows no blank gap above the address.
    LblReason->setVisible(!reason.isEmpty());
    LblAddress = new QLabel(TranslateText(kAddress), this);
    LblAddress->setObjectName(QStringLiteral("LblAddress"));
    EdtAddress = new QLineEdit(this);
    EdtAddress->setObjectName(QStringLiteral("EdtAddress"));
    EdtAddress->setPlaceholderText(QStringLiteral("https://host[:port]"));
    LblAddress->setBuddy(EdtAddress);
    BtnTry = new QPushButton(TranslateText(kTry), this);
    BtnTry->setObjectName(QStringLiteral("BtnTry"));
    BtnTry->setAutoDefault(false);
    LblResult = WrappedLabel("LblResult", this);
    LblEnvironment = WrappedLabel("LblEnvironment", this);
    // The note appears only when the variable is non-empty after trimming and is not a placeholder
    // address.
    const QString environment = qEnvironmentVariable("DRAVEMO_UPLOAD_HOST").trimmed();
    if (!environment.isEmpty() && !IsPlaceholderAddress(environment))
        LblEnvironment->setText(TranslateText(kEnvironment).replace(QStringLiteral("%s"), environment));
    LblEnvironment->setVisible(!LblEnvironment->text().isEmpty());
    BtnYes = new QPushButton(TranslateText(QStringLiteral("확인")), this);
    BtnYes->setObjectName(QStringLiteral("BtnYes"));
    BtnYes->setDefault(true);
    BtnNo = new QPushButton(TranslateText(QStringLiteral("취소")), this);
    BtnNo->setObjectName(QStringLiteral("BtnNo"));
    BtnNo->setAutoDefault(false);

    auto* address = new QHBoxLayout;
    address->addWidget(EdtAddress, 1);
    address->addWidget(BtnTry);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnYes);
    buttons->addWidget(BtnNo);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblReason);
    layout->addWidget(LblAddress);
    layout->addLayout(address);
    layout->addWidget(LblResult);
    layout->addWidget(LblEnvironment);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Nothing to try without an address.
    BtnTry->setEnabled(!EdtAddress->text().trimmed().isEmpty());
    connect(EdtAddress, &QLineEdit::textChanged, this, [this](const QString& text) {
        // FTrying keeps Try disabled while a request runs, even when the text changes.
        BtnTry->setEnabled(!FTrying && !text.trimmed().isEmpty());
    });
    connect(BtnTry, &QPushButton::clicked, this, [this] { BtnTryClick(); });
    connect(BtnYes, &QPushButton::clicked, this, [this] { BtnYesClick(); });
    connect(BtnNo, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<QString> TFrmUploadServer::CheckedAddress() {
    // A placeholder is refused first; after that, an exception from UploadEndpoint is the test
    // that the text cannot be a server address.
    const QString address = CompleteServerAddress(EdtAddress->text());
    if (IsPlaceholderAddress(address)) {
        LblResult->setText(TranslateText(kPlaceholder));
        return std::nullopt;
    }
    try {
        (void)UploadEndpoint(address);
    } catch (const std::exception&) {
        LblResult->setText(TranslateText(kNotAnAddress));
        return std::nullopt;
    }
    if (EdtAddress->text() != address) EdtAddress->setText(address);
    return address;
}

void TFrmUploadServer::BtnTryClick() {
    // Ignores a click while a try runs, so only one request is out at a time.
    if (FTrying || EdtAddress->text().trimmed().isEmpty()) return;
    const std::optional<QString> address = CheckedAddress();
    if (!address) return;
    // A plain GET of the upload address: any complete HTTP answer shows that a server is there,
    // and nothing is stored by it.
    HttpRequest request;
    request.Url = UploadEndpoint(*address).Url;
    request.UserAgent = "Dravemo Uploader";
    request.Timeout = TryTimeout;
    FTrying = true;
    BtnTry->setEnabled(false);
    LblResult->setText(TranslateText(kAsking));
    // The request is captured by value and the lambda is mutable, so Abort is set on the thread's
    // own copy. Assigning to FTry asks any earlier thread to stop and joins it, which can block
    // briefly while that thread finishes queuing its result.
    FTry = std::jthread([this, request](std::stop_token stop) mutable {
        // Send polls this, so the destructor's request_stop cuts the request short.
        request.Abort = [stop] { return stop.stop_requested(); };
        bool answered = false;
        QString failure;
        try {
            (void)FPorts.Http.Send(request);
            answered = true;
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        // Dropped by Qt when the dialog has gone meanwhile.
        QMetaObject::invokeMethod(
            this, [this, answered, failure] { TryFinished(answered, failure); },
            Qt::QueuedConnection);
    });
}

void TFrmUploadServer::TryFinished(bool answered, const QString& failure) {
    // Runs on the dialog's thread through the queued call; Try's state follows the field as it is
    // now, not as it was when the request began.
    FTrying = false;
    BtnTry->setEnabled(!EdtAddress->text().trimmed().isEmpty());
    LblResult->setText(answered ? TranslateText(kAnswered)
                                : TranslateText(kNoAnswer).replace(QStringLiteral("%s"), failure));
}

void TFrmUploadServer::BtnYesClick() {
    TConfig config(FPorts.Reg, kSettingsPath);
    if (EdtAddress->text().trimmed().isEmpty()) {
        // An empty field is not checked at all: it removes the stored setting and closes.
        config.DeleteValue(kUploadServerSetting);
        accept();
        return;
    }
    const std::optional<QString> address = CheckedAddress();
    // An invalid address keeps the dialog open, with the reason already shown in LblResult.
    if (!address) return;
    // The completed address, scheme included, is what gets stored.
    config.WriteString(kUploadServerSetting, *address);
    accept();
}

}  // namespace dravemo
