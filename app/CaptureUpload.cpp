// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "app/CaptureUpload.h"

#include <QMetaObject>
#include <QWidget>
#include <atomic>
#include <exception>
#include <memory>

#include "output/TProgressForm.h"
#include "platform/MessageBoxes.h"
#include "services/ShellOpen.h"
#include "services/Translation.h"
#include "services/Wait.h"

namespace dravemo {

void CaptureUpload(const TBitmap& bitmap, const TUploadContext& context) {
    const TUploadEndpoint endpoint = UploadEndpoint(context.Host);
    // Set on the user-interface thread by Esc or a click on the bar, read by the worker.
    std::atomic<bool> cancelled = false;
    auto progressForm =
        std::make_unique<TProgressForm>(TranslateText(QStringLiteral("업로드 중입니다.")),
                                        context.Wm, [&cancelled] { cancelled = true; });
    TProgressForm* form = progressForm.get();
    QString url;
    std::exception_ptr error;
    Wait([&] {
        try {
            // The bar belongs to the user-interface thread: the numbers are handed over.
            url = UploadBitmap(
                context.Http, endpoint, bitmap,
                [form](size_t sent, size_t total) {
                    QMetaObject::invokeMethod(
                        form->Form(), [form, sent, total] { form->SetProgress(sent, total); },
                        Qt::QueuedConnection);
                },
                context.Limits, [&cancelled] { return cancelled.load(); });
        } catch (...) {
            error = std::current_exception();
        }
    });
    if (error) {
        progressForm.reset();
        std::rethrow_exception(error);
    }
    // The user's own choice needs no message, whatever the server managed meanwhile.
    if (cancelled) return;
    if (url.isEmpty()) {
        context.ShowMessage(TranslateText(QStringLiteral("이미지 업로드를 실패하였습니다.")),
                            mb::OK | mb::ICONERROR | mb::SETFOREGROUND | mb::TOPMOST);
    } else if (!ShellOpenWeb(context.Shell, url)) {
        // The image is on the server, but what the server named is not for the browser.
        context.ShowMessage(
            TranslateText(QStringLiteral("이미지는 업로드되었지만, 서비스가 웹 주소가 아닌 "
                                         "주소를 보내와서 열지 않았습니다.")),
            mb::OK | mb::ICONINFORMATION | mb::SETFOREGROUND | mb::TOPMOST);
    }
}

}  // namespace dravemo
