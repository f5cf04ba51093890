/*
 * Builds HTML for typed-text form fields by joining strings, returned as a list of pieces that
 * read in order as the finished markup.
 */
#include "core/TextFieldSnippets.h"

using namespace Qt::StringLiterals;

namespace TextFieldSnippets {

QStringList textField(const QString &name, const QString &value, bool password)
{
    const QString start = u"<input name=\""_s + name + u"\" size=\"20\" value=\""_s + value;
    return {start + (password ? u"\" type=\"password\">"_s : u"\">"_s)};
}

QStringList textArea(const QString &name, const QString &width, const QString &height,
                     const QStringList &lines)
{
    QStringList pieces;
    // Room for the start tag and the end tag besides the lines, so no lines still gives two
    // pieces.
    pieces.reserve(lines.size() + 2);
    pieces << u"<textarea rows=\""_s + height + u"\" name=\""_s + name + u"\" cols=\""_s + width +
                  u"\">\r\n"_s;
    for (const QString &line : lines)
        pieces << line + u"\r\n"_s;
    pieces << u"</textarea>"_s;
    return pieces;
}

} // namespace TextFieldSnippets
