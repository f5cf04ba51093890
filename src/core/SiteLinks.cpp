/*
 * Chooses the HTML for a file by its extension and works out the address that goes into it. The
 * functions keep no state and open no file; relativePath makes an address that a caller can pass
 * to markup as href, which is inserted as given, so it has to be encoded by then.
 */
#include "core/SiteLinks.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace SiteLinks {

Kind kindOf(const QString &fileName)
{
    static const QStringList images{u"gif"_s, u"jpg"_s,  u"jpeg"_s, u"png"_s,
                                    u"bmp"_s, u"webp"_s, u"svg"_s,  u"ico"_s};
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (images.contains(suffix))
        return Kind::Image;
    if (suffix == u"css")
        return Kind::Stylesheet;
    if (suffix == u"js")
        return Kind::Script;
    return Kind::Other;
}

QString relativePath(const QString &folder, const QString &target)
{
    QString path = QDir(QDir::cleanPath(folder)).relativeFilePath(QDir::cleanPath(target));
    path.replace(u'\\', u'/');
    QString out;
    out.reserve(path.size());
    // One pass over the characters never encodes its own output again: "50%#1.gif" becomes
    // "50%25%231.gif".
    for (const QChar c : std::as_const(path)) {
        switch (c.unicode()) {
        case '%':
            out += u"%25"_s;
            break;
        case '#':
            out += u"%23"_s;
            break;
        case '?':
            out += u"%3F"_s;
            break;
        case '"':
            out += u"%22"_s;
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString markup(const QString &target, const QString &href, const QSize &imageSize)
{
    switch (kindOf(target)) {
    case Kind::Image:
        // A size of 0 by 0 is valid but empty, and gets no width or height.
        if (imageSize.isValid() && !imageSize.isEmpty()) {
            // Passing the arguments together fills the placeholders in one pass, so "%23" in href
            // is not taken for a placeholder.
            return u"<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"\">"_s.arg(
                href, QString::number(imageSize.width()), QString::number(imageSize.height()));
        }
        return u"<img src=\"%1\" alt=\"\">"_s.arg(href);
    case Kind::Stylesheet:
        return u"<link rel=\"stylesheet\" href=\"%1\">"_s.arg(href);
    case Kind::Script:
        return u"<script src=\"%1\"></script>"_s.arg(href);
    case Kind::Other:
        break;
    }
    return u"<a href=\"%1\">%2</a>"_s.arg(href, QFileInfo(target).fileName());
}

} // namespace SiteLinks
