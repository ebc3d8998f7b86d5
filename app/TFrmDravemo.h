// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/CaptureInterfaces.h"
#include "app/OutputFileNaming.h"
#include "app/ProgramPorts.h"
#include "app/TCaptureDispatch.h"
#include "capture/TCapture.h"
#include "output/TFloatList.h"
#include "output/TRtOcr.h"

namespace dravemo {

class ProgramCaptureSources;
class ProgramCaptureDestinations;
class ProgramSettings;
class TFrmArea;
class TFrmSize;
class TFrmHotKey;
class TFrmLine;
class RectangleShape;
class TRecorder;
class TUpdateCheck;

// The main window: the capture mode and save target the user chose with their options, the
// popup menu with every other setting, the owner of every other window and service object,
// and the receiver of the messages other programs send. Closing it only hides it; the program
// ends on an explicit quit, the end of the session or a quit request from another process.
class TFrmDravemo : public QWidget, public CaptureHost {
    Q_OBJECT
public:
    // `firstArgument` is the first command-line argument ("/start", "/inst" or other).
    TFrmDravemo(ProgramPorts& ports, const QString& firstArgument);
    ~TFrmDravemo() override;

    // A message from another program: the instance control message or a command block; the
    // result goes back to the sender.
    int32_t HandleWindowMessage(const WindowMessage& message);
    // The session ends: close for real and let it end.
    int32_t WmQueryEndSession();

    // The capture request of the hotkey and the "capture" command.
    void Start();
    void HideMainWindow();
    void RestoreMainWindow();
    // Whether a recorder exists: from the start of a recording until the tick after its end.
    bool IsRecording() const;
    // The TXT target: recognises the capture, enlarged three times, in the chosen language.
    // Returns at once; the capture stays busy until the completion. Throws when recognition
    // cannot start.
    void BitmapToTXTFile(std::unique_ptr<TBitmap> bitmap);
    // The end of that recognition: writes the text file or reports the failure, and ends the
    // capture.
    void BitmapToTXTFileCompleted(TRtOcr& sender, const TResult& result, void* customData);
    // Starts a recording with the chosen options; does nothing without an encoder.
    void RecordStart();
    // Asks the running recording to stop; returns at once.
    void RecordStop();
    // The 100 ms tick while recording: the elapsed time, and the tidying up after the end.
    void TmrRecTimer();
    // How long the end of the session (or a quit) waits for the encoder to finish a recording's
    // file.
    static constexpr int kExitRecordingWaitMs = 5000;
    // At the end of the session: stops the recording, waits at most `waitMs` for the encoder
    // to finish the file (kills it after that) and leaves the window idle.
    void EndRecordingForExit(int waitMs);
    // Ends the program's message loops (all of them) once control is back in the loop.
    void Quit();

    // Opens a floating window with a copy of the picture over the screen rectangle it shows.
    void BitmapToFloating(const TBitmap& bitmap, const TRect& rect);
    // Closes the floating window, or all of them for null (see TFloatList::Delete).
    void FloatDelete(TFrmFloating* AForm);

    // Writes one setting at once; errors are swallowed.
    void SaveConfig(const QString& name, int value);
    void SaveConfig(const QString& name, bool value);
    void SaveConfig(const QString& name, const QString& value);
    // A design length at 96 dots per inch in the window's logical pixels.
    int Scaled(int length) const;

    // CaptureHost
    int SelectedMode() const override { return ChkArea->currentIndex(); }
    int SelectedTarget() const override { return ChkSaveTo->currentIndex(); }
    int SoundChoice() const override;
    bool IncludeCursor() const override { return ChkMouse->isChecked(); }
    QString JpegQualityText() const override { return ChkJPEG_qual->currentText(); }
    QString WebpQualityText() const override { return ChkWebp_qual->currentText(); }
    int PixelsPerInch() const override;
    QString NewFilename(const QString& ext) override;
    void PlayCaptureSound() override { FPorts.Sound.PlayCaptureSound(); }
    void ShowMessage(const QString& text, uint32_t flags) override;
    void ReportError(const QString& message) override;

    uint8_t& FStatus() { return FDispatch->FStatus; }
    bool CanClose() const { return FCanClose; }
    // Whether a close was accepted: the program is ending.
    bool Quitting() const { return FQuitting; }
    const dravemo::TrayIcon* Tray() const { return TrayIcon.get(); }
    // The menu action of that object name; throws std::logic_error naming it when there is
    // none, so that a misspelt name fails as soon as the window is built.
    QAction* MenuItem(const QString& name) const;
    // The translated main window caption, the title of every message box.
    QString MessageTitle() const;
    // A message box owned by the main window; returns the button pressed.
    int ShowBox(const QString& text, uint32_t flags);

    QString SavePath;
    QString Language;
    TLanguages Languages;
    // The text recognition of the TXT target, created with the window.
    std::unique_ptr<TRtOcr> RtOcr;
    // The open floating windows, oldest first.
    TFloatList FloatList;

