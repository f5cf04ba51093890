#include "core/ScriptSnippets.h"

using namespace Qt::StringLiterals;

namespace ScriptSnippets {

QStringList languages()
{
    return {u"JavaScript"_s, u"JavaScript1.1"_s, u"JavaScript1.2"_s, u"VBScript"_s};
}

QString openingLine(const QString &language)
{
    // The offered names and any typed one follow the same pattern, so a typed language still
    // gets its script element instead of nothing.
    return u"<script language=\""_s + language + u"\" type=\"text/"_s + language + u"\">\r\n"_s;
}

QStringList scriptBlock(const QString &language, const QString &body)
{
    return {openingLine(language), body + u"\r\n"_s, u"</script>"_s};
}

} // namespace ScriptSnippets
