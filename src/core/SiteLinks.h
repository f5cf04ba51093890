#pragma once

#include <QSize>
#include <QString>

// What a file dragged from the site panel becomes in a page: the markup that uses it, with a
// path relative to the page.
namespace SiteLinks {

// The drag's own type, so that a file dragged from the panel is told apart from one dragged
// from the file manager (which opens it). The data is the files' absolute paths, one a line.
inline constexpr char MimeType[] = "application/x-pagewick-site-files";

enum class Kind
{
    Image,
    Stylesheet,
    Script,
    Other
};

// By the name's extension, in any case.
Kind kindOf(const QString &fileName);

// The path from `folder` to `target` with '/' between the parts ("images/logo.gif",
// "../css/site.css"), as a link writes it: '%', '#', '?' and '"' in a name are
// percent-encoded, since a browser would read them as part of the address, not the name.
QString relativePath(const QString &folder, const QString &target);

// The markup for `target` at `href`: an image with its size (when `imageSize` is valid),
// a style-sheet link, a script, or a link named after the file.
QString markup(const QString &target, const QString &href, const QSize &imageSize = {});

} // namespace SiteLinks