    QLabel* LblArea = nullptr;
    QComboBox* ChkArea = nullptr;
    QStackedWidget* PnlMain = nullptr;
    QWidget* Card1 = nullptr;
    QWidget* Card2 = nullptr;
    QWidget* Card3 = nullptr;
    QLabel* LblSaveTo = nullptr;
    QComboBox* ChkSaveTo = nullptr;
    QComboBox* ChkJPEG_qual = nullptr;
    QComboBox* ChkWebp_qual = nullptr;
    QComboBox* ChkOCR_lang = nullptr;
    QPushButton* BtnOpenDir = nullptr;
    QLabel* LblCopyright = nullptr;
    QMenu* Menu = nullptr;
    QTimer* TmrColor = nullptr;
    QTimer* TmrRec = nullptr;
    // The colour picker card.
    RectangleShape* ShpColor = nullptr;
    QLabel* LblColor = nullptr;
    QListWidget* LstColor = nullptr;
    QMenu* Pick = nullptr;
    QAction* N5 = nullptr;
    QAction* N7 = nullptr;
    // The recording card.
    QWidget* Panel1 = nullptr;
    QWidget* ShpRec = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LvlRecTime = nullptr;
    // Menu items read by other parts of the program.
    QAction* ChkMouse = nullptr;
    QAction* ChkAudio = nullptr;
    QAction* ChkLog = nullptr;
    QAction* ChkRegStart = nullptr;
    // The capture hotkey and its dialog, kept from start-up to exit.
    TFrmHotKey* FrmHotKey = nullptr;
    // The region frame and its size dialog, kept from start-up to exit.
    TFrmArea* FrmArea() const { return FFrmArea.get(); }
    // The web page window while the web page mode is selected, null otherwise.
    WebPageWindow* FrmIExplorer() const { return FFrmIExplorer.get(); }
    TFrmSize* FrmSize() const { return FFrmSize.get(); }
    // The window-control mode's outline while that mode is chosen; it frees itself on closing.
    QPointer<TFrmLine> FrmLine;

    // Handlers, public so that tests can drive them as the user would.
    void ChkAreaChange();
    void ChkSaveToChange();
    void ChkLangClick(QAction* item);
    void ChkAppend1Click(QAction* item);
    void ChkSound1Click(QAction* item);
    void ChkRecLimit0Click(QAction* item);
    void ChkToggleClick(QAction* item, const QString& setting);
    void ChkRegStartClick();
    void N1Click();
    void N4Click();
    void N10Click();
    // The upload server dialog.
    void N14Click();
    // Shows the upload server dialog modally, `reason` above the address; true when uploads
    // have a server afterwards.
    bool AskUploadServer(const QString& reason = {});
    void BtnOpenDirClick();
    void LblCopyrightClick();
    // The colour picker: the 100 ms sample of the pixel under the cursor, the capture request
    // in colour mode, and the list's copy and delete.
    void TmrColorTimer();
    void CaptureColor();
    void N5Click();
    void N7Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(const QString& firstArgument);
    void CreateControls();
    void CreateMenu();
    void CreateRecordingCard();
    void CreateColorCard();
    // Frees the recorder and shows the idle look again.
    void FinishRecording(bool reportFailure = true);
    QComboBox* CreateList(QWidget* parent, const char* name, const QRect& geometry);
    void LoadConfig();
    void TranslateWindows();
    void ShowMissingComponent(const QString& file, const QString& helpQuery);
    void ForceForegroundWindow(QWidget* window);
    void WmUser(uint32_t param);
    TNamingScheme NamingScheme() const;
    void CheckOnly(const QStringList& group, const QString& checked);
    // The web page window is closing: it goes, and when the user closed it (the mode is still
    // the web page) the mode becomes full screen.
    void FrmIExplorerClosing();

    ProgramPorts& FPorts;
    std::unique_ptr<dravemo::TrayIcon> TrayIcon;
    std::unique_ptr<TCapture> FCapture;
    std::unique_ptr<ProgramCaptureSources> FSources;
    std::unique_ptr<ProgramCaptureDestinations> FDestinations;
    std::unique_ptr<TCaptureDispatch> FDispatch;
    std::unique_ptr<TRecorder> FRecorder;
    // Independent windows: no owner, freed with the main window (the frame before its dialog).
    std::unique_ptr<ProgramSettings> FRegionSettings;
    std::unique_ptr<TFrmSize> FFrmSize;
    std::unique_ptr<TFrmArea> FFrmArea;
    // An independent window, made while its mode is selected.
    std::unique_ptr<WebPageWindow> FFrmIExplorer;
    bool FCanClose = false;
    bool FQuitting = false;
    // Started with "/start" and not shown since.
    bool FHiddenSinceStart = false;
    // Set once the start-up has restored the stored choices: from then on a choice is the
    // user's own.
    bool FCreated = false;
    // The start-up announcement check, ended when the window goes.
    std::unique_ptr<TUpdateCheck> FUpdateCheck;
    // The default save folder as start-up found it (clean path), to recognise it cheaply.
    QString FDesktopFolder;
};

// The main window while it exists (from the start of its creation on), null otherwise.
extern TFrmDravemo* FrmDravemo;

}  // namespace dravemo
