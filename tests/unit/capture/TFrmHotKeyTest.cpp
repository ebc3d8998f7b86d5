// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The hotkey dialog over fake system-wide keys: what it registers at creation, OK, Cancel and
// the other ways out, and which presses reach the capture request.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <fstream>

#include "capture/TFrmHotKey.h"
#include "platform/fake/FakeHotKeys.h"
#include "platform/fake/FakeMessageBoxes.h"
#include "platform/fake/FakeRegistry.h"
#include "services/TConfig.h"
#include "services/Translation.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

namespace dravemo {
namespace {

const QString kKey = QStringLiteral("Software\\Orvantel\\Dravemo");
constexpr uint32_t kNone = 0;
constexpr uint32_t kPrint = 0x2C;

// The entries of the catalogue that the dialog uses, to see that it translates them.
constexpr const char* kCatalogue =
    "ko=단축키 설정\nen=Hotkey setting\n\n"
    "ko=확인\nen=OK\n\n"
    "ko=단축키가 다른 프로그램에서 사용중입니다.\nen=Using shortcut keys in another program.\n\n"
    "ko=단축키가 설정되지 못해 캡쳐기능이 작동하지 않습니다.\n"
    "en=The capture function does not work because the shortcut key is not set.\n\n"
    "ko=알수없는 프로그램이 단축키를 사용중입니다.\\n\\n단축키를 변경해주세요.\n"
    "en=An unknown program is using the shortcut key.\\n\\nPlease change the shortcut key.\n";

// Each test gets a fresh temporary directory, fake registry, hot keys and message boxes, and a
// catalogue loaded with English as the current language, so the dialog's texts can be compared
// with the English entries.
class HotKeyDialog : public ::testing::Test {
protected:
    HotKeyDialog() {
        test::TestApplication();
        // The temporary ofstream is flushed and closed at the end of its statement, so the
        // catalogue file is complete before LoadTranslationCatalogue reads it.
        const std::string catalogue = (dir / "translate").string();
        std::ofstream(catalogue) << kCatalogue;
        LoadTranslationCatalogue(QString::fromStdString(catalogue));
        SetCurrentLanguage(QStringLiteral("en"));
    }
    // The dialog is reset explicitly so that it is destroyed before the catalogue is released;
    // otherwise it would be destroyed only after the destructor body.
    ~HotKeyDialog() override {
        dialog.reset();
        ReleaseTranslationCatalogue();
    }
    // Writes the word as a DWORD straight into the fake registry, as though an earlier run had
    // saved it.
    void Store(int word) {
        registry.Values[FakeRegistry::Id(kKey, "hotkey")] = RegValue::Dword(word);
    }
    // Empty when no "hotkey" value exists, which is how tests check that nothing was written.
    std::optional<RegValue> Stored() { return registry.Read(kKey, "hotkey"); }
    // Construction registers the stored or default key with the fake. When that key is taken, it
    // shows a box and runs the dialog modally, so Create returns only once that dialog has closed.
    // The callback counts capture requests in starts.
    void Create() {
        dialog = std::make_unique<TFrmHotKey>(
            nullptr, TFrmHotKey::Ports{registry, kSettingsPath, keys, boxes}, [this] { ++starts; });
    }
    // Opens the dialog as the menu does, without waiting in a modal loop.
    void Open() {
        // Processing events lets the pending show events run before the test inspects visibility.
        dialog->show();
        QCoreApplication::processEvents();
    }
    // Sets only the controls: nothing is registered or stored until OK is clicked.
    void Choose(const QString& item, bool shift, bool ctrl, bool alt) {
        dialog->ChkHotKey->setCurrentText(item);
        dialog->ChkShift->setChecked(shift);
        dialog->ChkCtrl->setChecked(ctrl);
        dialog->ChkAlt->setChecked(alt);
    }
    // The fake's expected map holds exactly one entry, under the dialog's own identifier, so this
    // comparison also fails if a stale key is still registered.
    std::map<int, FakeHotKeys::Key> Registered(uint32_t modifiers, uint32_t key) const {
        return {{dialog->HotKeyID(), {modifiers, key}}};
    }

