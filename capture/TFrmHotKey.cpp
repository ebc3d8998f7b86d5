// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "capture/TFrmHotKey.h"

#include <QGuiApplication>
#include <QScreen>

#include "capture/HotKeyNames.h"
#include "capture/ListItemDelegate.h"
#include "capture/ShortcutWord.h"
#include "services/DesignFont.h"
#include "services/TConfig.h"
#include "services/TranslateComponent.h"
#include "services/Translation.h"

namespace dravemo {

namespace {

// Name of the stored shortcut word: LoadHotKey reads it, with shortcut::DEFAULT when absent, and
// SaveHotKey writes the dialog's current choice to it.
const QString kSetting = QStringLiteral("hotkey");
// Shown by ReportInUse when the capture key cannot be registered at start, or is lost later while
// the dialog is hidden; each text goes through TranslateText where it is shown.
const QString kUnknownProgram =
    QStringLiteral("알수없는 프로그램이 단축키를 사용중입니다.\\n\\n단축키를 변경해주세요.");
// Shown by BtnYesClick when the chosen combination cannot be registered and the program owns the
// keys.
const QString kInUse = QStringLiteral("단축키가 다른 프로그램에서 사용중입니다.");
// Shown by BtnNoClick when the stored key cannot be registered again after a cancel.
const QString kNotSet = QStringLiteral("단축키가 설정되지 못해 캡쳐기능이 작동하지 않습니다.");
// Whether the desktop-only hint was shown and acknowledged (dword 1).
const QString kHintSetting = QStringLiteral("hotkey_hint");
// Used twice: once as a message box by HintOnce, and every time as the label text that
// ShowDesktopState shows for a desktop-only session.
const QString kDesktopOnlyHint = QStringLiteral(
    "This Wayland desktop does not let programs use system-wide keys, so Dravemo's capture key "
    "cannot work here. To capture with a key, bind the command \"dravemo /capture\" to Print "
    "Screen in the desktop's keyboard settings (see \"Wayland sessions\" in the README).");
// %1 is filled with the trigger text that AssignedTrigger reports for the capture identifier.
const QString kAssigned = QStringLiteral("Capture key assigned by the desktop: %1");
const QString kNoneAssigned = QStringLiteral(
    "The desktop has not assigned a capture key to Dravemo. Choose one for Dravemo in the "
    "desktop's keyboard settings, or bind the command \"dravemo /capture\" to a key there.");

// The dialog's layout below its group box, at 96 dpi.
constexpr int kBelowGroup = 87;
// The label starts at x 8, so 8 + 283 leaves 8 pixels to the right edge of the 299-pixel-wide
// dialog.
constexpr int kLabelWidth = 283;

}  // namespace

// CreateControls must run before FormCreate, because LoadHotKey and ShowDesktopState use the combo
// box, check boxes, buttons and label.
TFrmHotKey::TFrmHotKey(QWidget* owner, Ports ports, std::function<void()> onHotKey)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      FPorts(std::move(ports)),
      FOnHotKey(std::move(onHotKey)) {
    setObjectName(QStringLiteral("FrmHotKey"));
    CreateControls();
    FormCreate();
}

// The handlers are cleared first so that no press or lost callback reaches lambdas that capture
// this dialog; then the key is released and its identifier freed.
TFrmHotKey::~TFrmHotKey() {
    FPorts.Keys.SetPressHandler({});
    FPorts.Keys.SetLostHandler({});
    FPorts.Keys.Unregister(FHotKeyID);
    FPorts.Keys.DeleteIdentifier(FHotKeyID);
}

void TFrmHotKey::CreateControls() {
    setWindowTitle(QStringLiteral("단축키 설정"));
    // The height suits the dialog without the desktop label; ShowDesktopState makes it taller when
    // it shows that label.
    setFixedSize(299, 121);
    setFont(DesignFont());

    GrpConfig = new QGroupBox(QStringLiteral("설정"), this);
    GrpConfig->setObjectName(QStringLiteral("GrpConfig"));
    GrpConfig->setGeometry(8, 8, 281, 73);
    // Places each modifier box on the group box's row at y 32; the three are 55 pixels apart (16,
    // 71, 126).
    auto check = [this](const char* name, const char* caption, int left) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), GrpConfig);
        box->setObjectName(QString::fromUtf8(name));
        box->move(left, 32);
        return box;
    };
    ChkShift = check("ChkShift", "Shift", 16);
    ChkCtrl = check("ChkCtrl", "Ctrl", 71);
    ChkAlt = check("ChkAlt", "Alt", 126);
    ChkHotKey = new QComboBox(GrpConfig);
    ChkHotKey->setObjectName(QStringLiteral("ChkHotKey"));
    ChkHotKey->setGeometry(181, 29, 84, 22);
    ChkHotKey->setItemDelegate(new ListItemDelegate(ChkHotKey));
    ChkHotKey->addItems(HotKeyItems());

    BtnYes = new QPushButton(QStringLiteral("확인"), this);
    BtnYes->setObjectName(QStringLiteral("BtnYes"));
    BtnYes->setGeometry(133, 87, 75, 25);
    BtnYes->setDefault(true);
    BtnNo = new QPushButton(QStringLiteral("취소"), this);
    BtnNo->setObjectName(QStringLiteral("BtnNo"));
    BtnNo->setGeometry(214, 87, 75, 25);
    BtnNo->setAutoDefault(false);
    LblDesktop = new QLabel(this);
    LblDesktop->setObjectName(QStringLiteral("LblDesktop"));
    LblDesktop->setWordWrap(true);
    LblDesktop->hide();

    // OK needs a key: only a hand-edited stored key outside the list leaves none selected.
    connect(ChkHotKey, &QComboBox::currentIndexChanged, this,
            [this](int index) { BtnYes->setEnabled(index >= 0); });
    connect(BtnYes, &QPushButton::clicked, this, [this] { BtnYesClick(); });
    connect(BtnNo, &QPushButton::clicked, this, [this] { BtnNoClick(); });
}

