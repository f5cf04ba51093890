/*
 * Decides whether the browser engine may start in this process and, when it may not, words the
 * reason for the user. currentFacts() gathers the process ids, the environment, the arguments and
 * the places on disk into a Facts; check() then judges that Facts by a fixed series of rules and
 * returns the first one broken. An empty Problem means the engine may start. Besides the Facts,
 * check() only looks at the helper file itself.
 */
#include "core/PreviewEngineCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace PreviewEngineCheck {

namespace {

const QString Headline = QCoreApplication::translate("PreviewEngineCheck", "无法启动预览：");

// The way the engine splits QTWEBENGINE_CHROMIUM_FLAGS.
QStringList splitFlags(const QString &text)
{
    // Quotes are dropped and merely switch whether a blank separates: --a="x y" --b gives the two
    // flags --a=x y and --b. A quote left open keeps the blanks up to the end of the text, and an
    // empty pair of quotes yields no flag.
    QStringList flags;
    QString flag;
    bool quoted = false;
    bool inFlag = false;
    for (const QChar c : text) {
        if (c == u'"') {
            quoted = !quoted;
            inFlag = true;
        } else if (c == u' ' && !quoted) {
            if (inFlag && !flag.isEmpty())
                flags << flag;
            flag.clear();
            inFlag = false;
        } else {
            flag += c;
            inFlag = true;
        }
    }
    if (!flag.isEmpty())
        flags << flag;
    return flags;
}

bool privilegedIds()
{
    // Ids that cannot be read count as privileged, so a failed call leads to a refusal rather than
    // to a start. The saved ids are compared too, because a process can take a saved id back
    // later. Plain root has all its ids equal, hence the separate test for 0.
    uid_t ruid, euid, suid;
    gid_t rgid, egid, sgid;
    if (::getresuid(&ruid, &euid, &suid) != 0 || ::getresgid(&rgid, &egid, &sgid) != 0)
        return true;
    return ruid != euid || ruid != suid || rgid != egid || rgid != sgid || euid == 0;
}

QString firstExisting(const QStringList &files)
{
    // The order of the list is the order of preference. The empty result is what check() reads as
    // "not found".
    for (const QString &file : files) {
        if (QFileInfo::exists(file))
            return file;
    }
    return {};
}

QString listed(const QStringList &paths)
{
    QStringList shown;
    for (const QString &path : paths)
        shown << QDir::toNativeSeparators(path);
    return shown.join(QCoreApplication::translate("PreviewEngineCheck", "；"));
}

} // namespace

QStringList engineFlags(const QStringList &arguments, bool flagsVariableSet,
                        const QString &flagsVariable)
{
    // A variable that is set but blank still wins: it gives no flags, and the arguments are not
    // looked at.
    if (flagsVariableSet)
        return splitFlags(flagsVariable);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // Everything after the marker is taken, switches or not; hasSwitch() sorts them out.
        if (arguments.at(i).compare(u"--webEngineArgs"_s, Qt::CaseInsensitive) == 0)
            return arguments.mid(i + 1);
    }
    return {};
}

bool hasSwitch(const QStringList &flags, QStringView name)
{
    for (const QString &flag : flags) {
        if (flag == u"--"_s)
            break; // what follows is not a switch
        QStringView view(flag);
        if (view.startsWith(u"--"))
            view = view.mid(2);
        else if (view.startsWith(u'-'))
            view = view.mid(1);
        else
            continue;
        // The "=" must follow the name directly, so a longer switch that merely begins with the
        // name does not match: "no-sandbox=1" counts for "no-sandbox", "no-sandbox-x" does not.
        if (view == name || (view.startsWith(name) && view.mid(name.size()).startsWith(u'=')))
            return true;
    }
    return false;
}

