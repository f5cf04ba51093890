/*
 * Checks the two help commands: finding and opening the manual, and the about box. The manual
 * tests lay out directories in temporary folders, call HelpManual directly or through the window's
 * command, and then read from ScriptedUiServices which files were passed to the desktop and which
 * errors were reported. The data directories are redirected once, before the first test, so that
 * the search does not depend on what the machine has installed. The about test opens the dialog by
 * its command, inspects its widgets by object name and closes it with its button.
 */
#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "dialogs/AboutDialog.h"
#include "document/HelpManual.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Returns void because a failing QVERIFY expands to a plain return. The file is closed when QFile
// goes out of scope, so the manual is complete on disk once this returns.
void writeManual(const QString &directory)
{
    QVERIFY(QDir().mkpath(directory));
    QFile file(QDir(directory).filePath(u"help.html"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
}

// Only builds the path and does not look whether the file exists, so it also serves for manuals
// that should be missing. The file name has to stay the same as in writeManual().
QString manualIn(const QString &directory)
{
    return QDir(directory).filePath(u"help.html"_s);
}

} // namespace

class HelpAboutTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void helpOpensTheFirstManualFound();
    void missingManualIsReportedWithThePathsTried();
    void failedDesktopOpenIsReported();
    void helpCommandLooksBesideTheProgramFirst();
    void aboutShowsItsTextsAndClosesOnOk();

private:
    QTemporaryDir m_dataDir; // stands in for the system's data directories
};

// Must run before anything asks for the search directories. Test mode diverts the user's own data
// location and XDG_DATA_DIRS replaces the system's, so a manual really installed there is not
// found.
void HelpAboutTest::initTestCase()
{
    QVERIFY(m_dataDir.isValid());
    QStandardPaths::setTestModeEnabled(true);
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dataDir.path()));
}

void HelpAboutTest::helpOpensTheFirstManualFound()
{
    QTemporaryDir root;
    const QString empty = root.filePath(u"empty"_s);
    const QString first = root.filePath(u"first"_s);
    const QString second = root.filePath(u"second"_s);
    QVERIFY(QDir().mkpath(empty));
    writeManual(first);
    writeManual(second);

    ScriptedUiServices ui;
    // The first directory exists but holds no manual and must be passed over without an error; the
    // third has one that must not be opened.
    HelpManual::show(&ui, nullptr, {empty, first, second});
    HelpManual::show(&ui, nullptr, {empty, first, second}); // asked twice, opened twice
    QCOMPARE(ui.desktopOpened, QStringList({manualIn(first), manualIn(first)}));
    QVERIFY(ui.errors.isEmpty());
}

void HelpAboutTest::missingManualIsReportedWithThePathsTried()
{
    QTemporaryDir root;
    const QString a = root.filePath(u"a"_s);
    const QString b = root.filePath(u"b"_s);
    QVERIFY(QDir().mkpath(a));
    // b does not exist at all

    ScriptedUiServices ui;
    HelpManual::show(&ui, nullptr, {a, b});
    QVERIFY(ui.desktopOpened.isEmpty());
    // One message for the whole search, not one for each directory. It names both paths, whether
    // the directory is empty or absent.
    QCOMPARE(ui.errors.size(), 1);
    QVERIFY2(ui.errors.constFirst().contains(QDir::toNativeSeparators(manualIn(a))),
             qPrintable(ui.errors.constFirst()));
    QVERIFY(ui.errors.constFirst().contains(QDir::toNativeSeparators(manualIn(b))));
}

void HelpAboutTest::failedDesktopOpenIsReported()
{
    QTemporaryDir root;
    writeManual(root.path());
    ScriptedUiServices ui;
    // Makes the scripted desktop refuse. The attempt is still recorded in desktopOpened, so the
    // test can tell a refused open from one never tried.
    ui.desktopOpens = false;
    HelpManual::show(&ui, nullptr, {root.path()});
    QCOMPARE(ui.desktopOpened, QStringList{manualIn(root.path())});
    QCOMPARE(ui.errors.size(), 1);
    QVERIFY(ui.errors.constFirst().contains(QDir::toNativeSeparators(manualIn(root.path()))));
}

