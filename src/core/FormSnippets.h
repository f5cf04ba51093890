#pragma once

#include <QString>
#include <QStringList>

// Form, button, label, table caption and style-sheet link elements.
namespace FormSnippets {

// Two pieces: the start tag with an empty line behind it, then "</Form>".
QStringList form(const QString &method, const QString &action);

QStringList button(const QString &type, const QString &name, const QString &value);

QStringList label(const QString &text);

// The caption text stands between two double quotes, which show on the page.
QStringList tableCaption(const QString &text);

QStringList stylesheetLink(const QString &path);

} // namespace FormSnippets
