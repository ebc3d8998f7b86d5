// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The main window's settings: reading them all at start-up and writing one at a time.
#include <QApplication>
#include <QDir>

#include "app/MenuGroups.h"
#include "app/TFrmDravemo.h"
#include "services/AutoStart.h"
#include "services/ServiceAddresses.h"
#include "services/TConfig.h"
#include "services/TUpdateCheck.h"
#include "services/TranslateComponent.h"
#include "services/Translation.h"

namespace dravemo {

using namespace menu_groups;

namespace {
// Turns a stored index into a selection only when it lies in 0..count-1; anything else, such as a
// stored 5 for a three-item list, becomes -1 and the box shows no selection instead of a wrong
// item.
void SelectIndex(QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}
}  // namespace

// Checks exactly the item named checked and unchecks every other one of the group; when the stored
// value names no item, such as "ChkAppend9", the whole group ends up unchecked.
void TFrmDravemo::CheckOnly(const QStringList& group, const QString& checked) {
    for (const QString& name : group) MenuItem(name)->setChecked(name == checked);
}

void TFrmDravemo::LoadConfig() {
    TConfig config(FPorts.Reg, kSettingsPath);
    // The whole locale language: a three-letter one ("kok") must not pass for a two-letter one.
    Language = config.ReadString(QStringLiteral("language"), SystemLanguage(FPorts.Shell));
    // Falling back to "en" keeps Language in kLanguageCodes, so the indexOf lookup further down
    // never gives -1 as an index into kLanguageItems.
    if (!kLanguageCodes.contains(Language)) Language = QStringLiteral("en");
    // The recognition languages the system offers, named in the interface language; a failing
    // recogniser offers none. A stored index out of range selects nothing.
    try {
        RtOcr->DisplayLanguage = Language;
        Languages = RtOcr->AvailableLanguages();
        for (const auto& language : Languages) ChkOCR_lang->addItem(language.DisplayName);
        SelectIndex(ChkOCR_lang, config.ReadInteger(QStringLiteral("language_ocr"), 0));
    } catch (const std::exception&) {
        // Both are emptied together because an exception in the middle of the loop could leave
        // only some names added; BitmapToTXTFile compares the box's index against
        // Languages.size(), so the two must stay the same length.
        Languages.clear();
        ChkOCR_lang->clear();
    }
    const QString desktop = FPorts.Shell.DesktopFolder();
    // Only the cleaned path is kept in FDesktopFolder, while the SavePath default below is the
    // desktop folder exactly as the shell gave it.
    FDesktopFolder = QDir::cleanPath(desktop);
    SavePath = config.ReadString(QStringLiteral("path"), desktop);
    ChkAudio->setChecked(config.ReadBoolean(QStringLiteral("audio"), false));
    ChkMouse->setChecked(config.ReadBoolean(QStringLiteral("mouse"), true));
    ChkRegStart->setChecked(AutoStartExists(FPorts.Autostart, QStringLiteral("Dravemo")));
    ChkLog->setChecked(config.ReadBoolean(QStringLiteral("ffmpeg_log"), false));
    ChkArea->setCurrentIndex(0);
    SelectIndex(ChkArea, config.ReadInteger(QStringLiteral("area"), 0));
    SelectIndex(ChkSaveTo, config.ReadInteger(QStringLiteral("saveto"), 0));
    SelectIndex(ChkJPEG_qual, config.ReadInteger(QStringLiteral("jpeg_quality"), 1));
    SelectIndex(ChkWebp_qual, config.ReadInteger(QStringLiteral("webp_quality"), 1));
    // Each stored integer is made into a menu item name: the defaults give "ChkAppend1",
    // "ChkSound2" and "ChkRecLimit0".
    const int append = config.ReadInteger(QStringLiteral("append"), 1);
    CheckOnly(kAppendItems, QStringLiteral("ChkAppend%1").arg(append));
    const int sound = config.ReadInteger(QStringLiteral("sound"), 2);
    CheckOnly(kSoundItems, QStringLiteral("ChkSound%1").arg(sound));
    CheckOnly(kLanguageItems, kLanguageItems[kLanguageCodes.indexOf(Language)]);
    const int limit = config.ReadInteger(QStringLiteral("record_limit"), 0);
    CheckOnly(kLimitItems, QStringLiteral("ChkRecLimit%1").arg(limit));

    TranslateComponent(this, Language);
    TranslateComponent(ChkArea);
    TranslateComponent(ChkSaveTo);
    setWindowTitle(TranslateText(windowTitle()));
    // Accepting an update opens its address and ends the program.
    FUpdateCheck = CheckUpdate(
        {FPorts.Http, FPorts.Reg}, AnnounceUrl(),
        [this](bool accepted, const QString& /*response*/) {
            if (!accepted) return;
            // FCanClose is set before close() is called, so it is already true when the close
            // request is handled.
            FCanClose = true;
            close();
        },
        TUpdateDialogContext{FPorts.Shell,
                             this,
                             [this] { return FHiddenSinceStart; },
                             [this] { return MessageTitle(); },
                             windowIcon(),
                             0,
                             {},
                             &FPorts.Boxes});
}

// Each overload opens its own TConfig on kSettingsPath and writes one value at once. Pass a
// QString and not a bare string literal: a const char* converts to bool before it converts to
// QString, so the literal would choose the bool overload.
void TFrmDravemo::SaveConfig(const QString& name, int value) {
    TConfig(FPorts.Reg, kSettingsPath).WriteInteger(name, value);
}

void TFrmDravemo::SaveConfig(const QString& name, bool value) {
    TConfig(FPorts.Reg, kSettingsPath).WriteBoolean(name, value);
}

void TFrmDravemo::SaveConfig(const QString& name, const QString& value) {
    TConfig(FPorts.Reg, kSettingsPath).WriteString(name, value);
}

}  // namespace dravemo
