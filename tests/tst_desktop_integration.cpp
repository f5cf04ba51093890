#include "app/ExtraWindows.h"
#include "document/HelpManual.h"
#include "ScriptedUiServices.h"
#include "toolkit/Pictures.h"

#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct Launch
{
    QString program;
    QStringList arguments;
};

QString sourcePath(const QString &relative)
{
    return QDir(QStringLiteral(PAGEWICK_SOURCE_DIR)).filePath(relative);
}

// The keys of a desktop entry's main group, read line by line: values hold ';' lists.
QHash<QString, QString> desktopEntry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QHash<QString, QString> keys;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == u"[Desktop Entry]"_s;
        } else if (inMainGroup && line.contains(u'=') && !line.startsWith(u'#')) {
            const qsizetype equals = line.indexOf(u'=');
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
        }
    }
    return keys;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

// How the program meets the desktop: the files a file manager hands over, the manual of an
// installed copy, the desktop entry and the icon.
class DesktopIntegrationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void extraFilesOpenInWindowsOfTheirOwn_data();
    void extraFilesOpenInWindowsOfTheirOwn();
    void windowsThatCannotStartAreNamedInOneMessage();
    void detachedStartReportsAMissingProgram();
    void installedProgramFindsItsManual();
    void desktopEntryOpensPagesAndNamesTheWindowIcon();
};

void DesktopIntegrationTest::initTestCase()
{
    loadPictures(); // the window icon
    QStandardPaths::setTestModeEnabled(true);
}

void DesktopIntegrationTest::extraFilesOpenInWindowsOfTheirOwn_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("sharedOptions");

    QTest::newRow("none") << QStringList{} << QStringList{};
    QTest::newRow("one") << QStringList{u"b.html"_s} << QStringList{};
    QTest::newRow("several, relative and absolute")
        << QStringList{u"b.asp"_s, u"sub/c.css"_s, QDir::rootPath() + u"srv/www/d.html"_s}
        << QStringList{};
    // Names a file manager may well pass: they must stay names, never become options.
    QTest::newRow("names like options and with blanks")
        << QStringList{u"--version"_s, u"-h"_s, u"页面 一.html"_s} << QStringList{};
    QTest::newRow("shared options come first")
        << QStringList{u"e.html"_s} << QStringList{u"--option"_s, u"value"_s};
}

void DesktopIntegrationTest::extraFilesOpenInWindowsOfTheirOwn()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, sharedOptions);

    QList<Launch> launches;
    ScriptedUiServices ui;
    ExtraWindows::open(paths, &ui, nullptr, sharedOptions,
                       [&launches](const QString &program, const QStringList &arguments) {
                           launches.append({program, arguments});
                           return true;
                       });

    QCOMPARE(launches.size(), paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        QCOMPARE(launches[i].program, QCoreApplication::applicationFilePath());
        const QStringList expected =
            sharedOptions + QStringList{u"--"_s, QDir::current().absoluteFilePath(paths[i])};
        QCOMPARE(launches[i].arguments, expected);
    }
    QVERIFY(ui.errors.isEmpty());
}

void DesktopIntegrationTest::windowsThatCannotStartAreNamedInOneMessage()
{
    const QStringList paths{u"a.html"_s, u"b.html"_s, u"c.html"_s};
    QStringList started;
    ScriptedUiServices ui;
    ExtraWindows::open(paths, &ui, nullptr, {},
                       [&started](const QString &, const QStringList &arguments) {
                           started << arguments.constLast();
                           return !arguments.constLast().endsWith(u"b.html"_s);
                       });

    // A failure stops none of the others.
    QCOMPARE(started.size(), 3);
    QCOMPARE(ui.errors.size(), 1);
    const QString message = ui.errors.constFirst();
    QVERIFY2(
        message.contains(QDir::toNativeSeparators(QDir::current().absoluteFilePath(u"b.html"_s))),
        qPrintable(message));
    QVERIFY(!message.contains(u"a.html"_s));
    QVERIFY(!message.contains(u"c.html"_s));
}

void DesktopIntegrationTest::detachedStartReportsAMissingProgram()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(!ExtraWindows::startDetached(dir.filePath(u"no-such-program"_s), {}));
}

void DesktopIntegrationTest::installedProgramFindsItsManual()
{
    // A prefix laid out as the install rules lay it out.
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QDir root(prefix.path());
    const QString programDir = root.filePath(QStringLiteral(PAGEWICK_INSTALL_BINDIR));
    const QString dataDir =
        root.filePath(QStringLiteral(PAGEWICK_INSTALL_DATADIR) + u"/pagewick"_s);
    QVERIFY(QDir().mkpath(programDir));
    QVERIFY(QDir().mkpath(dataDir));
    QFile manual(QDir(dataDir).filePath(QString::fromLatin1(HelpManual::FileName)));
    QVERIFY(manual.open(QIODevice::WriteOnly));
    manual.write("<html></html>");
    manual.close();

    const QStringList directories = HelpManual::searchDirectories(programDir);
    QCOMPARE(directories.value(0), programDir);
    QCOMPARE(HelpManual::locate(directories), QDir::cleanPath(manual.fileName()));

    // A manual beside the program (a build tree) wins over the installed one.
    QFile beside(QDir(programDir).filePath(QString::fromLatin1(HelpManual::FileName)));
    QVERIFY(beside.open(QIODevice::WriteOnly));
    beside.close();
    QCOMPARE(HelpManual::locate(directories), QDir::cleanPath(beside.fileName()));
}

void DesktopIntegrationTest::desktopEntryOpensPagesAndNamesTheWindowIcon()
{
    const QString entryPath = sourcePath(u"resources/desktop/pagewick.desktop"_s);
    QVERIFY(QFileInfo::exists(entryPath));
    const QHash<QString, QString> entry = desktopEntry(entryPath);
    // The file manager hands over every selected file; the program spreads them over windows.
    QCOMPARE(entry.value(u"Exec"_s), u"pagewick %F"_s);
    const QStringList mimeTypes = entry.value(u"MimeType"_s).split(u';', Qt::SkipEmptyParts);
    for (const QString &type :
         {u"text/html"_s, u"application/xhtml+xml"_s, u"text/css"_s, u"application/x-asp"_s})
        QVERIFY2(mimeTypes.contains(type), qPrintable(type));

    // The desktop's icon is installed from the very file the window shows.
    const QString iconName = entry.value(u"Icon"_s);
    QCOMPARE(iconName, u"pagewick"_s);
    const QByteArray installedIcon =
        contents(sourcePath(u"resources/icons/"_s + iconName + u".svg"_s));
    QVERIFY(!installedIcon.isEmpty());
    QCOMPARE(contents(u":/icons/pagewick.svg"_s), installedIcon);
    const QPixmap large = QIcon(u":/icons/pagewick.svg"_s).pixmap(256, 256);
    QVERIFY(!large.isNull());
    QCOMPARE(large.size(), QSize(256, 256));
}

QTEST_MAIN(DesktopIntegrationTest)
#include "tst_desktop_integration.moc"
