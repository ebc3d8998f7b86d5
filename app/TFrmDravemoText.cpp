// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The main window's TXT target: text recognition of a capture into a text file.
#include <QStringList>
#include <stdexcept>

#include "app/TFrmDravemo.h"
#include "output/TxtWriter.h"
#include "services/Translation.h"

namespace dravemo {

namespace {
constexpr uint32_t kFailure = mb::ICONERROR | mb::SETFOREGROUND | mb::TOPMOST;
}  // namespace

void TFrmDravemo::BitmapToTXTFile(std::unique_ptr<TBitmap> bitmap) {
    // No selection (no languages, or a stored choice beyond the list) names no language.
    const int index = ChkOCR_lang->currentIndex();
    if (index < 0 || static_cast<size_t>(index) >= Languages.size()) {
        throw ERtOcrError("Language not available");
    }
    // Small screen text reads far better three times larger; a capture the recogniser cannot
    // take at that size is refused before anything is enlarged.
    const uint64_t limit = RtOcr->MaxImageDimension();
    if (uint64_t(bitmap->Width()) * 3 > limit || uint64_t(bitmap->Height()) * 3 > limit) {
        throw std::runtime_error(
            TranslateText(QStringLiteral("The capture is too large for text recognition: %1 x %2 "
                                         "pixels, at most %3 pixels a side."))
                .arg(bitmap->Width())
                .arg(bitmap->Height())
                .arg(limit / 3)
                .toStdString());
    }
    RtOcr->Enlargement = 3;
    RtOcr->SetPicture(std::move(*bitmap));
    bitmap.reset();
    RtOcr->Recognize(Languages[static_cast<size_t>(index)], nullptr, 0, 0, 0, 0);
    // The recognition has its own enlarged copy: the capture need not stay in memory.
    RtOcr->SetPicture(TBitmap());
}

void TFrmDravemo::BitmapToTXTFileCompleted(TRtOcr& /*sender*/, const TResult& result,
                                           void* /*customData*/) {
    const QString failed =
        TranslateText(QStringLiteral("캡쳐가 실패하였습니다.")) + QStringLiteral("\r\r");
    if (result.Status != stCompleted) {
        // The recogniser's own reason, when it gave one, follows on a line of its own.
        const QString reason = result.Error.isEmpty() ? QString() : u'\r' + result.Error;
        ShowMessage(failed + QStringLiteral("OCR failed.") + reason, kFailure);
    } else {
        // A file that cannot be written is reported as the capture reports its write errors,
        // and the capture ends all the same.
        try {
            QStringList lines;
            for (const TLine& line : result.Lines) lines << line.Text;
            LinesToTXTFile(lines, NewFilename(QStringLiteral("txt")));
            if (SoundChoice() == scAfter) PlayCaptureSound();
        } catch (const std::exception& e) {
            ShowMessage(failed + QString::fromUtf8(e.what()), kFailure);
        }
    }
    FStatus() = csIdle;
}

}  // namespace dravemo
