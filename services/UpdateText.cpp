// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "services/UpdateText.h"

#include <array>

#include "services/Translation.h"

namespace dravemo {

namespace {
// One language's three dialog texts. Code must equal the whole language code, so "zh" matches but
// "zh-CN" does not.
struct Row {
    const char* Code;
    const char16_t* Message;
    const char16_t* Yes;
    const char16_t* No;
};

// The last row serves every other language.
constexpr std::array<Row, 7> kRows{{
    {"ko",
     u"업데이트 정보가 있습니다.\r\r안정적으로 사용하기 위해 업데이트를 하시길 권장합니다.\r\r"
     u"다운로드 받으시겠습니까?",
     u"예", u"아니오"},
    {"ja",
     u"このプログラムがアップデートされました。\r\r安定的に使用するために新しくダウンロード·"
     u"実行することをお勧めします。\r\rダウンロードしますか。",
     u"はい", u"いいえ"},
    {"zh", u"该程序已更新。\r\r建议下载并执行新程序以稳定使用。\r\r您要下载吗？", u"是", u"否"},
    {"ru",
     u"Данная программа была обновлена.\r\rРекомендуется скачать и выполнить новое для "
     u"стабильного использования.\r\rВы хотите загрузить ее?",
     u"Да", u"Нет"},
    {"it",
     u"È disponibile una nuova versione del programma.\r\rTi suggeriamo di scaricare ed "
     u"aggiornare il programma.\r\rVuoi scaricare la nuova versione del programma?",
     u"Sì", u"No"},
    {"fr",
     u"Ce programme a été mis à jour.\r\rIl est recommandé de télécharger et d'exécuter la "
     u"nouvelle version pour une utilisation stable.\r\rVoulez-vous le télécharger?",
     u"Oui", u"Non"},
    {"",
     u"This program has been updated.\r\rIt is recommended to download and execute new for "
     u"stable use.\r\rDo you want to download it?",
     u"Yes", u"No"},
}};
}  // namespace

QString UpdateText(int kind, const QString& language) {
    // Only a null string means "use the current language"; any other argument is compared exactly
    // as given.
    const QString code = language.isNull() ? CurrentLanguage() : language;
    // Starting from the last (English) row is how unmatched codes fall back: for "de", no row's
    // Code equals it, so the loop never reassigns row and English is used.
    const Row* row = &kRows.back();
    // The first exact match wins and ends the search.
    for (const Row& candidate : kRows) {
        if (code == QLatin1String(candidate.Code)) {
            row = &candidate;
            break;
        }
    }
    // Any kind other than utYes or utNo, including an out-of-range value such as 5, returns the
    // message text, whose paragraphs are separated by carriage returns.
    switch (kind) {
        case utYes:
            return QString::fromUtf16(row->Yes);
        case utNo:
            return QString::fromUtf16(row->No);
        default:
            return QString::fromUtf16(row->Message);
    }
}

}  // namespace dravemo
