/*
 * Builds a select element as pieces of text, one for each option between the start and end tags,
 * with name, values and captions put in exactly as given.
 */
#include "core/SelectListSnippets.h"

using namespace Qt::StringLiterals;

namespace SelectListSnippets {

QStringList selectList(const QString &name, bool multiple, const QList<Option> &options)
{
    QStringList pieces;
    pieces.reserve(options.size() + 2);
    pieces << (multiple ? u"<select size=\"8\" name=\""_s + name + u"\" multiple>\r\n"_s
                        : u"<select size=\"1\" name=\""_s + name + u"\">\r\n"_s);
    for (const Option &option : options)
        pieces << u"<option value=\""_s + option.value + u"\">\""_s + option.text +
                      u"\"</option>\r\n"_s;
    // No line break follows, unlike the pieces before it.
    pieces << u"</select>"_s;
    return pieces;
}

} // namespace SelectListSnippets
