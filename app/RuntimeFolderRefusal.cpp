// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "app/RuntimeFolderRefusal.h"

#include <QApplication>

#include "app/ProgramEntry.h"
#include "platform/PlatformFactory.h"
#include "services/Translation.h"

namespace dravemo {

namespace {

// Translates first and then replaces every "%s", so a translation must keep the placeholder for
// the value to appear.
QString Fill(const QString& text, const std::string& value) {
    return TranslateText(text).replace(QStringLiteral("%s"), QString::fromStdString(value));
}

// The reason, and for a folder someone else put there the way out.
QString Reason(const RuntimeFolderError& error) {
    using Problem = RuntimeFolderError::Problem;
    // Added only to the NotAFolder and OtherOwner reasons, where removing the item or pointing
    // XDG_RUNTIME_DIR elsewhere can help.
    const QString wayOut = TranslateText(QStringLiteral(
        "그 자리에 있는 항목을 지우거나 XDG_RUNTIME_DIR을 자신의 폴더로 지정한 뒤 Dravemo를 "
        "다시 시작하십시오."));
    switch (error.Why()) {
        case Problem::CannotCreate:
            return Fill(QStringLiteral("폴더를 만들 수 없습니다: %s"), error.Detail());
        case Problem::NotAFolder:
            return TranslateText(QStringLiteral("그 자리에 폴더가 아닌 다른 항목이 있습니다.")) +
                   u'\n' + wayOut;
        case Problem::OtherOwner:
            return Fill(QStringLiteral("다른 사용자(%s)의 폴더입니다."), error.Detail()) + u'\n' +
                   wayOut;
        case Problem::CannotProtect:
            return Fill(QStringLiteral("이 사용자만 쓸 수 있도록 권한을 바꿀 수 없습니다: %s"),
                        error.Detail());
    }
    // Reached only for a Why() value outside the four cases; the message then ends after the
    // folder line and its newline.
    return {};
}

}  // namespace

QString RuntimeFolderRefusalTitle() {
    return TranslateText(QStringLiteral("Dravemo를 시작할 수 없습니다"));
}

QString RuntimeFolderRefusalText(const RuntimeFolderError& error) {
    return Fill(QStringLiteral("작업 폴더 \"%s\"를 사용할 수 없습니다."), error.Folder()) + u'\n' +
           Reason(error);
}

int RefuseToStart(int& argc, char** argv, const RuntimeFolderError& error, std::ostream& err) {
    // Written and flushed first, so the reason reaches the terminal even when no window can be
    // shown.
    err << "dravemo: " << error.what() << "\n";
    err.flush();
    // Without windows no application object is made at all.
    if (!CanShowWindows()) return kExitNoRuntimeFolder;
    QApplication app(argc, argv);
    // Registered once the application object exists, as required, and before translation starts.
    RegisterProgramResources();
    QApplication::setApplicationName(QStringLiteral("Dravemo"));
    const NoticePorts ports = CreateNoticePorts();
    StartTranslation(*ports.Shell);
    ports.Boxes->Show(RuntimeFolderRefusalTitle(), RuntimeFolderRefusalText(error),
                      mb::ICONERROR | mb::SETFOREGROUND | mb::TOPMOST);
    // Released while the application object still exists; it goes at the return.
    ReleaseTranslationCatalogue();
    return kExitNoRuntimeFolder;
}

}  // namespace dravemo
