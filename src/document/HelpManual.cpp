/*
 * Finds the help page on disk and hands it to the desktop. One function builds an ordered list of
 * directories, another walks it and takes the first hit, and the last opens that path or reports
 * why it could not. The lookup and the error text build their paths with the same helper, so the
 * paths shown to the user are the ones that were tried.
 */
#include "document/HelpManual.h"

#include "toolkit/UiServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

// Where the installed data lies, seen from the installed program (the build sets it from the
// install directories; never a path of the build tree).
#ifndef PAGEWICK_DATA_FROM_PROGRAM
#define PAGEWICK_DATA_FROM_PROGRAM "../share/pagewick"
#endif

namespace HelpManual {

namespace {

QString manualIn(const QString &directory)
{
    return QDir::cleanPath(QDir(directory).filePath(QString::fromLatin1(FileName)));
}

} // namespace

// Needs a live QCoreApplication, which knows the program's directory.
QStringList searchDirectories()
{
    return searchDirectories(QCoreApplication::applicationDirPath());
}

QStringList searchDirectories(const QString &programDir)
{
    // Order is priority. With the fallback value of the macro, a program in /opt/pw/bin adds
    // /opt/pw/share/pagewick second.
    QStringList directories{programDir};
    // An installed program: <prefix>/bin next to <prefix>/share/pagewick, wherever the prefix.
    directories << QDir::cleanPath(
        QDir(programDir).filePath(QString::fromUtf8(PAGEWICK_DATA_FROM_PROGRAM)));
    for (const QString &dir :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        directories << QDir::cleanPath(dir + u"/pagewick"_s);
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::AppDataLocation))
        directories << QDir::cleanPath(dir);
    // The first of two equal entries stays, so priority is kept and the error text lists no path
    // twice.
    directories.removeDuplicates();
    return directories;
}

QString locate(const QStringList &directories)
{
    for (const QString &dir : directories) {
        const QString path = manualIn(dir);
        // A directory that happens to bear the name is passed over.
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

void show(UiServices *ui, QWidget *parent, const QStringList &directories)
{
    const QString path = locate(directories);
    if (path.isEmpty()) {
        QStringList tried;
        for (const QString &dir : directories)
            tried << QDir::toNativeSeparators(manualIn(dir));
        // Both values go in with one arg() call, so a percent sign followed by a digit in a path
        // is not taken for a placeholder.
        ui->showError(parent, QCoreApplication::translate("HelpManual", "即时帮助"),
                      QCoreApplication::translate("HelpManual", "找不到帮助文件 %1。已查找：\n%2")
                          .arg(QString::fromLatin1(FileName), tried.join(u'\n')));
        return;
    }
    if (!ui->openWithDesktop(path)) {
        ui->showError(
            parent, QCoreApplication::translate("HelpManual", "即时帮助"),
            QCoreApplication::translate("HelpManual", "无法用默认的浏览程序打开帮助文件“%1”。")
                .arg(QDir::toNativeSeparators(path)));
    }
}

} // namespace HelpManual
