/*
 * Builds the starting texts for a page, an ASP block and a style block as lists of pieces, each
 * ending in CRLF except the last piece of the two blocks.
 */
#include "core/Templates.h"

using namespace Qt::StringLiterals;

namespace Templates {

QStringList htmlPage()
{
    // The charset gb2312 declared here is a label that TextEncoding::forLabel turns into GBK.
    return {
        u"<html>\r\n"_s,
        u"<head>\r\n"_s,
        u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"_s,
        u"<meta name=\"GENERATOR\" content=\"Qelt\">\r\n"_s,
        u"<meta http-equiv=\"ProgId\" content=\"Qelt.Editor.Document\">\r\n"_s,
        u"<title>New Page 1</title>\r\n"_s,
        u"</head>\r\n"_s,
        u"\r\n"_s,
        u"<body>\r\n"_s,
        u"\r\n"_s,
        u"</body>\r\n"_s,
        u"</html>\r\n"_s,
    };
}

QStringList aspPage()
{
    return {u"<%\r\n"_s, u"\r\n"_s, u"%>"_s};
}

QStringList cssStyle()
{
    return {u"<Style Type=text/css>\r\n"_s, u"\r\n"_s, u"</Style>"_s};
}

} // namespace Templates