void TFrmHotKey::FormCreate() {
    TranslateComponent(this);
    // The identifier must exist before the handlers and the first registration, which all compare
    // against or use FHotKeyID.
    FHotKeyID = FPorts.Keys.AddIdentifier();
    FPorts.Keys.SetPressHandler([this](int id) { WmHotKey(id); });
    // A key lost when the keyboard mapping changed is a key another program holds, as at start.
    FPorts.Keys.SetLostHandler([this](int id) {
        // While the dialog is visible the user is already choosing a key, so no report is raised;
        // ReportInUse would open the dialog modally.
        if (id == FHotKeyID && !isVisible()) ReportInUse();
    });
    const int word = LoadHotKey();
    switch (FPorts.Keys.Owner()) {
        case HotKeyOwner::Program:
            // ReportInUse shows the message and then opens this dialog, so that the user picks
            // another key.
            if (!RegisterCaptureHotKey(word)) ReportInUse();
            break;
        case HotKeyOwner::Desktop:
            // No key is in use there: a failure means that the desktop did not take the key.
            if (!RegisterCaptureHotKey(word)) Report(TranslateText(kNoneAssigned), mb::ICONERROR);
            break;
        case HotKeyOwner::DesktopOnly:
            // No key is registered in this mode; only the one-time hint is shown.
            HintOnce();
            break;
    }
    // The two registering branches already refresh the label; this call covers the desktop-only
    // branch.
    ShowDesktopState();
}

void TFrmHotKey::HintOnce() {
    TConfig config(FPorts.Reg, FPorts.SettingsPath);
    // On the first run the flag is absent, so the default false lets the hint through.
    if (config.ReadBoolean(kHintSetting, false)) return;
    Report(TranslateText(kDesktopOnlyHint), mb::ICONINFORMATION);
    // Remembered once the user has closed the message.
    config.WriteBoolean(kHintSetting, true);
}

void TFrmHotKey::ShowDesktopState() {
    const HotKeyOwner owner = FPorts.Keys.Owner();
    // The program owns the key, so the label stays hidden and the layout keeps its original size.
    if (owner == HotKeyOwner::Program) return;
    if (owner == HotKeyOwner::DesktopOnly) {
        LblDesktop->setText(TranslateText(kDesktopOnlyHint));
    } else {
        const QString assigned = FPorts.Keys.AssignedTrigger(FHotKeyID);
        LblDesktop->setText(assigned.isEmpty() ? TranslateText(kNoneAssigned)
                                               : TranslateText(kAssigned).arg(assigned));
    }
    const int height = LblDesktop->heightForWidth(kLabelWidth);
    LblDesktop->setGeometry(8, kBelowGroup, kLabelWidth, height);
    LblDesktop->show();
    // Example: a label 40 pixels high puts the buttons at 87 + 40 + 6 = 133 and makes the dialog
    // 133 + 25 + 9 = 167 high; with no label this matches the original 121.
    const int buttons = kBelowGroup + height + 6;
    BtnYes->move(BtnYes->x(), buttons);
    BtnNo->move(BtnNo->x(), buttons);
    setFixedSize(width(), buttons + BtnNo->height() + 9);
}

