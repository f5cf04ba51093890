/*
 * Builds HTML snippets for Flash, video and background sound as lists of text pieces. The Flash
 * snippet draws on two helpers, one for the viewer settings and one for the movie URL, and writes
 * both results twice, once for the object element and once for the embed element. Arguments go
 * into the markup unchanged.
 */
#include "core/MediaSnippets.h"

using namespace Qt::StringLiterals;

namespace MediaSnippets {

// The result lands inside double-quoted attributes, so its strings use single quotes only; a
// double quote here would end the attribute early.
QString flashSlideshowVars()
{
    const QString link = u"'http://"_s + QString::fromLatin1(FlashSiteDomain) + u"/'"_s;
    // Three links stand beside three image URLs; keep the two lists the same length when changing
    // either.
    return u"flashlet={imageLinkTarget:'_blank',captionFont:'Verdana',titleFont:'Verdana',"
           u"showControls:true,frameShow:false,slideDelay:5,captionSize:10,"
           u"captionColor:#333333,titleSize:10,transitionsType:'Random',titleColor:#333333,"
           u"slideAutoPlay:false,imageURLs:['img1.jpg','img2.jpg','img3.jpg'],slideLoop:false,"
           u"frameThickness:2,imageLinks:["_s +
           QStringList{link, link, link}.join(u',') +
           u"],frameColor:#333333,bgColor:#FFFFFF,imageCaptions:[]}"_s;
}

// Only one leading slash is dropped, and an empty path gives just the prefix.
QString flashMovieUrl(const QString &path)
{
    // "/home/a/x.swf" must become file:///home/a/x.swf; anything else (a Windows path, a
    // relative name) goes behind the prefix as it stands.
    return u"file:///"_s + (path.startsWith(u'/') ? path.mid(1) : path);
}

QStringList flash(const QString &path)
{
    const QString vars = flashSlideshowVars();
    const QString url = flashMovieUrl(path);
    // Each piece but the last ends in CR LF, so joining them with no separator gives seven lines
    // without a trailing line break.
    return {
        u"<object classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" codebase=\"http://"_s +
            QString::fromLatin1(FlashDownloadHost) +
            u"/pub/shockwave/cabs/flash/swflash.cab#version=7,0,0,0\" width=\"400\" "
            u"height=\"325\">\r\n"_s,
        u"<param name=\"flash_component\" value=\"ImageViewer.swc\">\r\n"_s,
        u"<param name=\"movie\" value=\""_s + url + u"\">\r\n"_s,
        u"<param name=\"quality\" value=\"high\">\r\n"_s,
        u"<param name=\"FlashVars\" value=\""_s + vars + u"\">\r\n"_s,
        u"<embed src=\""_s + url + u"\" quality=\"high\" flashvars=\""_s + vars +
            u"\" pluginspage=\"http://"_s + QString::fromLatin1(FlashSiteHost) +
            u"/shockwave/download/index.cgi?P1_Prod_Version=ShockwaveFlash\" "
            u"type=\"application/x-shockwave-flash\" width=\"400\" height=\"325\"></embed>\r\n"_s,
        u"</object>"_s,
    };
}

QStringList video(const QString &path, const QString &width, const QString &height)
{
    // The path is written as given, without the file prefix that flash() adds.
    return {u"<embed src=\""_s + path + u"\" width="_s + width + u" height="_s + height +
            u"></embed>"_s};
}

QStringList backgroundSound(const QString &path, const QString &loopCount)
{
    return {u"<bgsound src=\""_s + path + u"\" loop="_s + loopCount + u">"_s};
}

} // namespace MediaSnippets
