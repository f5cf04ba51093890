/*
 * Turns a plugin file into a running preview engine: create first checks the environment, then
 * takes the first candidate that exists, loads it and asks its factory for an engine. Each failure
 * returns null with the reason left in problem.
 */
#include "document/PreviewEngineLoader.h"

#include "document/PreviewEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPluginLoader>

using namespace Qt::StringLiterals;

// Where the installed plugin lies, seen from the installed program (set by the build from the
// install directories).
#ifndef PAGEWICK_PLUGIN_FROM_PROGRAM
#define PAGEWICK_PLUGIN_FROM_PROGRAM "../lib/pagewick/plugins"
#endif

namespace PreviewEngineLoader {

namespace {

QString &overrideFile()
{
    static QString file;
    return file;
}

} // namespace

QStringList candidates()
{
    if (!overrideFile().isEmpty())
        return {overrideFile()};
    // With the default path and a program in /usr/bin, this gives /usr/lib/pagewick/plugins first
    // and /usr/bin second, each followed by the file name.
    const QDir program(QCoreApplication::applicationDirPath());
    const QString name = QString::fromLatin1(FileName);
    return {QDir::cleanPath(
                program.filePath(QString::fromUtf8(PAGEWICK_PLUGIN_FROM_PROGRAM) + u'/' + name)),
            QDir::cleanPath(program.filePath(name))};
}

void setPluginFile(const QString &path)
{
    overrideFile() = path;
}

PreviewEngine *create(QWidget *parent, PreviewEngineCheck::Problem *problem)
{
    *problem = PreviewEngineCheck::check(PreviewEngineCheck::currentFacts());
    if (!problem->isEmpty())
        return nullptr;
    // Filled in before the outcome is known, so the returned pointer, not problem, tells whether
    // the engine started.
    problem->headline = QCoreApplication::translate("PreviewEngineLoader", "无法启动预览：");
    QString *error = &problem->reason;
    const QStringList files = candidates();
    QString file;
    // The first existing file is final: if it fails to load, the next candidate is not tried.
    for (const QString &candidate : files) {
        if (QFileInfo(candidate).isFile()) {
            file = candidate;
            break;
        }
    }
    if (file.isEmpty()) {
        *error =
            QCoreApplication::translate("PreviewEngineLoader",
                                        "找不到预览组件 %1（查找位置：%2）。请重新安装 Pagewick。")
                .arg(QString::fromLatin1(FileName),
                     QDir::toNativeSeparators(
                         files.join(QCoreApplication::translate("PreviewEngineLoader", "；"))));
        return nullptr;
    }
    // One loader per file for the life of the program: the engine cannot be unloaded.
    static QHash<QString, QPluginLoader *> loaders;
    QPluginLoader *&loader = loaders[file];
    if (!loader)
        loader = new QPluginLoader(file);
    // instance() loads the library on its first call. The cast gives null both when loading failed
    // and when the plugin's interface id differs from the one declared in PreviewEngine.h.
    auto *factory = qobject_cast<PreviewEngineFactory *>(loader->instance());
    if (!factory) {
        *error = QCoreApplication::translate("PreviewEngineLoader", "无法加载预览组件 %1：%2")
                     .arg(QDir::toNativeSeparators(file), loader->errorString());
        return nullptr;
    }
    return factory->create(parent, error);
}

} // namespace PreviewEngineLoader
