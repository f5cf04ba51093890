/*
 * Checks that settings survive being saved and reloaded, and that the main window and the
 * recent-files menu follow them. Tests that check persistence write an ini file in a temporary
 * folder, let the first Settings object go, and read the values back through a second one on the
 * same path. Tests of the window hand it a Settings object and a ScriptedUiServices, whose queued
 * answers stand in for dialogs and whose recorded errors, questions and requests are checked
 * afterwards. The helpers at the top rebuild the recent menu before reading it, because its
 * actions are taken without opening it.
 */
#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "document/Document.h"
#include "document/DocumentController.h"
#include "document/RecentFilesMenu.h"
#include "ScriptedUiServices.h"
#include "toolkit/Settings.h"
#include "toolkit/SourceEditor.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// QVERIFY and QCOMPARE return from the function they stand in, so this helper has to return void.
// The file is closed when the function ends, so a reader opened afterwards sees all the bytes.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Found by object name, at any depth below the menu bar. The result is null if no menu carries
// that name, and the callers below use it unchecked.
QMenu *recentMenu(MainWindow &window)
{
    return window.menuBar()->findChild<QMenu *>(QString::fromLatin1(ActionId::RecentFilesMenu));
}

// The recent menu's captions as it shows them when opened.
QStringList recentCaptions(MainWindow &window)
{
    // Nothing pops the menu up here, so the rebuild is asked for directly. Without it the captions
    // could date from before the latest open or save.
    window.recentFiles()->rebuild();
    QStringList captions;
    for (const QAction *action : recentMenu(window)->actions())
        captions << (action->isSeparator() ? u"-"_s : action->text());
    return captions;
}

// The index counts every entry of the menu, not only files. With ten files, 0 to 9 are files, 10
// is the separator and 11 clears the list. An index past the end gives a null pointer.
QAction *recentAction(MainWindow &window, int index)
{
    window.recentFiles()->rebuild();
    return recentMenu(window)->actions().value(index);
}

} // namespace

class PreferencesTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test. It points the writable standard locations at test folders,
    // so anything that finds its place through QStandardPaths keeps away from the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void settingsRoundTrip();
    void badSettingsFilesGiveDefaults_data();
    void badSettingsFilesGiveDefaults();
    void windowRemembersFontColourAndPlace();
    void recentFilesNewestFirstAndCapped();
    void recentFileOpensInATab();
    void missingRecentFileIsReportedAndRemoved();
    void recentMenuSitsBeforeExit();
    void lastFolderStartsTheFileDialogs();
};

void PreferencesTest::settingsRoundTrip()
{
    QTemporaryDir dir;
    // Neither folder exists yet, so saving has to create both of them before it can write the
    // file.
    const QString path = dir.filePath(u"nested/folder/Pagewick.ini"_s);
    // Neighbouring flags differ on purpose of the check: two adjacent ones swapped between saving
    // and loading would make the formats unequal.
    CharFormat format{u"宋体"_s, 14, true, false, true, false, QColor(0x12, 0x34, 0x56)};
    {
        // The inner scope ends the first object's life before the second is made, so the values
        // compared below cannot come from the first object's own members.
        Settings settings(path);
        // The spy has to be connected before the first setter runs, as it only records signals
        // sent after that.
        QSignalSpy changed(&settings, &Settings::changed);
        settings.setEditorFormat(format);
        settings.setBackgroundColour(QColor(0xfa, 0xeb, 0xd7));
        settings.setWindowPlacement(QRect(10, 20, 800, 600), true);
        settings.setLastFolder(u"/home/用户/网页"_s);
        settings.setRecentFiles({u"/a/一.html"_s});
        settings.setFindHistory({u"<font"_s, u"中文"_s});
        settings.setReplaceHistory({u"$1"_s});
        settings.setFindSwitch(u"regex"_s, true);
        QVERIFY(!changed.isEmpty());
        QVERIFY(settings.sync());
    }
    QVERIFY(QFile::exists(path));
    Settings settings(path);
    QCOMPARE(settings.editorFormat(), format);
    QCOMPARE(settings.backgroundColour(), QColor(0xfa, 0xeb, 0xd7));
    QCOMPARE(settings.windowRect(), QRect(10, 20, 800, 600));
    QVERIFY(settings.windowMaximised());
    QCOMPARE(settings.lastFolder(), u"/home/用户/网页"_s);
    QCOMPARE(settings.recentFiles(), QStringList{u"/a/一.html"_s});
    QCOMPARE(settings.findHistory(), (QStringList{u"<font"_s, u"中文"_s}));
    QCOMPARE(settings.replaceHistory(), QStringList{u"$1"_s});
    QVERIFY(settings.findSwitch(u"regex"_s));
    // A switch that was never stored reads as off.
    QVERIFY(!settings.findSwitch(u"wholeWord"_s));
}

