#pragma once

#include <QString>
#include <QStringList>

class UiServices;
class QWidget;

// The user's manual, help.html: next to the program in a build tree, in the data directory
// once installed.
namespace HelpManual {

inline constexpr char FileName[] = "help.html";

// Where the manual is looked for, in order: the program's directory, the data directory of
// the prefix the program is installed in, then the system's data directories.
QStringList searchDirectories();
QStringList searchDirectories(const QString &programDir);

// The manual's path in the first directory that has it; empty when none has.
QString locate(const QStringList &directories);

// Hands the manual to the desktop's viewer without waiting. A missing manual, or a desktop
// that cannot open it, is reported with the paths tried.
void show(UiServices *ui, QWidget *parent, const QStringList &directories = searchDirectories());

} // namespace HelpManual
