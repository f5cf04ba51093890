#pragma once

#include <QStringList>

// The form fields for typed text: a single-line input (plain or for passwords) and a
// multi-line text area with its initial lines.
namespace TextFieldSnippets {

// One piece. The size is always 20; a plain field carries no type attribute.
QStringList textField(const QString &name, const QString &value, bool password);

// The start tag line, one piece per initial line (each ended by CR LF), then the end tag.
// `height` feeds rows and `width` feeds cols.
QStringList textArea(const QString &name, const QString &width, const QString &height,
                     const QStringList &lines);

} // namespace TextFieldSnippets
