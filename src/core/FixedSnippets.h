#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The parameter-less snippets of the menus, by action id. Each piece is one insertion.
namespace FixedSnippets {

// Placeholders of the two browser-favourite effects, for the page author to overwrite.
inline constexpr QStringView BookmarkAddress = u"http://www.example.com/";
inline constexpr QStringView BookmarkTitle = u"网站名称";
inline constexpr QStringView HomePageAddress = u"http://www.example.com/";

struct Snippet
{
    QString actionId;
    QStringList pieces;
};

// Every fixed snippet of the menus, in menu order.
const QList<Snippet> &all();

// The pieces of the snippet with this action id; empty for an unknown id.
QStringList pieces(const QString &actionId);

} // namespace FixedSnippets