void PreferencesTest::badSettingsFilesGiveDefaults_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string at once and leave this row the same as the empty one.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[[[\x01\x02=\n\x80\x81", 12);
    // The keys are there but their values are no use: a size that is no number, a colour name that
    // does not exist, a rectangle with two numbers where four are needed. The doubled backslashes
    // put single ones into the file.
    QTest::newRow("wrong types") << QByteArray(
        "[editor]\nfontName=\nfontSize=huge\nbackground=notacolour\n"
        "textColour=#12\n[window]\nrect=1, 2\nmaximised=perhaps\n"
        "[find]\nhistory=@Variant(\\0\\0\\0\\x7f\\0\\0)\n");
    // This one parses as a proper rectangle, 5 wide and 999999 high, so it is the size and not the
    // syntax that must be refused.
    QTest::newRow("absurd window") << QByteArray("[window]\nrect=0, 0, 5, 999999\n");
}

// Runs once for each row above. Loading must never fail outright: the optional values come back
// unset, the flag off and the history empty, and the window then falls back to its own defaults,
// such as a white background.
void PreferencesTest::badSettingsFilesGiveDefaults()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Pagewick.ini"_s);
    writeFile(path, content);
    Settings settings(path);
    QVERIFY(!settings.editorFormat());
    QVERIFY(!settings.backgroundColour());
    QVERIFY(!settings.windowRect());
    QVERIFY(!settings.windowMaximised());
    QVERIFY(settings.findHistory().isEmpty());
    // The program starts on it, and new values can be kept.
    ScriptedUiServices ui;
    MainWindow window(&ui, &settings);
    QCOMPARE(window.editor()->backgroundColour(), QColor(Qt::white));
    settings.setLastFolder(u"/tmp"_s);
    QVERIFY(settings.sync());
    // A fresh object on the same path shows that the new value was kept despite the bad start.
    QCOMPARE(Settings(path).lastFolder(), u"/tmp"_s);
    // What could not be read is put aside, not thrown away.
    if (QFile::exists(path + u".bad"_s)) {
        // The copy exists only for some contents, hence the condition. Where it does exist, it
        // must match the original byte for byte, although the settings file itself has been
        // written anew since.
        QFile aside(path + u".bad"_s);
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), content);
    }
}

// The first window changes things and closes, the second is built from what was saved, and a third
// gets a place that no screen covers.
void PreferencesTest::windowRemembersFontColourAndPlace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Pagewick.ini"_s);
    const CharFormat format{u"Noto Sans Mono CJK SC"_s, 13, false, true, false, false,
                            QColor(0x20, 0x40, 0x60)};
    {
        Settings settings(path);
        ScriptedUiServices ui;
        // The window is given pointers to the two objects above it. Declared last, it is destroyed
        // first, while both are still alive.
        MainWindow window(&ui, &settings);
        window.show();
        // The answer must be queued before the command runs, since the font is asked for while the
        // command is running.
        ui.fontAnswers.enqueue(format);
        window.commands().run(QString::fromLatin1(ActionId::ChooseFont));
        window.editor()->setBackgroundColour(QColor(0x33, 0x33, 0x33));
        window.setGeometry(QRect(120, 90, 640, 480));
        ui.yesNoCancelAnswers.enqueue(UiServices::Answer::No);
        // close() returns false when the window refuses, so this also shows that the queued No was
        // enough to let it go.
        QVERIFY(window.close());
    }
    Settings settings(path);
    QCOMPARE(settings.backgroundColour(), QColor(0x33, 0x33, 0x33));
    QCOMPARE(settings.editorFormat()->pointSize, 13);
    QVERIFY(settings.editorFormat()->italic);
    QCOMPARE(settings.editorFormat()->colour, QColor(0x20, 0x40, 0x60));
    // Only the size is compared, as a window system may put the window at another position than
    // the one asked for.
    QCOMPARE(settings.windowRect()->size(), QSize(640, 480));

    ScriptedUiServices ui;
    MainWindow window(&ui, &settings);
    QCOMPARE(window.editor()->backgroundColour(), QColor(0x33, 0x33, 0x33));
    QCOMPARE(window.editor()->charFormat().pointSize, 13);
    QVERIFY(window.editor()->charFormat().italic);
    QCOMPARE(window.geometry().size(), QSize(640, 480));

    // A place on a screen that is gone comes back onto the screen there is.
    settings.setWindowPlacement(QRect(50000, 50000, 640, 480), false);
    // The window must lie wholly inside the available area, not merely touch it.
    MainWindow moved(&ui, &settings);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(screen.contains(moved.geometry()));
}

