/*
 * Starts a detached copy of the running program for each path and gathers the failures into one
 * error message. The launcher is a parameter, so open() can run without starting real processes.
 */
#include "app/ExtraWindows.h"

#include "toolkit/UiServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace ExtraWindows {

bool startDetached(const QString &program, const QStringList &arguments)
{
    // No shell between us and the program: a file name is never read as a command.
    return QProcess::startDetached(program, arguments);
}

QStringList argumentsFor(const QString &path, const QStringList &sharedOptions)
{
    // The shared options must come before the "--", since what follows it counts as a file name. A
    // relative path is resolved against this process's current folder.
    return sharedOptions + QStringList{u"--"_s, QFileInfo(path).absoluteFilePath()};
}

void open(const QStringList &paths, UiServices *ui, QWidget *parent,
          const QStringList &sharedOptions, const Launcher &launch)
{
    const QString program = QCoreApplication::applicationFilePath();
    QStringList failed;
    for (const QString &path : paths) {
        // A failed launch does not end the loop, so later paths still get their window.
        if (!launch(program, argumentsFor(path, sharedOptions)))
            failed << QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    }
    if (failed.isEmpty())
        return;
    ui->showError(parent, QCoreApplication::translate("ExtraWindows", "打开"),
                  QCoreApplication::translate("ExtraWindows",
                                              "无法启动新的 Pagewick 窗口来打开下列文件：\n%1")
                      .arg(failed.join(u'\n')));
}

} // namespace ExtraWindows
