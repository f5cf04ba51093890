/*
 * Builds anchor elements from field texts by plain joining: neither HTML escaping nor URL encoding
 * takes place, and each function returns a list of one piece.
 */
#include "core/LinkSnippets.h"

using namespace Qt::StringLiterals;

namespace LinkSnippets {

QStringList hyperlink(const QString &url, const QString &title, const QString &target)
{
    return {u"<a href=\""_s + url + u"\" title=\""_s + title + u"\" target=\""_s + target +
            u"\"></a> "_s};
}

QStringList emailLink(const QString &address, const QString &subject)
{
    return {u"<a href=\"mailto:"_s + address + u"?subject="_s + subject + u"\"></a>"_s};
}

QStringList anchor(const QString &name)
{
    return {u"<a name=\""_s + name + u"\"></a>"_s};
}

} // namespace LinkSnippets