    test::TempDir dir;
    FakeRegistry registry;
    FakeHotKeys keys;
    FakeMessageBoxes boxes;
    int starts = 0;
    std::unique_ptr<TFrmHotKey> dialog;
};

// With nothing stored, the default is the print key without modifiers; the dialog stays hidden and
// writes nothing.
TEST_F(HotKeyDialog, FirstStartRegistersPrintScreenAlone) {
    Create();
    EXPECT_EQ(keys.Registered, Registered(kNone, kPrint));
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->ChkHotKey->currentText(), "PrintScreen");
    EXPECT_FALSE(dialog->ChkShift->isChecked() || dialog->ChkCtrl->isChecked() ||
                 dialog->ChkAlt->isChecked());
    EXPECT_FALSE(Stored()) << "nothing is written before OK";
    // Laid out at 96 dpi and translated.
    EXPECT_EQ(dialog->size(), QSize(299, 121));
    // The list has 50 items; the cases below put "A" at index 1, F12 at 48 and Delete at 49.
    EXPECT_EQ(dialog->ChkHotKey->count(), 50);
    EXPECT_EQ(dialog->windowTitle(), "Hotkey setting");
    EXPECT_EQ(dialog->BtnYes->text(), "OK");
}

// A stored word keeps the key code in its low byte and the modifiers in the next byte: 0x20 Shift,
// 0x40 Ctrl, 0x80 Alt. For example, 0x6041 has 0x60 = Ctrl|Shift and key 0x41, so it shows as item
// "A" with both boxes ticked. Bits above the word, or a text value, fall back to the default key.
TEST_F(HotKeyDialog, StoredWordsRegisterAndShowInTheControls) {
    struct Case {
        const char* name;
        std::optional<RegValue> stored;
        uint32_t modifiers, key;
        int item;  // -1: no item selected
        bool shift, ctrl, alt;
    };
    const Case cases[] = {
        {"Ctrl+Shift+A", RegValue::Dword(0x6041), hk::CONTROL | hk::SHIFT, 0x41, 1, true, true,
         false},
        {"Alt+Delete", RegValue::Dword(0x802E), hk::ALT, 0x2E, 49, false, false, true},
        {"F12", RegValue::Dword(0x007B), kNone, 0x7B, 48, false, false, false},
        {"Home, not in the list", RegValue::Dword(0x2024), hk::SHIFT, 0x24, -1, true, false, false},
        {"bits above the word", RegValue::Dword(0x7002C), kNone, kPrint, 0, false, false, false},
        {"stored as text", RegValue::String("65"), kNone, kPrint, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registry.Values.clear();
        // Each case starts from an empty registry, so only this case's value is read.
        if (c.stored) registry.Values[FakeRegistry::Id(kKey, "hotkey")] = *c.stored;
        Create();
        EXPECT_EQ(keys.Registered, Registered(c.modifiers, c.key));
        EXPECT_EQ(dialog->ChkHotKey->currentIndex(), c.item);
        // OK is enabled only while a list item is selected. Home is registered but is not in the
        // list, so its index is -1 and OK is disabled.
        EXPECT_EQ(dialog->BtnYes->isEnabled(), c.item >= 0);
        EXPECT_EQ(dialog->ChkShift->isChecked(), c.shift);
        EXPECT_EQ(dialog->ChkCtrl->isChecked(), c.ctrl);
        EXPECT_EQ(dialog->ChkAlt->isChecked(), c.alt);
        EXPECT_TRUE(boxes.Boxes.empty());
        // Destroying the dialog unregisters its key, which leaves the fake empty for the next
        // case.
        dialog.reset();
        EXPECT_TRUE(keys.Registered.empty());
    }
}

TEST_F(HotKeyDialog, OkRegistersSavesAndCloses) {
    Create();
    Open();
    Choose("A", true, true, false);
    // DialogHotKey composes the word from the controls: (0x20 | 0x40) << 8 | 0x41 gives 0x6041.
    EXPECT_EQ(dialog->DialogHotKey(), 0x6041);
    dialog->BtnYes->click();
    EXPECT_EQ(Stored(), RegValue::Dword(0x6041));
    EXPECT_EQ(keys.Registered, Registered(hk::CONTROL | hk::SHIFT, 0x41));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(boxes.Boxes.empty());
}

// A failed registry write does not stop registration: the new key works for this session even
// though it is not saved.
TEST_F(HotKeyDialog, OkWhenTheSettingCannotBeWrittenStillRegistersTheKey) {
    Create();
    Open();
    registry.FailWrites = true;
    Choose("F5", false, false, true);
    dialog->BtnYes->click();
    EXPECT_EQ(keys.Registered, Registered(hk::ALT, 0x74));
    EXPECT_FALSE(dialog->isVisible());
}

// When OK's combination is taken, the previous key has already been unregistered, so nothing is
// registered while the dialog stays open after its one box.
TEST_F(HotKeyDialog, OkWithAKeyInUseKeepsTheDialogOpenWithNothingRegistered) {
    // Cancel and the title bar's close button both register the stored key again.
    const std::pair<const char*, std::function<void(TFrmHotKey&)>> exits[] = {
        {"Cancel", [](TFrmHotKey& d) { d.BtnNo->click(); }},
        {"title-bar close", [](TFrmHotKey& d) { d.close(); }},
    };
    // Taken makes the fake refuse to register that combination, in every loop iteration.
    keys.Taken.insert({hk::CONTROL | hk::SHIFT, 0x41});
    for (const auto& [name, leave] : exits) {
        SCOPED_TRACE(name);
        boxes.Boxes.clear();
        Create();
        Open();
        Choose("A", true, true, false);
        dialog->BtnYes->click();
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Title, "Hotkey setting");
        EXPECT_EQ(boxes.Boxes[0].Text, "Using shortcut keys in another program.");
        EXPECT_EQ(boxes.Boxes[0].Flags, 0x50040u);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(keys.Registered.empty());
        EXPECT_FALSE(Stored());

        // Either way out re-registers the stored key (here the default), resets the controls to it
        // and shows no second box.
        leave(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(keys.Registered, Registered(kNone, kPrint));
        EXPECT_EQ(dialog->ChkHotKey->currentText(), "PrintScreen");
        EXPECT_FALSE(dialog->ChkShift->isChecked() || dialog->ChkCtrl->isChecked());
        EXPECT_EQ(boxes.Boxes.size(), 1u);
        dialog.reset();
    }
}

// Cancel re-registers the stored key. When that key is taken meanwhile, the dialog reports that
// capture cannot work and closes anyway. Nothing is registered and the stored word is left
// unchanged.
TEST_F(HotKeyDialog, CancelReportsWhenTheStoredKeyIsTakenMeanwhile) {
    Store(0x6041);
    Create();
    Open();
    Choose("B", false, false, false);
    keys.Taken.insert({hk::CONTROL | hk::SHIFT, 0x41});
    dialog->BtnNo->click();
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Title, "Hotkey setting");
    EXPECT_EQ(boxes.Boxes[0].Text,
              "The capture function does not work because the shortcut key is not set.");
    EXPECT_EQ(boxes.Boxes[0].Flags, 0x50010u);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(keys.Registered.empty());
    EXPECT_EQ(dialog->ChkHotKey->currentText(), "A") << "the controls show the stored key again";
    EXPECT_EQ(Stored(), RegValue::Dword(0x6041));
}

TEST_F(HotKeyDialog, OkWithoutAKeyChangesNothing) {
    Store(0x0024);  // Home: registered, but not one of the list's keys
    Create();
    Open();
    EXPECT_FALSE(dialog->BtnYes->isEnabled());
    dialog->ChkCtrl->setChecked(true);
    // Calling the handler directly bypasses the disabled button, which shows that the handler
    // itself does nothing without a selected item.
    dialog->BtnYesClick();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_EQ(keys.Registered, Registered(kNone, 0x24));
    EXPECT_EQ(Stored(), RegValue::Dword(0x0024));
    Choose("Z", false, true, false);
    EXPECT_TRUE(dialog->BtnYes->isEnabled());
    dialog->BtnYes->click();
    // Ctrl with Z gives 0x40 << 8 | 0x5A = 0x405A.
    EXPECT_EQ(Stored(), RegValue::Dword(0x405A));
}

// When the key is taken at construction, the box comes first and then the dialog runs modally; OK
// with a free key closes it and saves the key.
TEST_F(HotKeyDialog, KeyInUseAtCreationIsReportedAndTheDialogShownModally) {
    keys.Taken.insert({kNone, kPrint});
    bool modal = false;
    size_t boxesBeforeDialog = 0;
    // The zero-delay timer is queued before Create. It fires during the first event processing,
    // which is the modal loop started inside the constructor, so it finds the dialog as the active
    // modal widget.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<TFrmHotKey*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        modal = true;
        // Counting the boxes here shows that the report was shown before the modal dialog
        // appeared.
        boxesBeforeDialog = boxes.Boxes.size();
        shown->ChkHotKey->setCurrentText("B");
        shown->ChkAlt->setChecked(true);
        shown->BtnYes->click();
    });
    Create();
    EXPECT_TRUE(modal);
    EXPECT_EQ(boxesBeforeDialog, 1u);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Title, "Hotkey setting");
    EXPECT_EQ(boxes.Boxes[0].Text,
              "An unknown program is using the shortcut key.\n\nPlease change the shortcut key.");
    EXPECT_EQ(boxes.Boxes[0].Flags, 0x10u);
    EXPECT_EQ(keys.Registered, Registered(hk::ALT, 0x42));
    // Alt (0x80) with B (0x42) is stored as 0x8042.
    EXPECT_EQ(Stored(), RegValue::Dword(0x8042));
    EXPECT_FALSE(dialog->isVisible());
}