void HelpAboutTest::helpCommandLooksBesideTheProgramFirst()
{
    const QStringList directories = HelpManual::searchDirectories();
    // value(0) yields an empty string for an empty list, so that case fails the comparison instead
    // of asserting inside Qt.
    QCOMPARE(directories.value(0), QCoreApplication::applicationDirPath());
    QVERIFY(directories.contains(QDir(m_dataDir.path()).filePath(u"pagewick"_s)));

    ScriptedUiServices ui;
    MainWindow window(&ui);
    const QString id = QString::fromLatin1(ActionId::ShowHelp);
    // No manual next to the test program and none installed.
    QVERIFY(window.commands().run(id));
    // run() returned true although no manual was found: its result says nothing about that, and
    // the error list does.
    QCOMPARE(ui.errors.size(), 1);
    QVERIFY(ui.errors.constFirst().contains(
        QDir::toNativeSeparators(manualIn(QCoreApplication::applicationDirPath()))));

    // An installed copy in the data directory.
    const QString installed = QDir(m_dataDir.path()).filePath(u"pagewick"_s);
    // Written only after the failed lookup, so the same window has to search again on the next
    // run. The copy stays in m_dataDir, which the whole class shares; a test added later that
    // expects no installed manual has to remove it first.
    writeManual(installed);
    QVERIFY(window.commands().run(id));
    QCOMPARE(ui.desktopOpened, QStringList{manualIn(installed)});
    // Still the one error from the first run, so the successful second run added none.
    QCOMPARE(ui.errors.size(), 1);
}

void HelpAboutTest::aboutShowsItsTextsAndClosesOnOk()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The dialog is modal, yet the command has to return while it is open, since the search for it
    // below comes afterwards. A nested event loop here would leave the test waiting for a click.
    QVERIFY(window.commands().run(QString::fromLatin1(ActionId::AboutDialog)));

    // Becomes null by itself when the dialog is destroyed, which the last check relies on.
    QPointer<AboutDialog> dialog;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *about = qobject_cast<AboutDialog *>(widget); about && about->isVisible())
            dialog = about;
    }
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), u"关于..."_s);
    QVERIFY(dialog->isModal());

    // Pairs of object name and full text. The names are part of what is tested: renaming a label
    // in the dialog breaks the lookup.
    const QList<std::pair<QString, QString>> labels = {
        {u"productLabel"_s, u"软件名称： Pagewick"_s},
        {u"versionLabel"_s, u"软件版本：1.0"_s},
        {u"authorLabel"_s, u"软件设计： Pagewick 开发组"_s},
        {u"featuresLabel"_s,
         u"Pagewick可以建立普通网页和ASP网页。内容设有html标签，asp等标签，还有css编辑，vb,java等常用插件的直接调用和自己设计，而且还可以把自己找到的网页特效收集在本软件，方便调用，让你在网页编辑时得心应手。"_s},
        {u"thanksLabel"_s,
         u"当然，软件也还存在许多不足，这里期待着你的提出和建议，以便本软件能更好的帮助你工作，最后感谢你使用本软件！"_s},
    };
    for (const auto &[name, text] : labels) {
        auto *label = dialog->findChild<QLabel *>(name);
        QVERIFY2(label, qPrintable(name));
        QCOMPARE(label->text(), text);
    }
    auto *group = dialog->findChild<QGroupBox *>(u"featuresGroup"_s);
    QVERIFY(group);
    QCOMPARE(group->title(), u"功能介绍："_s);
    for (const char *name : {"featuresLabel", "thanksLabel"}) {
        // Searched from the group, not the dialog, so a label placed outside the group is not
        // found.
        auto *label = group->findChild<QLabel *>(QString::fromLatin1(name));
        QVERIFY(label);
        QVERIFY(label->wordWrap());
        // The whole wrapped text fits in the dialog's fixed size.
        QVERIFY2(label->height() >= label->heightForWidth(label->width()), name);
        // A label's geometry is relative to its parent, so this comparison presumes that the
        // labels are direct children of the group.
        QVERIFY(label->geometry().bottom() < group->contentsRect().bottom());
    }
    const auto buttons = dialog->findChildren<QPushButton *>();
    // Stops the test when the count differs, so the constFirst() calls below have an element to
    // return.
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.constFirst()->objectName(), u"okButton"_s);
    QCOMPARE(buttons.constFirst()->text(), u"确定"_s);
    TestKit::screenshot(dialog, u"about"_s);

    buttons.constFirst()->click();
    TestKit::settle();
    // Closing has to destroy the dialog; one that was merely hidden would leave the pointer set.
    QVERIFY(!dialog);
}

QTEST_MAIN(HelpAboutTest)
#include "tst_help_about.moc"
