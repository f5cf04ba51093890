// 工具 ▸ 转换站点编码... driven through its buttons: the folder from the picker, the dry run's
// table, nothing written before 转换, the result, and the open document told of the change.
#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "DialogDriving.h"
#include "dialogs/SiteConversionDialog.h"
#include "document/DocumentController.h"
#include "ScriptedUiServices.h"
#include "TestKit.h"
#include "toolkit/SourceEditor.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using DialogDriving::click;
using DialogDriving::part;
using TestKit::readFile;

namespace {

const QString indexPage = u"<%@ CodePage=936 %>\r\n<meta charset=\"gb2312\">\r\n<p>首页</p>\r\n"_s;

// A site of three files: two that convert, one in a subfolder, and one that has to be skipped. The
// site lies one level below the temporary folder, so that whatever is created beside it can be
// seen and is removed with it.
struct Site
{
    // The order of the members matters: folder is built from dir, and index from folder.
    QTemporaryDir dir;
    QString folder = dir.filePath(u"site"_s);
    QString index = folder + u"/index.asp"_s;
    // The byte 0x80 starts no two-byte GBK character, so this file does not convert without loss.
    // The dry run must give a reason for it, and the bytes must come out unchanged.
    QByteArray lossy = TestKit::gbk(u"<p>旧"_s) + "\x80</p>";

    Site()
    {
        QDir().mkpath(folder + u"/css"_s);
        TestKit::writeFile(index, TestKit::gbk(indexPage));
        TestKit::writeFile(folder + u"/css/site.css"_s, TestKit::gbk(u"/* 样式 */\r\n"_s));
        TestKit::writeFile(folder + u"/old.htm"_s, lossy);
    }
};

// Reads one column from top to bottom. Each cell of it needs an item, since the table returns null
// for a cell without one.
QStringList rowTexts(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, column)->text();
    return texts;
}

} // namespace

class SiteConversionDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void dryRunThenConvert();
    void openChangesAreLeftAlone();
    void otherEncodingsAreFiltered();

private:
    SiteConversionDialog *open(MainWindow &window);
};

// Triggers the menu item and returns the dialog found in the window, or null if the item is absent
// or in the wrong place. Null is used because QVERIFY cannot leave a function that returns a
// value; callers verify the pointer. The dialog must not block, or trigger() would not return to
// the search.
SiteConversionDialog *SiteConversionDialogTest::open(MainWindow &window)
{
    QAction *item = TestKit::menuItem(window, {u"工具"_s, u"转换站点编码..."_s});
    if (!item)
        return nullptr;
    // Behind the added tools, after a separator.
    const QList<QAction *> tools = TestKit::menuItem(window, {u"工具"_s})->menu()->actions();
    // The first test also covers an index of -1 and keeps the lookup of the item before it within
    // the list.
    if (tools.indexOf(item) < 1 || !tools.at(tools.indexOf(item) - 1)->isSeparator())
        return nullptr;
    item->trigger();
    return window.findChild<SiteConversionDialog *>();
}

