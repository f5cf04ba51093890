#pragma once

#include <QStringList>

// A script element around a body the user typed.
namespace ScriptSnippets {

// The languages offered, the first one chosen when the dialog opens.
QStringList languages();

// The opening line for a language name, used exactly as given (case and all).
QString openingLine(const QString &language);

// The opening line, the body followed by CR LF, and the end tag.
QStringList scriptBlock(const QString &language, const QString &body);

} // namespace ScriptSnippets
