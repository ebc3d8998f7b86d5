// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// What the main window's controls and menu items do.
#include <QApplication>
#include <QTimer>

#include "app/MenuGroups.h"
#include "app/TFrmDravemo.h"
#include "app/TFrmUploadServer.h"
#include "capture/TFrmArea.h"
#include "capture/TFrmHotKey.h"
#include "capture/TFrmLine.h"
#include "capture/WebPageModule.h"
#include "output/WebPWriter.h"
#include "recording/EncoderLocation.h"
#include "services/AutoStart.h"
#include "services/ServiceAddresses.h"
#include "services/TranslateComponent.h"
#include "services/Translation.h"
#include "services/UploadServer.h"

namespace dravemo {

using namespace menu_groups;

namespace {
// Both box styles carry SETFOREGROUND and TOPMOST so the box comes above other windows; they
// differ only in the icon.
constexpr uint32_t kInformation = mb::ICONINFORMATION | mb::SETFOREGROUND | mb::TOPMOST;
constexpr uint32_t kError = mb::ICONERROR | mb::SETFOREGROUND | mb::TOPMOST;
}  // namespace

// Runs only on a user choice, because it is connected to activated. It first closes the windows of
// every mode, then opens the one the new mode needs, shows the right card and stores the mode.
void TFrmDravemo::ChkAreaChange() {
    // The web page mode chosen again while its window is open changes nothing: the window and
    // its page stay (closing it here would read as the user closing it).
    if (ChkArea->currentIndex() == cmWebPage && FFrmIExplorer) return;
    // The list stays disabled until the end of the switch, so no second choice can arrive while
    // the old mode's windows close and the new ones open.
    ChkArea->setEnabled(false);
    // Card 0, the save target card, is the default; only the colour picker mode moves to card 1
    // further down.
    PnlMain->setCurrentIndex(0);
    if (FrmArea() && FrmArea()->isVisible()) FrmArea()->close();
    if (FrmLine) FrmLine->close();
    // When its closing hook runs, the list already shows the new mode. FrmIExplorerClosing then
    // frees the window without resetting the mode.
    if (FFrmIExplorer) FFrmIExplorer->Window()->close();
    // The pick window and the web page window arrive with their modes.
    int mode = ChkArea->currentIndex();
    // The region frame is built at start-up and only shown or hidden here; the null check covers a
    // missing frame.
    if (mode == cmRegion && FrmArea()) FrmArea()->show();
    if (mode == cmWindowControl) {
        // FrmLine is a QPointer: the outline frees itself on closing, and the pointer then reads
        // null. The lambda lets the outline read the mode that is current at that moment.
        FrmLine =
            new TFrmLine(*FCapture, FPorts.Wm, this, [this] { return ChkArea->currentIndex(); });
        FrmLine->show();
    }
    // Without a factory, the web page mode stays chosen with no window.
    if (mode == cmWebPage && FPorts.MakeWebPageWindow) {
        FFrmIExplorer = FPorts.MakeWebPageWindow({[this] { FrmIExplorerClosing(); }});
        if (FFrmIExplorer) {
            FFrmIExplorer->Window()->show();
        } else {
            // Without the web page module the mode cannot work: the user is told which file
            // is missing and the capture stays the full screen.
            ShowBox(TranslateText(QStringLiteral("\"%s\" 파일이 없습니다."))
                        .replace(QStringLiteral("%s"), QString::fromLatin1(kWebPageModuleFile)),
                    kError);
            // setCurrentIndex from code does not emit activated, so this fallback does not run
            // ChkAreaChange again.
            mode = cmFullScreen;
            ChkArea->setCurrentIndex(mode);
        }
    }
    if (mode == cmColorPicker) PnlMain->setCurrentIndex(1);
    // TmrColor runs only while card 1 is shown, so the 100 ms pixel sampling stops in every other
    // mode.
    if (PnlMain->currentIndex() == 1) {
        TmrColor->start();
    } else {
        TmrColor->stop();
    }
    // Only indexes 0 to 3 are stored. Index 4, 5 or 6, and -1 for no choice, are saved as 0, the
    // first entry of the list.
    SaveConfig(QStringLiteral("area"), mode >= 0 && mode <= 3 ? mode : 0);
    ChkArea->setEnabled(true);
}

void TFrmDravemo::FrmIExplorerClosing() {
    // Freed once its close has returned.
    if (FFrmIExplorer) FFrmIExplorer.release()->Window()->deleteLater();
    // The mode is still the web page only when the user closed the window. The mode is stored here
    // directly, because setCurrentIndex does not run ChkAreaChange.
    if (ChkArea->currentIndex() == cmWebPage) {
        ChkArea->setCurrentIndex(cmFullScreen);
        SaveConfig(QStringLiteral("area"), cmFullScreen);
    }
}

void TFrmDravemo::ShowMissingComponent(const QString& file, const QString& helpQuery) {
    ShowBox(TranslateText(QStringLiteral("\"%s\" 파일이 없습니다."))
                .replace(QStringLiteral("%s"), file),
            kInformation);
    // The help page is HelpPageUrl(), a slash, then the query, for example
    // "?app=dravemo&msg=webpnotfound".
    FPorts.Shell.OpenUrl(HelpPageUrl() + u'/' + helpQuery);
}

void TFrmDravemo::ChkSaveToChange() {
    const int target = ChkSaveTo->currentIndex();
    // Scales the target list to a design width and shows only `shown` of the three option lists;
    // nullptr hides all three. Width 82 leaves room for a quality list at x 88, 72 for the OCR
    // list at x 78, and 145 fills the card.
    auto layout = [this](int width, QComboBox* shown) {
        ChkSaveTo->resize(Scaled(width), ChkSaveTo->height());
        for (QComboBox* option : {ChkJPEG_qual, ChkWebp_qual, ChkOCR_lang}) {
            option->setVisible(option == shown);
        }
    };
    switch (target) {
        case stJPG:
            layout(82, ChkJPEG_qual);
            break;
        case stWebP:
            layout(82, ChkWebp_qual);
            // Without the library, the list falls back to index 0 and the quality list is hidden
            // again.
            if (!FPorts.HasWebPLibrary()) {
                ShowMissingComponent(QStringLiteral("libwebp.so.7"),
                                     QStringLiteral("?app=dravemo&msg=webpnotfound"));
                ChkSaveTo->setCurrentIndex(0);
                layout(145, nullptr);
            }
            break;
        case stMP4:
            layout(145, nullptr);
            // An empty encoder path means no encoder was found.
            if (FPorts.FindEncoder().isEmpty()) {
                ChkSaveTo->setCurrentIndex(0);
                ShowMissingComponent(kEncoderName,
                                     QStringLiteral("?app=dravemo&msg=ffmpegnotfound"));
            }
            break;
        case stUpload:
            layout(145, nullptr);
            // Chosen by the user without a server: asked for one, or back to PNG.
            if (FCreated && UploadServer(FPorts.Reg).isEmpty() &&
                !AskUploadServer(NoUploadServerText())) {
                ChkSaveTo->setCurrentIndex(0);
            }
            break;
        case stTXT:
            layout(72, ChkOCR_lang);
            // An empty OCR language list is taken as no text recognition.
            if (ChkOCR_lang->count() == 0) {
                layout(145, nullptr);
                ChkSaveTo->setCurrentIndex(0);
                ShowBox(QStringLiteral("OCR 을 지원하지 않는 윈도우 환경입니다."), kInformation);
            }
            break;
        default:
            layout(145, nullptr);
            break;
    }
    // The index is stored after any fallback, so a refused target is saved as 0.
    SaveConfig(QStringLiteral("saveto"), ChkSaveTo->currentIndex());
}

void TFrmDravemo::ChkAppend1Click(QAction* item) {
    // The value is the last character of the name: "ChkAppend3" gives 3, although that item is
    // listed second.
    const int value = item->objectName().right(1).toInt();
    CheckOnly(kAppendItems, QStringLiteral("ChkAppend%1").arg(value));
    SaveConfig(QStringLiteral("append"), value);
}

void TFrmDravemo::ChkSound1Click(QAction* item) {
    // "ChkSound2" gives 2.
    const int value = item->objectName().right(1).toInt();
    CheckOnly(kSoundItems, QStringLiteral("ChkSound%1").arg(value));
    SaveConfig(QStringLiteral("sound"), value);
}

void TFrmDravemo::ChkRecLimit0Click(QAction* item) {
    // "ChkRecLimit240" carries 240 from its twelfth character on.
    const int value = item->objectName().mid(11).toInt();
    // The checked name is rebuilt from the value: "ChkRecLimit240" gives 240, which gives
    // "ChkRecLimit240" again.
    CheckOnly(kLimitItems, QStringLiteral("ChkRecLimit%1").arg(value));
    SaveConfig(QStringLiteral("record_limit"), value);
}

void TFrmDravemo::TranslateWindows() {
    // Only the call for the main window passes Language; the others, and the two lists' items, get
    // the one-argument form.
    TranslateComponent(this, Language);
    TranslateComponent(FrmArea());
    TranslateComponent(FrmHotKey);
    TranslateComponent(FrmSize());
    TranslateComponent(ChkArea);
    TranslateComponent(ChkSaveTo);
}

void TFrmDravemo::ChkLangClick(QAction* item) {
    // "ChkLangEn".mid(7) gives "En", stored as "en".
    Language = item->objectName().mid(7).toLower();
    // The item to check is found by the code's position in kLanguageCodes. An unknown code gives
    // value() an index of -1, which returns an empty name.
    CheckOnly(kLanguageItems, kLanguageItems.value(kLanguageCodes.indexOf(Language)));
    TranslateWindows();
    // The tray hint is set before setWindowTitle, so it reads the title still in its previous
    // language.
    TrayIcon->SetHint(TranslateText(windowTitle()) + u' ' + FileVersion(4));
    setWindowTitle(TranslateText(windowTitle()));
    SaveConfig(QStringLiteral("language"), Language);
}

void TFrmDravemo::ChkToggleClick(QAction* item, const QString& setting) {
    // The menu has already inverted the check mark.
    SaveConfig(setting, item->isChecked());
}

void TFrmDravemo::ChkRegStartClick() {
    if (!SetAutoStart(FPorts.Autostart, QStringLiteral("Dravemo"), ChkRegStart->isChecked())) {
        ShowBox(QStringLiteral("잘못된 백신 또는 악성 프로그램이 부팅시 실행을 차단하였습니다."),
                kError);
        // Clearing the mark keeps the menu from showing start at login when it was refused.
        ChkRegStart->setChecked(false);
    }
}

void TFrmDravemo::N1Click() {
    if (!FrmHotKey) return;
    if (FrmHotKey->isVisible()) {
        // A visible dialog is only brought forward, so exec never opens a second modal loop for
        // it.
        ForceForegroundWindow(FrmHotKey);
    } else {
        FrmHotKey->exec();
    }
}

void TFrmDravemo::N4Click() {
    QString folder = SavePath;
    // SelectFolder works on a copy; SavePath changes, and is stored, only when it returns true.
    if (FPorts.SelectFolder(folder)) {
        SavePath = folder;
        SaveConfig(QStringLiteral("path"), SavePath);
    }
}

void TFrmDravemo::N14Click() { AskUploadServer(); }

bool TFrmDravemo::AskUploadServer(const QString& reason) {
    TFrmUploadServer dialog(this, {FPorts.Reg, FPorts.Http}, reason);
    // Also when the main window is hidden: a capture key pressed from the tray asks here.
    QTimer::singleShot(0, &dialog, [this, &dialog] { ForceForegroundWindow(&dialog); });
    dialog.exec();
    // The result comes from the stored server, not from the dialog's button. A cancel while a
    // server is already stored still returns true.
    return !UploadServer(FPorts.Reg).isEmpty();
}

void TFrmDravemo::N10Click() {
    const int answer =
        ShowBox(TranslateText(QStringLiteral("정말 종료하시겠습니까?")),
                mb::YESNO | mb::ICONQUESTION | mb::DEFBUTTON2 | mb::SETFOREGROUND | mb::TOPMOST);
    if (answer == mb::IDYES) {
        // FCanClose is set before close() so that closeEvent can tell this close is an explicit
        // quit.
        FCanClose = true;
        close();
    }
}

void TFrmDravemo::BtnOpenDirClick() { FPorts.Shell.OpenFolder(SavePath); }

void TFrmDravemo::LblCopyrightClick() {
    // The page address carries the version as its v query value.
    FPorts.Shell.OpenUrl(HomePageUrl() + QStringLiteral("/dravemo?v=") + FileVersion(4));
}

}  // namespace dravemo