void PreferencesTest::recentFilesNewestFirstAndCapped()
{
    QTemporaryDir dir;
    ScriptedUiServices ui;
    Settings settings(dir.filePath(u"Pagewick.ini"_s));
    MainWindow window(&ui, &settings);
    // With no files the menu still has three entries: a placeholder, a separator and the command
    // that clears the list.
    QCOMPARE(recentCaptions(window), (QStringList{u"（无）"_s, u"-"_s, u"清除列表"_s}));
    QStringList paths;
    // Twelve files are two more than the list holds. Opened in the order 0 to 11, they leave pages
    // 11 down to 2, and pages 1 and 0 drop off.
    for (int i = 0; i < 12; ++i) {
        paths << dir.filePath(u"page%1.html"_s.arg(i));
        writeFile(paths.constLast(), "<p>" + QByteArray::number(i) + "</p>");
        QVERIFY(window.openAtStart(paths.constLast()));
    }
    // Saving counts too, and moves the file to the top.
    QVERIFY(window.document()->saveToFile(paths.at(5)));
    // Page 5 was already listed, so saving to it moves it instead of adding a second entry. The
    // order is now 5, 11, 10, 9, 8, 7, 6, 4, 3, 2, which puts page 2 in tenth place.
    QStringList captions = recentCaptions(window);
    QCOMPARE(captions.size(), 10 + 2);
    QCOMPARE(captions.at(0), u"1  page5.html"_s);
    QCOMPARE(captions.at(1), u"2  page11.html"_s);
    QCOMPARE(captions.at(9), u"10  page2.html"_s);
    QCOMPARE(captions.constLast(), u"清除列表"_s);
    QCOMPARE(recentAction(window, 0)->toolTip(), QDir::toNativeSeparators(paths.at(5)));
    QCOMPARE(settings.recentFiles().size(), 10);

    // Choosing one opens it.
    recentAction(window, 3)->trigger();
    // Index 3 of that order is page 9.
    QCOMPARE(window.document()->filePath(), paths.at(9));
    QCOMPARE(window.editor()->utf8Text().toByteArray(), QByteArray("<p>9</p>"));
    QCOMPARE(recentCaptions(window).constFirst(), u"1  page9.html"_s);

    recentAction(window, 11)->trigger(); // 清除列表
    QCOMPARE(recentCaptions(window), (QStringList{u"（无）"_s, u"-"_s, u"清除列表"_s}));
    QVERIFY(settings.recentFiles().isEmpty());
}