void TFrmHotKey::ReportInUse() {
    Report(TranslateText(kUnknownProgram), mb::ICONERROR);
    // exec blocks until the dialog closes; both OK and Cancel then register a key again.
    exec();
}

int TFrmHotKey::LoadHotKey() {
    const int word = shortcut::Word(
        TConfig(FPorts.Reg, FPorts.SettingsPath).ReadInteger(kSetting, shortcut::DEFAULT));
    // ItemOfKey can give -1 for a stored key that is not in the list, which leaves nothing
    // selected.
    ChkHotKey->setCurrentIndex(ItemOfKey(shortcut::Key(word)));
    // Set directly as well, because the combo box emits currentIndexChanged only when the index
    // actually changes.
    BtnYes->setEnabled(ChkHotKey->currentIndex() >= 0);
    ChkAlt->setChecked(word & shortcut::ALT);
    ChkCtrl->setChecked(word & shortcut::CTRL);
    ChkShift->setChecked(word & shortcut::SHIFT);
    return word;
}

int TFrmHotKey::DialogHotKey() const {
    // With no selection the key part is 0.
    const int key = ChkHotKey->currentIndex() >= 0 ? KeyOfItem(ChkHotKey->currentText()) : 0;
    return shortcut::Make(key, ChkShift->isChecked(), ChkCtrl->isChecked(), ChkAlt->isChecked());
}

void TFrmHotKey::SaveHotKey() {
    // A key that cannot be stored stays registered for this run; the next start registers the
    // old one.
    TConfig(FPorts.Reg, FPorts.SettingsPath).WriteInteger(kSetting, DialogHotKey());
}

bool TFrmHotKey::RegisterCaptureHotKey(int word) {
    // The old combination is released first, so if the new one fails no key is held; BtnNoClick
    // registers the stored key again for that case.
    FPorts.Keys.Unregister(FHotKeyID);
    const bool registered = FPorts.Keys.Register(FHotKeyID, shortcut::Modifiers(word),
                                                 static_cast<uint32_t>(shortcut::Key(word)));
    // The label is refreshed because the trigger the desktop assigns may change with the
    // registration.
    ShowDesktopState();
    return registered;
}

void TFrmHotKey::BtnYesClick() {
    if (ChkHotKey->currentIndex() < 0) return;
    // Where nothing can be registered the key is only stored, for the sessions that can.
    if (FPorts.Keys.Owner() == HotKeyOwner::DesktopOnly) {
        SaveHotKey();
        accept();
        return;
    }
    // The choice is stored only once the registration has succeeded.
    if (RegisterCaptureHotKey(DialogHotKey())) {
        SaveHotKey();
        accept();
    } else if (FPorts.Keys.Owner() == HotKeyOwner::Desktop) {
        Report(TranslateText(kNoneAssigned), mb::TOPMOST | mb::SETFOREGROUND | mb::ICONERROR);
    } else {
        Report(TranslateText(kInUse), mb::TOPMOST | mb::SETFOREGROUND | mb::ICONINFORMATION);
    }
}

void TFrmHotKey::BtnNoClick() {
    const int word = LoadHotKey();
    // A cancel restores the stored key in the controls and registers it again, since an OK that
    // failed had already released it.
    if (FPorts.Keys.Owner() != HotKeyOwner::DesktopOnly && !RegisterCaptureHotKey(word)) {
        Report(TranslateText(kNotSet), mb::TOPMOST | mb::SETFOREGROUND | mb::ICONERROR);
    }
    QDialog::reject();
}

// Esc and the title bar's close button take the same path as Cancel, so the stored key is
// registered again.
void TFrmHotKey::reject() { BtnNoClick(); }

void TFrmHotKey::setVisible(bool visible) {
    // The dialog is centred only when it goes from hidden to shown, after ShowDesktopState may
    // have changed its height.
    if (visible && !isVisible()) {
        // The desktop may have changed its binding meanwhile, or the language changed.
        ShowDesktopState();
        const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
        if (shown) move(shown->availableGeometry().center() - rect().center());
    }
    QDialog::setVisible(visible);
}

void TFrmHotKey::WmHotKey(int id) {
    // Presses of other identifiers are ignored, and so is every press when no callback was given.
    if (id == FHotKeyID && FOnHotKey) FOnHotKey();
}

void TFrmHotKey::Report(const QString& text, uint32_t flags) {
    // The dialog's title is translated each time and used as the message box caption.
    FPorts.Boxes.Show(TranslateText(windowTitle()), text, flags);
}

}  // namespace dravemo