// After a keyboard mapping change, the fake re-registers the keys. A key that can no longer be
// registered then goes through the same report-and-modal path as at creation.
TEST_F(HotKeyDialog, AKeyLostToAMappingChangeIsReportedAsAtCreation) {
    Create();
    keys.ChangeMapping();
    EXPECT_TRUE(boxes.Boxes.empty()) << "a key registered again is no news";
    EXPECT_EQ(keys.Registered, Registered(kNone, kPrint));

    keys.Taken.insert({kNone, kPrint});
    bool modal = false;
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<TFrmHotKey*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        modal = true;
        // By the time the dialog is shown, the lost key is no longer registered.
        EXPECT_TRUE(keys.Registered.empty());
        shown->ChkHotKey->setCurrentText("F12");
        shown->BtnYes->click();
    });
    keys.ChangeMapping();
    EXPECT_TRUE(modal);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text,
              "An unknown program is using the shortcut key.\n\nPlease change the shortcut key.");
    EXPECT_EQ(boxes.Boxes[0].Flags, 0x10u);
    EXPECT_EQ(keys.Registered, Registered(kNone, 0x7B));
    EXPECT_EQ(Stored(), RegValue::Dword(0x007B));
    dialog.reset();
    // Destruction also removes the handler for lost keys, so later mapping changes cannot reach a
    // destroyed dialog.
    EXPECT_FALSE(keys.HasLostHandler());
}