// A recent file must not replace a page with unsaved typing. It gets a tab of its own, and a file
// that is already open is brought to the front.
void PreferencesTest::recentFileOpensInATab()
{
    QTemporaryDir dir;
    ScriptedUiServices ui;
    Settings settings;
    const QString path = dir.filePath(u"a.html"_s);
    writeFile(path, "<p>a</p>");
    // The list is filled before the window is made, so the window starts with it.
    settings.setRecentFiles({path});
    MainWindow window(&ui, &settings);
    window.editor()->insertSnippet(u"typed"_s); // the start-up page is now changed
    recentAction(window, 0)->trigger();
    // The typed page stays as it is, beside the file: nothing to ask.
    QVERIFY(ui.questions.isEmpty());
    QCOMPARE(window.documentCount(), 2);
    QCOMPARE(window.document()->filePath(), path);
    // The first tab must still be the typed page: changed, and without a file path.
    QVERIFY(window.documentAt(0)->controller()->isModified());
    QVERIFY(window.documentAt(0)->controller()->filePath().isEmpty());
    // Chosen again, it is shown, not opened twice.
    window.tabBar()->setCurrentIndex(0);
    recentAction(window, 0)->trigger();
    QCOMPARE(window.documentCount(), 2);
    QCOMPARE(window.document()->filePath(), path);
    QCOMPARE(ui.unexpected, 0);
}

void PreferencesTest::missingRecentFileIsReportedAndRemoved()
{
    QTemporaryDir dir;
    ScriptedUiServices ui;
    Settings settings;
    const QString kept = dir.filePath(u"kept.html"_s);
    // Only the name is made, the file is never written. It stands first in the list, so index 0 is
    // the one that fails.
    const QString gone = dir.filePath(u"gone.html"_s);
    writeFile(kept, "k");
    settings.setRecentFiles({gone, kept});
    MainWindow window(&ui, &settings);
    recentAction(window, 0)->trigger();
    QCOMPARE(ui.errors.size(), 1);
    QVERIFY(ui.errors.constFirst().contains(QDir::toNativeSeparators(gone)));
    QVERIFY(ui.questions.isEmpty()); // nothing to open, nothing to ask
    // The failed entry is gone from the stored list as well as from the menu, where the other file
    // moves up to number 1.
    QCOMPARE(settings.recentFiles(), QStringList{kept});
    QCOMPARE(recentCaptions(window).constFirst(), u"1  kept.html"_s);
}

// The whole File menu is compared, so adding, removing or moving any item there means changing
// this list too.
void PreferencesTest::recentMenuSitsBeforeExit()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    QMenu *file = window.menuBar()->actions().constFirst()->menu();
    QStringList captions;
    for (const QAction *action : file->actions())
        captions << (action->isSeparator() ? u"-"_s : action->text());
    // The tab and encoding commands follow the described items, behind a separator.
    QCOMPARE(captions,
             (QStringList{u"新建"_s, u"打开"_s, u"-"_s, u"保存"_s, u"另存为..."_s, u"-"_s,
                          u"最近打开的文件"_s, u"-"_s, u"退出"_s, u"-"_s, u"新建标签页"_s,
                          u"在新标签页中打开..."_s, u"关闭标签页"_s, u"关闭其他标签页"_s,
                          u"全部保存"_s, u"-"_s, u"以其他编码重新打开"_s, u"转换编码..."_s}));
    // QMenu hides the tooltips of its actions unless told otherwise, and the tooltip is where a
    // recent file's full path is shown.
    QVERIFY(recentMenu(window)->toolTipsVisible());
}

void PreferencesTest::lastFolderStartsTheFileDialogs()
{
    QTemporaryDir dir;
    ScriptedUiServices ui;
    Settings settings;
    settings.setLastFolder(dir.path());
    MainWindow window(&ui, &settings);
    ui.yesNoCancelAnswers.enqueue(UiServices::Answer::No);
    // An empty answer means the file dialog was cancelled. The request is recorded all the same,
    // and its starting folder is what counts here.
    ui.openFileAnswers.enqueue(std::nullopt);
    window.document()->openDocument();
    QCOMPARE(ui.openRequests.constFirst().initialPath, dir.path());
    // Opening elsewhere moves the remembered folder.
    QTemporaryDir other;
    const QString path = other.filePath(u"b.html"_s);
    writeFile(path, "b");
    QVERIFY(window.openAtStart(path));
    // The folder is remembered, not the file: opening b.html stores the path of the folder around
    // it.
    QCOMPARE(settings.lastFolder(), QFileInfo(path).absolutePath());
}

// The class is declared in a .cpp file, so its moc output has to be included below, after the
// declaration.
QTEST_MAIN(PreferencesTest)
#include "tst_preferences.moc"
