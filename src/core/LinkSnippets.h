#pragma once

#include <QString>
#include <QStringList>

// The anchor elements of the link dialogs. Field texts go in exactly as typed.
namespace LinkSnippets {

// <a href="url" title="title" target="target"></a> with one blank behind the closing tag.
QStringList hyperlink(const QString &url, const QString &title, const QString &target);

// A mail link: the address behind "mailto:", the subject behind "?subject=".
QStringList emailLink(const QString &address, const QString &subject);

// A named anchor.
QStringList anchor(const QString &name);

} // namespace LinkSnippets
