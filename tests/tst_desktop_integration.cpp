#include "document/HelpManual.h"
#include "toolkit/Pictures.h"

#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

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

// How the program meets the desktop: the manual of an installed copy, the desktop entry and
// the icon.
class DesktopIntegrationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installedProgramFindsItsManual();
    void desktopEntryOpensPagesAndNamesTheWindowIcon();
};

void DesktopIntegrationTest::initTestCase()
{
    loadPictures(); // the window icon
    QStandardPaths::setTestModeEnabled(true);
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
