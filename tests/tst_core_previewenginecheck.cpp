// The preview's engine ends the whole process over a few things it needs; the check finds
// them first, the engine's own way.
#include "core/PreviewEngineCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Two table-driven tests share the folder m_dir: one feeds engineFlags() with arguments and a
// variable, the other gives check() a set of facts filled in by hand. Both functions take their
// input as parameters, so a refusal meant for root can be tested from an ordinary account.
class PreviewEngineCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsTheEngineFlags_data();
    void readsTheEngineFlags();
    void refusesWhatEndsTheEngine_data();
    void refusesWhatEndsTheEngine();

private:
    QTemporaryDir m_dir;
    QString m_helper;
};

// Qt Test runs this once before the data functions, so both files exist when the rows name them.
// The helper is left empty: the "user" row expects no complaint about it, so its contents must not
// matter to the check.
void PreviewEngineCheckTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_helper = m_dir.filePath(u"QtWebEngineProcess"_s);
    QFile helper(m_helper);
    QVERIFY(helper.open(QIODevice::WriteOnly));
    helper.close();
    // The execute bit sets this file apart from "plain" below, which is created without it and has
    // to be refused as a helper.
    QVERIFY(helper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QFile plain(m_dir.filePath(u"plain"_s));
    QVERIFY(plain.open(QIODevice::WriteOnly));
}

// variableSet is a column of its own because a null string alone could not tell an unset variable
// from an empty one, and the two give different flags.
void PreviewEngineCheckTest::readsTheEngineFlags_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("variableSet");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QStringList>("flags");
    const QString program = u"pagewick"_s;
    QTest::newRow("none") << QStringList{program, u"page.asp"_s} << false << QString()
                          << QStringList();
    // The marker itself and what stands before it are left out: of four arguments, one flag
    // remains.
    QTest::newRow("after --webEngineArgs")
        << QStringList{program, u"page.asp"_s, u"--webEngineArgs"_s, u"--no-sandbox"_s} << false
        << QString() << QStringList{u"--no-sandbox"_s};
    // The leading blank and the double one make no empty flags. The quotes are removed while the
    // blank between them stays, so three flags come out.
    QTest::newRow("variable, split at blanks, quotes kept together")
        << QStringList{program} << true << u" --a  --lang=\"zh CN\" --b"_s
        << QStringList{u"--a"_s, u"--lang=zh CN"_s, u"--b"_s};
    // The variable, even empty, wins over the program's arguments.
    QTest::newRow("variable set but empty")
        << QStringList{program, u"--webEngineArgs"_s, u"--no-sandbox"_s} << true << QString()
        << QStringList();
}

void PreviewEngineCheckTest::readsTheEngineFlags()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, variableSet);
    QFETCH(QString, variable);
    QFETCH(QStringList, flags);
    QCOMPARE(PreviewEngineCheck::engineFlags(arguments, variableSet, variable), flags);
}

void PreviewEngineCheckTest::refusesWhatEndsTheEngine_data()
{
    QTest::addColumn<bool>("privileged");
    QTest::addColumn<bool>("sandboxVariable");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QString>("helper");
    QTest::addColumn<bool>("resources");
    QTest::addColumn<QString>("expected"); // headline + start of the reason; empty: may start

    // Headline and start of the reason for root with the sandbox on. The three rows that use it
    // are those where neither the variable nor a flag lifts the refusal.
    const QString root =
        u"以 root 身份运行时无法启动预览：浏览器引擎的沙盒不能在 root 身份下运行"_s;
    const QString helper = m_dir.filePath(u"QtWebEngineProcess"_s);
    QTest::newRow("user") << false << false << QStringList() << helper << true << QString();
    QTest::newRow("root") << true << false << QStringList() << helper << true << root;
    QTest::newRow("root, sandbox variable")
        << true << true << QStringList() << helper << true << QString();
    QTest::newRow("root, --no-sandbox")
        << true << false << QStringList{u"--no-sandbox"_s} << helper << true << QString();
    // A single dash and a value are accepted too: the switch is known by its name, without the
    // "=1".
    QTest::newRow("root, -no-sandbox=1")
        << true << false << QStringList{u"-no-sandbox=1"_s} << helper << true << QString();
    QTest::newRow("root, --no-sandboxing is another switch")
        << true << false << QStringList{u"--no-sandboxing"_s} << helper << true << root;
    // A bare -- ends the switches, so what follows is a plain argument and root is still refused.
    QTest::newRow("root, --no-sandbox after --")
        << true << false << QStringList{u"--"_s, u"--no-sandbox"_s} << helper << true << root;
    QTest::newRow("root, one process")
        << true << false << QStringList{u"--single-process"_s} << helper << true << QString();
    // The account is an ordinary one here; the flag is refused because the sandbox is still on.
    // The next row turns it off through the variable and may start.
    QTest::newRow("--no-zygote with the sandbox")
        << false << false << QStringList{u"--no-zygote"_s} << helper << true
        << u"无法启动预览：浏览器引擎的参数 --no-zygote 只能与 --no-sandbox 一起使用"_s;
    QTest::newRow("--no-zygote without the sandbox")
        << false << true << QStringList{u"--no-zygote"_s} << helper << true << QString();
    // An empty helper path means none was found. The reason then lists the places searched, /a and
    // /b as set in the test below.
    QTest::newRow("no helper")
        << false << false << QStringList() << QString() << true
        << u"无法启动预览：找不到浏览器引擎的辅助程序 QtWebEngineProcess（查找位置：/a；/b）"_s;
    QTest::newRow("helper not a program")
        << false << false << QStringList() << m_dir.filePath(u"plain"_s) << true
        << u"无法启动预览：浏览器引擎的辅助程序 %1 无法运行"_s.arg(m_dir.filePath(u"plain"_s));
    QTest::newRow("no resources")
        << false << false << QStringList() << helper << false
        << u"无法启动预览：找不到浏览器引擎的资源文件 qtwebengine_resources.pak（查找位置：/r）"_s;
}

void PreviewEngineCheckTest::refusesWhatEndsTheEngine()
{
    QFETCH(bool, privileged);
    QFETCH(bool, sandboxVariable);
    QFETCH(QStringList, flags);
    QFETCH(QString, helper);
    QFETCH(bool, resources);
    QFETCH(QString, expected);
    PreviewEngineCheck::Facts facts;
    facts.privileged = privileged;
    facts.sandboxVariable = sandboxVariable;
    facts.flags = flags;
    facts.helper = helper;
    facts.helperSearched = {u"/a"_s, u"/b"_s};
    // An empty path means not found, as with the helper, and the message then names /r from
    // resourcesSearched.
    facts.resources = resources ? u"/r"_s : QString();
    facts.resourcesSearched = {u"/r"_s};
    const PreviewEngineCheck::Problem problem = PreviewEngineCheck::check(facts);
    if (expected.isEmpty()) {
        QVERIFY2(problem.isEmpty(), qPrintable(problem.headline + problem.reason));
    } else {
        // Only the start is compared, so a reason may go on after the text in its row. On failure
        // the full text is printed.
        QVERIFY2((problem.headline + problem.reason).startsWith(expected),
                 qPrintable(problem.headline + problem.reason));
        // Compares the end and not the whole headline, because the root case puts words in front
        // of this phrase.
        QVERIFY(problem.headline.endsWith(u"无法启动预览："_s));
    }
}

QTEST_GUILESS_MAIN(PreviewEngineCheckTest)
#include "tst_core_previewenginecheck.moc"