Problem check(const Facts &facts)
{
    // The engine's own rules, as it applies them before it would start a page.
    const bool sandboxOff = facts.sandboxVariable || hasSwitch(facts.flags, u"no-sandbox");
    // A single process starts no sandbox, and so does not mind root.
    if (!sandboxOff && facts.privileged && !hasSwitch(facts.flags, u"single-process")) {
        return {
            QCoreApplication::translate("PreviewEngineCheck", "以 root 身份运行时无法启动预览："),
            QCoreApplication::translate(
                "PreviewEngineCheck",
                "浏览器引擎的沙盒不能在 root 身份下运行，引擎会连同 Pagewick 一起退出。"
                "请以普通用户身份运行 Pagewick 来预览；“在浏览器中打开”仍可使用。"
                "（若确需以 root 身份预览，可在启动前设置环境变量 "
                "QTWEBENGINE_DISABLE_SANDBOX=1，这会关闭预览的沙盒。）")};
    }
    // Reached by ordinary users, and by root with single-process; the sandbox is still on here in
    // both cases.
    if (!sandboxOff && hasSwitch(facts.flags, u"no-zygote")) {
        return {Headline,
                QCoreApplication::translate(
                    "PreviewEngineCheck",
                    "浏览器引擎的参数 --no-zygote 只能与 --no-sandbox 一起使用，否则引擎会"
                    "连同 Pagewick 一起退出。请检查环境变量 QTWEBENGINE_CHROMIUM_FLAGS。")};
    }
    if (facts.helper.isEmpty()) {
        return {Headline, QCoreApplication::translate(
                              "PreviewEngineCheck",
                              "找不到浏览器引擎的辅助程序 QtWebEngineProcess（查找位置：%1）。"
                              "请重新安装 Qt WebEngine。")
                              .arg(listed(facts.helperSearched))};
    }
    // firstExisting() accepts whatever exists, a folder or a file without execute permission
    // included, so the kind and the permission are tested here.
    const QFileInfo helper(facts.helper);
    if (!helper.isFile() || !helper.isExecutable()) {
        return {Headline, QCoreApplication::translate(
                              "PreviewEngineCheck",
                              "浏览器引擎的辅助程序 %1 无法运行。请重新安装 Qt WebEngine。")
                              .arg(QDir::toNativeSeparators(facts.helper))};
    }
    if (facts.resources.isEmpty()) {
        return {Headline,
                QCoreApplication::translate(
                    "PreviewEngineCheck",
                    "找不到浏览器引擎的资源文件 qtwebengine_resources.pak（查找位置：%1）。"
                    "请重新安装 Qt WebEngine。")
                    .arg(listed(facts.resourcesSearched))};
    }
    return {};
}

Facts currentFacts()
{
    Facts facts;
    facts.privileged = privilegedIds();
    facts.sandboxVariable = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    facts.flags = engineFlags(QCoreApplication::arguments(),
                              qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"),
                              qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"));

    // Where the engine looks, in its order: a variable, when set, is the only place.
    const QString program = QCoreApplication::applicationDirPath();
    // Unlike the flags variable, a path variable that is set but empty counts as not set, and the
    // usual places are searched.
    const QString helperVariable = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    facts.helperSearched =
        !helperVariable.isEmpty()
            ? QStringList{helperVariable}
            : QStringList{QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) +
                              u"/QtWebEngineProcess"_s,
                          QLibraryInfo::path(QLibraryInfo::BinariesPath) + u"/QtWebEngineProcess"_s,
                          program + u"/QtWebEngineProcess"_s};
    facts.helper = firstExisting(facts.helperSearched);

    const QString resourcesVariable = qEnvironmentVariable("QTWEBENGINE_RESOURCES_PATH");
    const QString data = QLibraryInfo::path(QLibraryInfo::DataPath);
    facts.resourcesSearched =
        !resourcesVariable.isEmpty()
            ? QStringList{resourcesVariable}
            : QStringList{data + u"/resources"_s, data, program,
                          QDir::homePath() + u"/."_s + QCoreApplication::applicationName()};
    // The folder is kept, not the file, but only a folder that really holds the .pak counts. When
    // none does, facts.resources stays empty and check() names the folders searched.
    for (const QString &folder : std::as_const(facts.resourcesSearched)) {
        if (QFileInfo::exists(folder + u"/qtwebengine_resources.pak"_s)) {
            facts.resources = folder;
            break;
        }
    }
    return facts;
}

} // namespace PreviewEngineCheck