// Only the dialog's own identifier starts a capture. Destruction releases that identifier and
// removes the press handler, so a later press of it does nothing.
TEST_F(HotKeyDialog, OnlyItsOwnKeyStartsACaptureUntilItGoes) {
    Create();
    keys.Press(dialog->HotKeyID());
    EXPECT_EQ(starts, 1);
    keys.Press(dialog->HotKeyID() + 1);
    EXPECT_EQ(starts, 1) << "another identifier";
    const int id = dialog->HotKeyID();
    EXPECT_TRUE(keys.Identifiers.count(id));
    dialog.reset();
    EXPECT_TRUE(keys.Registered.empty());
    EXPECT_FALSE(keys.Identifiers.count(id));
    EXPECT_FALSE(keys.HasHandler());
    keys.Press(id);
    EXPECT_EQ(starts, 1);
}

// Compared character for character with the box and the label when the desktop keeps keys to
// itself.
const QString kHint = QStringLiteral(
    "This Wayland desktop does not let programs use system-wide keys, so Dravemo's capture key "
    "cannot work here. To capture with a key, bind the command \"dravemo /capture\" to Print "
    "Screen in the desktop's keyboard settings (see \"Wayland sessions\" in the README).");
// Shown when a desktop that binds keys has assigned none to the chosen combination.
const QString kNoneAssigned = QStringLiteral(
    "The desktop has not assigned a capture key to Dravemo. Choose one for Dravemo in the "
    "desktop's keyboard settings, or bind the command \"dravemo /capture\" to a key there.");

// The desktop's text sits between the key list and the buttons, and the dialog holds it all.
void ExpectLaidOutBelowTheKeys(const TFrmHotKey& dialog) {
    // The label must be below the key group, tall enough for its text wrapped at its own width,
    // and above the two aligned buttons, all within the dialog.
    const QRect label = dialog.LblDesktop->geometry();
    EXPECT_TRUE(dialog.LblDesktop->isVisibleTo(&dialog));
    EXPECT_GE(label.top(), dialog.GrpConfig->geometry().bottom());
    EXPECT_GE(label.height(), dialog.LblDesktop->heightForWidth(label.width()));
    EXPECT_GT(dialog.BtnYes->geometry().top(), label.bottom());
    EXPECT_EQ(dialog.BtnNo->geometry().top(), dialog.BtnYes->geometry().top());
    EXPECT_LE(dialog.BtnNo->geometry().bottom(), dialog.height());
    EXPECT_LE(label.right(), dialog.width());
}

