// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "app/CaptureUpload.h"

#include <QMetaObject>
#include <QWidget>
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
    auto progressForm =
        std::make_unique<TProgressForm>(TranslateText(QStringLiteral("업로드 중입니다.")));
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
                context.Limits);
        } catch (...) {
            error = std::current_exception();
        }
    });
    if (error) {
        progressForm.reset();
        std::rethrow_exception(error);
    }
    if (!url.isEmpty()) {
        ShellOpen(context.Shell, url);
    } else {
        context.ShowMessage(TranslateText(QStringLiteral("이미지 업로드를 실패하였습니다.")),
                            mb::OK | mb::ICONERROR | mb::SETFOREGROUND | mb::TOPMOST);
    }
}

}  // namespace dravemo
