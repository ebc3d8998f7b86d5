// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "services/UpdateAnswer.h"

#include "services/JsonUnescape.h"
#include "services/TextBetween.h"

namespace dravemo {

namespace {
// Takes the text from `"name":"` to the next quote not escaped by a backslash, then decodes its
// escapes. For example, `"style":"a\"b"` gives a"b, and a missing field gives empty text.
QString Field(const QString& text, const char* name) {
    return JsonUnescape(TextBetween(text, QStringLiteral("\"%1\":\"").arg(QLatin1String(name)),
                                    QStringLiteral("\"")));
}
}  // namespace

TUpdateAnswer TUpdateAnswer::Parse(const QString& response) {
    TUpdateAnswer answer;
    answer.Update = Field(response, "update");
    // Runs only to the first "}", so style, text, flag and url are searched in that span alone.
    const QString info = TextBetween(response, QStringLiteral("\"info\":{"), QStringLiteral("}"));
    answer.Style = Field(info, "style");
    answer.Text = Field(info, "text");
    answer.Flag = Field(info, "flag");
    answer.Url = Field(info, "url");
    return answer;
}

}  // namespace dravemo