// When the desktop owns the keys, registration still goes through the fake, and the label shows
// the desktop's text for the stored combination.
TEST_F(HotKeyDialog, WhereTheDesktopBindsKeysItShowsTheKeyTheDesktopAssigned) {
    keys.KeyOwner = HotKeyOwner::Desktop;
    keys.Assigned[{hk::CONTROL | hk::SHIFT, 0x41}] = "Ctrl+Shift+A";
    Store(0x6041);
    Create();
    EXPECT_EQ(keys.Registered, Registered(hk::CONTROL | hk::SHIFT, 0x41));
    EXPECT_TRUE(boxes.Boxes.empty());
    Open();
    EXPECT_EQ(dialog->LblDesktop->text(), "Capture key assigned by the desktop: Ctrl+Shift+A");
    ExpectLaidOutBelowTheKeys(*dialog);

    // A new key is offered to the desktop, which binds none this time.
    Choose("F9", false, true, false);
    // Ctrl with F9 gives 0x4078. No Assigned entry exists for that combination, so the label
    // reports that none was assigned.
    dialog->BtnYes->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(keys.Registered, Registered(hk::CONTROL, 0x78));
    EXPECT_EQ(Stored(), RegValue::Dword(0x4078));
    Open();
    EXPECT_EQ(dialog->LblDesktop->text(), kNoneAssigned);
    ExpectLaidOutBelowTheKeys(*dialog);

    // The desktop changed its binding meanwhile (in its own settings): the dialog says so.
    keys.Assigned[{hk::CONTROL, 0x78}] = "Meta+F9";
    // Cancel and reopening read the assignment again, so the label shows the binding the desktop
    // has changed in the meantime.
    dialog->BtnNo->click();
    Open();
    EXPECT_EQ(dialog->LblDesktop->text(), "Capture key assigned by the desktop: Meta+F9");
    EXPECT_TRUE(boxes.Boxes.empty());

    keys.Press(dialog->HotKeyID());
    EXPECT_EQ(starts, 1);
}

// On such a desktop a refused combination is reported as unassigned, with the error icon, rather
// than as in use; at start-up this gives a box but no modal dialog.
TEST_F(HotKeyDialog, ADesktopThatDoesNotTakeTheKeyIsNeverAKeyInUse) {
    keys.KeyOwner = HotKeyOwner::Desktop;
    keys.Taken = {{kNone, kPrint}, {hk::ALT, 0x42}};
    Create();
    EXPECT_FALSE(dialog->isVisible()) << "no modal dialog at start-up";
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, kNoneAssigned);
    EXPECT_EQ(boxes.Boxes[0].Flags, mb::ICONERROR);
    EXPECT_TRUE(keys.Registered.empty());

    Open();
    EXPECT_EQ(dialog->LblDesktop->text(), kNoneAssigned);
    Choose("B", false, false, true);
    // Alt+B is refused, which shows a second box and keeps the dialog open with nothing stored.
    dialog->BtnYes->click();
    ASSERT_EQ(boxes.Boxes.size(), 2u);
    EXPECT_EQ(boxes.Boxes[1].Text, kNoneAssigned);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(Stored());

    Choose("C", false, false, true);
    // Alt+C is accepted; it is registered and stored as 0x8043 without another box.
    dialog->BtnYes->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(keys.Registered, Registered(hk::ALT, 0x43));
    EXPECT_EQ(Stored(), RegValue::Dword(0x8043));
    EXPECT_EQ(boxes.Boxes.size(), 2u);
}

// When the desktop keeps keys to itself, nothing is ever registered. The hint is shown once and
// recorded as hotkey_hint = 1, and chosen keys are only stored.
TEST_F(HotKeyDialog, WhereTheDesktopKeepsKeysItselfTheHintComesOnceAndKeysAreOnlyStored) {
    keys.KeyOwner = HotKeyOwner::DesktopOnly;
    Create();
    EXPECT_TRUE(keys.Registered.empty());
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Title, "Hotkey setting");
    EXPECT_EQ(boxes.Boxes[0].Text, kHint);
    EXPECT_EQ(boxes.Boxes[0].Flags, mb::ICONINFORMATION);
    EXPECT_EQ(registry.Read(kKey, "hotkey_hint"), RegValue::Dword(1));
    EXPECT_FALSE(dialog->isVisible());

    Open();
    EXPECT_EQ(dialog->LblDesktop->text(), kHint);
    ExpectLaidOutBelowTheKeys(*dialog);
    Choose("B", true, false, false);
    dialog->BtnYes->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Stored(), RegValue::Dword(0x2042)) << "kept for sessions that can register it";
    EXPECT_TRUE(keys.Registered.empty());
    Open();
    dialog->BtnNo->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(boxes.Boxes.size(), 1u) << "no key is ever reported in use or unset";

    dialog.reset();
    // A new dialog finds hotkey_hint set and shows no hint, but it still shows the stored key B.
    Create();
    EXPECT_EQ(boxes.Boxes.size(), 1u) << "the hint was acknowledged";
    EXPECT_EQ(dialog->ChkHotKey->currentText(), "B");
}

}  // namespace
}  // namespace dravemo