void SiteConversionDialogTest::dryRunThenConvert()
{
    Site site;
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QVERIFY(window.openAtStart(site.index));
    SiteConversionDialog *dialog = open(window);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());

    // Focus in the first field; the fields read as their labels.
    auto *folderEdit = part<QLineEdit>(dialog, u"folderEdit"_s);
    QCOMPARE(dialog->focusWidget(), folderEdit);
    QCOMPARE(TestKit::heard(folderEdit), u"站点文件夹："_s);
    // A combo box is read with the label that names it (its own name is its text here).
    QAccessibleInterface *combo =
        QAccessible::queryAccessibleInterface(part<QComboBox>(dialog, u"targetCombo"_s));
    const auto labels = combo->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.constFirst().first->text(QAccessible::Name), u"目标编码："_s);
    QCOMPARE(part<QComboBox>(dialog, u"targetCombo"_s)->currentText(), u"UTF-8"_s);
    QVERIFY(part<QCheckBox>(dialog, u"declarationsCheck"_s)->isChecked());
    QVERIFY(!part<QCheckBox>(dialog, u"bomCheck"_s)->isChecked());
    QVERIFY(!part<QPushButton>(dialog, u"convertButton"_s)->isEnabled());

    // The folder from the picker.
    folderEdit->clear();
    ui.folderAnswers << site.folder;
    click(dialog, u"browseButton"_s);
    QCOMPARE(ui.folderRequests.size(), 1);
    QCOMPARE(folderEdit->text(), QDir::toNativeSeparators(site.folder));

    click(dialog, u"planButton"_s);
    // The plan arrives later, so the event loop has to run until it is there.
    QTRY_VERIFY(dialog->plan().has_value());
    auto *table = part<QTableWidget>(dialog, u"planTable"_s);
    // Rows are sorted by relative path; the row numbers below rely on it, with 1 for index.asp and
    // 2 for old.htm.
    QCOMPARE(rowTexts(table, 0), (QStringList{u"css/site.css"_s, u"index.asp"_s, u"old.htm"_s}));
    QCOMPARE(table->item(1, 1)->text(), u"GBK → UTF-8"_s);
    QCOMPARE(table->item(1, 2)->text(),
             u"第 1 行：<%@ CodePage=65001 %>；第 2 行：<meta charset=\"utf-8\">"_s);
    // Column 3 holds the reason why a file is skipped.
    QVERIFY(!table->item(2, 3)->text().isEmpty());
    QVERIFY(part<QLabel>(dialog, u"summaryLabel"_s)->text().contains(u"将转换 2 个，跳过 1 个"_s));
    // A dry run writes nothing.
    QCOMPARE(readFile(site.index), TestKit::gbk(indexPage));
    // Backups go beside the site, so a single folder here means that no backup was begun either.
    QCOMPARE(QDir(site.dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{u"site"_s});

    auto *convert = part<QPushButton>(dialog, u"convertButton"_s);
    QVERIFY(convert->isEnabled());
    click(convert);
    QTRY_VERIFY(dialog->result().has_value());
    const SiteConversion::Result &result = *dialog->result();
    QCOMPARE(result.converted, (QStringList{u"css/site.css"_s, u"index.asp"_s}));
    QVERIFY(QFileInfo(result.backupFolder).isDir());
    QCOMPARE(QFileInfo(result.backupFolder).dir().path(), site.dir.path());
    // The backup keeps the original bytes under the path the file has within the site.
    QCOMPARE(readFile(result.backupFolder + u"/index.asp"_s), TestKit::gbk(indexPage));
    QCOMPARE(readFile(site.folder + u"/old.htm"_s), site.lossy);
    const QString shown = part<QPlainTextEdit>(dialog, u"resultView"_s)->toPlainText();
    QVERIFY2(shown.contains(QDir::toNativeSeparators(result.backupFolder)), qPrintable(shown));
    QVERIFY2(shown.contains(u"old.htm"_s), qPrintable(shown));
    // A finished plan cannot be run a second time.
    QVERIFY(!convert->isEnabled());

    // The open page was unmodified: it now shows what is on disk.
    QCOMPARE(window.document()->encoding(), TextEncoding::Utf8);
    QVERIFY(TestKit::wholeText(window.editor()).startsWith(u"<%@ CodePage=65001 %>"_s));
    QVERIFY(!window.document()->isModified());

    click(dialog, u"closeButton"_s);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(ui.unexpected, 0);
}

