#pragma once

#include <QString>
#include <QStringList>

// Flash, video and background-sound elements.
namespace MediaSnippets {

// Where the Flash snippet sends the browser for the player: the vendor's download server
// (the codebase), its web site (the plug-in page) and the site's bare domain (the slide
// links of the image viewer).
inline constexpr char FlashDownloadHost[] = "download.macromedia.com";
inline constexpr char FlashSiteHost[] = "www.macromedia.com";
inline constexpr char FlashSiteDomain[] = "macromedia.com";

// The image viewer's settings, written into both the object and the embed element.
QString flashSlideshowVars();

// The movie path as a file URL: "file:///" + path, where an absolute path of this system
// gives up its leading slash so the URL does not get four of them.
QString flashMovieUrl(const QString &path);

// Seven pieces: the object line, four param lines, the embed line and "</object>".
QStringList flash(const QString &path);

// An embed element; width and height stand without quotes.
QStringList video(const QString &path, const QString &width, const QString &height);

// A background-sound element; the loop count stands without quotes (-1 loops forever).
QStringList backgroundSound(const QString &path, const QString &loopCount);

} // namespace MediaSnippets
