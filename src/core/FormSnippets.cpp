/*
 * Joins the field texts into fixed HTML markup, unchanged and without escaping, and returns the
 * result as a list with one string per insertion.
 */
#include "core/FormSnippets.h"

using namespace Qt::StringLiterals;

namespace FormSnippets {

QStringList form(const QString &method, const QString &action)
{
    return {u"<Form method=\""_s + method + u"\" action=\""_s + action + u"\">\r\n\r\n"_s,
            u"</Form>"_s};
}

QStringList button(const QString &type, const QString &name, const QString &value)
{
    // The joined text is one string, so the whole tag goes in as a single piece.
    return {u"<input type=\""_s + type + u"\" name=\""_s + name + u"\" value=\""_s + value +
            u"\">"_s};
}

QStringList label(const QString &text)
{
    return {u"<label>"_s + text + u"</label>"_s};
}

QStringList tableCaption(const QString &text)
{
    return {u"<caption>\""_s + text + u"\"</caption>"_s};
}

QStringList stylesheetLink(const QString &path)
{
    return {u"<link rel=\"stylesheet\" href=\""_s + path + u"\" type=\"text/css\" />"_s};
}

} // namespace FormSnippets