void SiteConversionDialogTest::openChangesAreLeftAlone()
{
    Site site;
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    QVERIFY(window.openAtStart(site.index));
    // Makes the page modified before the dry run, which has to notice it.
    window.editor()->insertSnippet(u"<!-- 改 -->"_s);
    QVERIFY(window.document()->isModified());
    SiteConversionDialog *dialog = open(window);
    QVERIFY(dialog);
    // No folder is picked here: the dialog already has the one of the open page.
    click(dialog, u"planButton"_s);
    QTRY_VERIFY(dialog->plan().has_value());
    auto *table = part<QTableWidget>(dialog, u"planTable"_s);
    QVERIFY2(table->item(1, 3)->text().contains(u"未保存的修改"_s),
             qPrintable(table->item(1, 3)->text()));

    // Another setting: the dry run no longer holds.
    part<QCheckBox>(dialog, u"bomCheck"_s)->click();
    QVERIFY(!part<QPushButton>(dialog, u"convertButton"_s)->isEnabled());
    // The old rows go along with the plan, so none can be taken for the new setting.
    QCOMPARE(table->rowCount(), 0);
    click(dialog, u"planButton"_s);
    QTRY_VERIFY(dialog->plan().has_value());
    // Shows that this is the new plan, as the wait above would also accept an old one.
    QCOMPARE(dialog->plan()->options.byteOrderMark, true);
    click(dialog, u"convertButton"_s);
    QTRY_VERIFY(dialog->result().has_value());
    // index.asp is left out for its unsaved text and old.htm for its bytes, which leaves the style
    // sheet.
    QCOMPARE(dialog->result()->converted, QStringList{u"css/site.css"_s});
    QCOMPARE(readFile(site.index), TestKit::gbk(indexPage));
    // The three bytes in front are the UTF-8 byte order mark that the check box asked for.
    QCOMPARE(readFile(site.folder + u"/css/site.css"_s),
             "\xEF\xBB\xBF" + u"/* 样式 */\r\n"_s.toUtf8());
    // The edit is still in the editor.
    QVERIFY(TestKit::wholeText(window.editor()).contains(u"<!-- 改 -->"_s));
    QVERIFY(window.document()->isModified());
    QCOMPARE(ui.unexpected, 0);
}

void SiteConversionDialogTest::otherEncodingsAreFiltered()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    SiteConversionDialog *dialog = open(window);
    QVERIFY(dialog);
    auto *combo = part<QComboBox>(dialog, u"targetCombo"_s);
    auto *list = part<QListWidget>(dialog, u"otherList"_s);
    QVERIFY(!list->isVisible());
    // The last entry is no encoding but opens the filter and the full list.
    combo->setCurrentIndex(combo->count() - 1);
    QCOMPARE(combo->currentText(), u"其他..."_s);
    QVERIFY(list->isVisible());
    DialogDriving::typeInto(part<QLineEdit>(dialog, u"otherFilterEdit"_s), u"koi8"_s);
    QStringList visible;
    // The filter hides rows and removes none, so row numbers keep addressing the whole list.
    for (int row = 0; row < list->count(); ++row) {
        if (!list->item(row)->isHidden())
            visible << list->item(row)->text();
    }
    // Needed before the loop, which would pass without testing anything if the filter had hidden
    // every row.
    QVERIFY2(visible.contains(u"KOI8-R"_s), qPrintable(visible.join(u',')));
    for (const QString &name : std::as_const(visible))
        QVERIFY2(name.contains(u"koi8"_s, Qt::CaseInsensitive), qPrintable(name));
    // Nothing chosen yet: nothing to run; a mark only for UTF-8.
    QVERIFY(!part<QPushButton>(dialog, u"planButton"_s)->isEnabled());
    // An exact match, so that a longer name containing KOI8-R is not chosen instead.
    list->setCurrentRow(list->row(list->findItems(u"KOI8-R"_s, Qt::MatchExactly).constFirst()));
    QVERIFY(part<QPushButton>(dialog, u"planButton"_s)->isEnabled());
    QVERIFY(!part<QCheckBox>(dialog, u"bomCheck"_s)->isEnabled());
    // No UTF-16 and nothing that is not ASCII underneath: a site's markup must stay readable.
    for (int row = 0; row < list->count(); ++row)
        QVERIFY(TextEncoding::forLabel(list->item(row)->text())->isAsciiCompatible());
    // Stops one short of the end, because the last entry is not an encoding.
    for (int row = 0; row + 1 < combo->count(); ++row)
        QVERIFY(!combo->itemText(row).startsWith(u"UTF-16"_s));
}

QTEST_MAIN(SiteConversionDialogTest)
#include "tst_site_conversion.moc"
