/*
 * Drives the markup dialogs of the main window as a user would, by menu item, toolbar button or
 * command, types into fields found by object name, and then compares the editor's text, selection,
 * caret and undo state. Two flows are covered: inserting new markup, and reading an existing tag
 * back through 编辑标签 to change it in place. Each test builds its own ScriptedUiServices, whose
 * queues answer the file pickers, and then a MainWindow that is handed its address. The table of
 * confirmInsertsAndCloses feeds both flows, so a row added there must also survive being read
 * back.
 */
#include "app/DialogCatalogue.h"
#include "app/MainWindow.h"
#include "core/ActionIds.h"
#include "core/DialogInputs.h"
#include "core/TagEdit.h"
#include "DialogDriving.h"
#include "dialogs/SnippetDialog.h"
#include "document/DocumentController.h"
#include "document/StatusBar.h"
#include "ScriptedUiServices.h"
#include "snippets/SnippetToolbar.h"
#include "toolkit/SourceEditor.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

using namespace DialogDriving;
using TestKit::menuItem;

using Fields = QList<std::pair<QString, QString>>; // objectName, text typed into it

namespace {

// The sixteen dialogs that insert markup.
const char *const snippetDialogIds[] = {
    ActionId::HyperlinkDialog,       ActionId::EmailLinkDialog,
    ActionId::AnchorDialog,          ActionId::ImageDialog,
    ActionId::FlashDialog,           ActionId::VideoDialog,
    ActionId::BackgroundSoundDialog, ActionId::FormDialog,
    ActionId::ButtonDialog,          ActionId::LabelDialog,
    ActionId::TableCaptionDialog,    ActionId::StylesheetLinkDialog,
    ActionId::TextFieldDialog,       ActionId::DropDownDialog,
    ActionId::ScriptDialog,          ActionId::DateDialog};

// The ids are plain C strings, while the commands, the menu lookups and the test columns work with
// QString. The conversion takes each byte as one Latin-1 character, so an id has to be spelled
// within that range to match on lookup.
QString id(const char *actionId)
{
    return QString::fromLatin1(actionId);
}

// 编辑标签 with the caret where it stands: the one dialog it opened, else null.
QDialog *reEdit(MainWindow &window)
{
    // The caller places the caret first, since its position decides which tag is found. Null is an
    // expected result in reEditNeedsATagAndAWritableText; the tests that go on to use the dialog
    // verify the pointer before touching it.
    return openDialog(window, id(ActionId::EditTag));
}

// The 确定 of the page in front (the text field dialog has one on each page).
QPushButton *shownOkButton(const QDialog *dialog)
{
    // isVisible is false for a button on a tab page that is not in front, and that tells buttons
    // of the same name apart; findChild would return a match by name whether it is shown or not.
    // The dialog must therefore be on screen when this is called, otherwise the result is null.
    for (QPushButton *button : dialog->findChildren<QPushButton *>(u"okButton"_s)) {
        if (button->isVisible())
            return button;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot named like a test with _data
// behind it is not a test itself: it fills the table first, and the test then runs once for each
// row, fetching the columns by name. Renaming one half of a pair, or a column in one half, breaks
// the link at run time, not at compile time.
class SnippetDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void openers_data();
    void openers();
    void controls_data();
    void controls();
    void confirmInsertsAndCloses_data();
    void confirmInsertsAndCloses();
    void flashConfirmInsertsSevenPieces();
    void cancelAndFrameCloseInsertNothing_data();
    void cancelAndFrameCloseInsertNothing();
    void tabRunsThroughTheFieldsToTheButtons_data();
    void tabRunsThroughTheFieldsToTheButtons();
    void snippetReplacesTheSelection();
    void reopenedDialogShowsItsDefaults_data();
    void reopenedDialogShowsItsDefaults();
    void schemeButtonsReplaceTheUrl_data();
    void schemeButtonsReplaceTheUrl();
    void browse_data();
    void browse();
    void imageBrowseLeavesTheDocumentFileName();
    void reEditLeavesAnUntouchedTagAsItIs_data();
    void reEditLeavesAnUntouchedTagAsItIs();
    void reEditChangesOnlyTheEditedField_data();
    void reEditChangesOnlyTheEditedField();
    void reEditNeedsATagAndAWritableText();
    void reEditOfATextChangedMeanwhileReplacesNothing();
    void everyTagKindHasOneDialog();
};

void SnippetDialogsTest::openers_data()
{
    // Every way to a dialog: its menu items, its toolbar buttons ("page/tooltip") and its
    // command. Each opens the same dialog, fresh, modal and of its design size.
    QTest::addColumn<QStringList>("menuPaths");
    // The number before the slash is the toolbar page, the rest is the tooltip. "4/背景音乐" thus
    // means the button with the tooltip 背景音乐 on page 4. Tooltips serve as the key, so changing one
    // in the toolbar means changing it here as well.
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("actionId");
    QTest::addColumn<QString>("dialogName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("size");

    // An empty list of menu paths or buttons is valid and skips that loop in openers(). The e-mail
    // row has no menu path and the table caption row no button, yet both are still opened through
    // their command.
    auto row = [](const char *name, QStringList menuPaths, QStringList buttons, const char *action,
                  const QString &dialogName, const QString &title, QSize size) {
        QTest::newRow(name) << menuPaths << buttons << id(action) << dialogName << title << size;
    };
    namespace A = ActionId;
    row("hyperlink", {u"插入/超级链接..."_s}, {u"0/超连接"_s}, A::HyperlinkDialog,
        u"HyperlinkDialog"_s, u"超连接"_s, {380, 250});
    row("e-mail", {}, {u"0/E-mail"_s}, A::EmailLinkDialog, u"EmailLinkDialog"_s, u"E-mail连接"_s,
        {380, 161});
    row("anchor", {}, {u"0/命名标记"_s}, A::AnchorDialog, u"AnchorDialog"_s, u"命名标记"_s,
        {380, 107});
    row("image", {u"插入/图片..."_s}, {u"0/图片"_s}, A::ImageDialog, u"ImageDialog"_s,
        u"图片设置"_s, {380, 230});
    row("flash", {u"插入/多媒体/flash"_s}, {u"0/flash元素"_s, u"4/flash"_s}, A::FlashDialog,
        u"FlashDialog"_s, u"flash元素"_s, {382, 118});
    row("video", {u"插入/多媒体/wmp"_s}, {u"4/mp"_s}, A::VideoDialog, u"VideoDialog"_s,
        u"插入的mp媒体"_s, {380, 202});
    row("background sound", {u"插入/多媒体/背景音乐"_s}, {u"4/背景音乐"_s},
        A::BackgroundSoundDialog, u"BackgroundSoundDialog"_s, u"背景音乐"_s, {380, 208});
    row("form", {u"插入/表单/表单"_s}, {u"2/表域"_s}, A::FormDialog, u"FormDialog"_s, u"表域"_s,
        {380, 171});
    row("button", {u"插入/表单/按键"_s}, {u"2/按钮"_s}, A::ButtonDialog, u"ButtonDialog"_s,
        u"按钮"_s, {380, 188});
    row("label", {u"插入/表单/分组框"_s}, {u"2/分组框"_s}, A::LabelDialog, u"LabelDialog"_s,
        u"标签"_s, {344, 134});
    row("table caption", {u"插入/表格/标题"_s}, {}, A::TableCaptionDialog, u"TableCaptionDialog"_s,
        u"标题"_s, {380, 141});
    row("stylesheet link", {u"插入/加入以有的css"_s}, {}, A::StylesheetLinkDialog,
        u"StylesheetLinkDialog"_s, u"加入已有的css"_s, {380, 120});
    row("text field", {u"插入/表单/文本框"_s}, {u"2/文本框"_s}, A::TextFieldDialog,
        u"TextFieldDialog"_s, u"文本框"_s, {326, 261});
    row("drop-down", {u"插入/表单/下拉式列表"_s}, {u"2/下拉框"_s}, A::DropDownDialog,
        u"DropDownDialog"_s, u"下拉框"_s, {380, 326});
    // Three menu items lead to one and the same dialog here. Their paths are tried one after the
    // other within the single row, and the window must be free of dialogs again before the next
    // one is triggered.
    row("script",
        {u"插入/脚本对象/插入脚本"_s, u"插入/脚本对象/插入JavaScript"_s,
         u"插入/脚本对象/插入VBScript"_s},
        {u"0/脚本"_s}, A::ScriptDialog, u"ScriptDialog"_s, u"脚本设置"_s, {380, 316});
    row("date", {u"插入/日期标签"_s}, {u"0/日期"_s}, A::DateDialog, u"DateDialog"_s, u"日期"_s,
        {297, 244});
}

void SnippetDialogsTest::openers()
{
    QFETCH(QStringList, menuPaths);
    QFETCH(QStringList, buttons);
    QFETCH(QString, actionId);
    QFETCH(QString, dialogName);
    QFETCH(QString, title);
    QFETCH(QSize, size);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();

    // Shared by the three ways of opening. It expects exactly one dialog on screen, compares it
    // with the row, then cancels it and verifies that none is left, which the next way depends on.
    // The way is passed along so that a failed count names the menu path, button or command that
    // caused it.
    const auto check = [&](const QString &way) {
        const QList<QDialog *> shown = shownDialogs(&window);
        QVERIFY2(shown.size() == 1, qPrintable(way));
        QDialog *dialog = shown.constFirst();
        QCOMPARE(dialog->objectName(), dialogName);
        QCOMPARE(dialog->windowTitle(), title);
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->size(), size);
        // Minimum and maximum equal to the current size mean that the user cannot resize the
        // dialog. For the hyperlink row all three must be 380 by 250.
        QCOMPARE(dialog->minimumSize(), size);
        QCOMPARE(dialog->maximumSize(), size);
        // With this attribute Qt deletes the dialog once it has closed. Each opening therefore
        // needs a new object, and a plain pointer to the old one must not be used after the cancel
        // click.
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
        click(dialog, u"cancelButton"_s);
        QVERIFY2(shownDialogs(&window).isEmpty(), qPrintable(way));
    };

    for (const QString &path : menuPaths) {
        // Each slash goes one menu level deeper: "插入/多媒体/flash" becomes three captions, followed
        // from the menu bar down to the item.
        QAction *item = menuItem(window, path.split(u'/'));
        QVERIFY2(item, qPrintable(path));
        // Ties the item found by its captions to the action id. Without this, an item that opens
        // the right dialog but is not registered under the id would pass, although code that looks
        // up the id's items would miss it.
        QVERIFY(window.menuActions(actionId).contains(item));
        item->trigger();
        check(path);
    }
    for (const QString &button : buttons) {
        // "0/超连接" gives page 0 and the tooltip 超连接. The second section call has no end index, so a
        // tooltip that itself holds a slash would stay whole.
        const int page = button.section(u'/', 0, 0).toInt();
        const QString tooltip = button.section(u'/', 1);
        QToolButton *found = nullptr;
        for (QToolButton *candidate : window.snippetToolbar()->buttons(page)) {
            if (candidate->toolTip() == tooltip)
                found = candidate;
        }
        QVERIFY2(found, qPrintable(button));
        // The button's page is brought to the front before the click, because a real mouse event
        // is sent to the widget and a button on a page behind would not be on screen to receive
        // it.
        window.snippetToolbar()->setCurrentIndex(page);
        QTest::mouseClick(found, Qt::LeftButton);
        check(button);
    }
    // The third way goes straight to the command table and runs for every row, including those
    // with an empty menu or button list.
    window.commands().run(actionId);
    check(actionId);
}

void SnippetDialogsTest::controls_data()
{
    QTest::addColumn<QString>("actionId");
    QTest::addColumn<QStringList>("frames"); // group boxes without caption
    // Each pair is a field's object name and the caption expected beside it, unlike the other
    // tables, where the second half is text to type or to find in the field. The captions are
    // compared character by character, so full-width colons and inner blanks count.
    QTest::addColumn<Fields>("labels");      // field and the caption of its buddy label

    QTest::newRow("hyperlink") << id(ActionId::HyperlinkDialog)
                               << QStringList{u"urlFrame"_s, u"attributesFrame"_s}
                               << Fields{{u"urlEdit"_s, u"URL："_s},
                                         {u"titleEdit"_s, u"标题："_s},
                                         {u"targetCombo"_s, u"目标："_s}};
    QTest::newRow("e-mail") << id(ActionId::EmailLinkDialog) << QStringList{u"emailFrame"_s}
                            << Fields{{u"textEdit"_s, u"文本："_s},
                                      {u"emailEdit"_s, u"E-mail："_s}};
    QTest::newRow("anchor") << id(ActionId::AnchorDialog) << QStringList{u"anchorFrame"_s}
                            << Fields{{u"anchorNameEdit"_s, u"标记："_s}};
    QTest::newRow("image") << id(ActionId::ImageDialog) << QStringList{u"imageFrame"_s}
                           << Fields{{u"pathEdit"_s, u"图片位置："_s},
                                     {u"widthEdit"_s, u"宽度："_s},
                                     {u"heightEdit"_s, u"高度："_s},
                                     {u"alignCombo"_s, u"文本环绕："_s},
                                     {u"borderEdit"_s, u"边框："_s},
                                     {u"altEdit"_s, u"ALT："_s},
                                     {u"mapNameEdit"_s, u"地图名称："_s}};
    QTest::newRow("flash") << id(ActionId::FlashDialog) << QStringList{}
                           << Fields{{u"pathEdit"_s, u"flash:"_s}};
    QTest::newRow("video") << id(ActionId::VideoDialog) << QStringList{u"videoFrame"_s}
                           << Fields{{u"pathEdit"_s, u"视频文件路径："_s},
                                     {u"heightEdit"_s, u"高度："_s},
                                     {u"widthEdit"_s, u"宽度："_s}};
    QTest::newRow("background sound")
        << id(ActionId::BackgroundSoundDialog) << QStringList{u"soundFrame"_s}
        << Fields{{u"pathEdit"_s, u"媒体路径："_s}, {u"loopCountEdit"_s, u"播放次数："_s}};
    // The caption 发  送  到： has two blanks between its characters, and the comparison does not fold
    // them into one.
    QTest::newRow("form") << id(ActionId::FormDialog) << QStringList{u"formFrame"_s}
                          << Fields{{u"methodCombo"_s, u"发送到方法："_s},
                                    {u"actionEdit"_s, u"发  送  到："_s}};
    QTest::newRow("button") << id(ActionId::ButtonDialog) << QStringList{u"buttonFrame"_s}
                            << Fields{{u"buttonTypeCombo"_s, u"类型："_s},
                                      {u"buttonNameEdit"_s, u"名称："_s},
                                      {u"buttonValueEdit"_s, u"初始值："_s}};
    QTest::newRow("label") << id(ActionId::LabelDialog) << QStringList{u"labelFrame"_s}
                           << Fields{{u"labelTextEdit"_s, u"标签："_s}};
    QTest::newRow("table caption")
        << id(ActionId::TableCaptionDialog) << QStringList{u"captionFrame"_s}
        << Fields{{u"captionTextEdit"_s, u"标题："_s}};
    QTest::newRow("stylesheet link")
        << id(ActionId::StylesheetLinkDialog) << QStringList{u"stylesheetFrame"_s}
        << Fields{{u"pathEdit"_s, u"css:"_s}};
}

void SnippetDialogsTest::controls()
{
    QFETCH(QString, actionId);
    QFETCH(QStringList, frames);
    // The alias Fields is needed here: the comma inside the pair type would otherwise be taken by
    // the preprocessor as a separator between the macro's arguments.
    QFETCH(Fields, labels);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    QDialog *dialog = openDialog(window, actionId);
    QVERIFY(dialog);

    QCOMPARE(dialog->findChild<QPushButton *>(u"okButton"_s)->text(), u"确定"_s);
    QCOMPARE(dialog->findChild<QPushButton *>(u"cancelButton"_s)->text(), u"取消"_s);
    for (const QString &frameName : frames) {
        auto *frame = dialog->findChild<QGroupBox *>(frameName);
        QVERIFY2(frame, qPrintable(frameName));
        QVERIFY(frame->title().isEmpty());
    }
    // Fetched once for the dialog, then searched for each field. The match runs from label to
    // field through the buddy, the link that also lets a label's mnemonic reach its field, so a
    // label merely standing next to the field does not count.
    const QList<QLabel *> allLabels = dialog->findChildren<QLabel *>();
    for (const auto &[fieldName, caption] : labels) {
        QWidget *field = dialog->findChild<QWidget *>(fieldName);
        QVERIFY2(field, qPrintable(fieldName));
        QVERIFY2(field->isVisible(), qPrintable(fieldName));
        const auto label = std::find_if(allLabels.begin(), allLabels.end(),
                                        [field](QLabel *l) { return l->buddy() == field; });
        QVERIFY2(label != allLabels.end(), qPrintable(fieldName));
        QCOMPARE((*label)->text(), caption);
        // The accessible name has to repeat the caption exactly, so that a screen reader announces
        // the same words the label shows. A changed caption must be changed in both places.
        QCOMPARE(field->accessibleName(), caption);
        // Plain fields must start empty. Combo boxes are left out because some start with an
        // entry, such as "_top" for the link target; reopenedDialogShowsItsDefaults checks their
        // first state.
        if (!qobject_cast<QComboBox *>(field))
            QCOMPARE(textOf(dialog, fieldName), QString());
    }
    // Every path field has its browse button, captioned "...".
    if (dialog->findChild<QLineEdit *>(u"pathEdit"_s) ||
        actionId == id(ActionId::HyperlinkDialog) || actionId == id(ActionId::FormDialog)) {
        auto *browse = dialog->findChild<QPushButton *>(u"browseButton"_s);
        QVERIFY(browse);
        QCOMPARE(browse->text(), u"..."_s);
    }
    if (actionId == id(ActionId::BackgroundSoundDialog)) {
        QCOMPARE(dialog->findChild<QLabel *>(u"hintLabel"_s)->text(), u"提示："_s);
        QCOMPARE(dialog->findChild<QLabel *>(u"loopHintLabel"_s)->text(), u"循环播放请输入 -1"_s);
    }
    dialog->close();
}

void SnippetDialogsTest::confirmInsertsAndCloses_data()
{
    // The columns are also read by reEditLeavesAnUntouchedTagAsItIs, whose table calls this
    // function first. There the same pairs mean what the fields show after reading the tag back,
    // so a typed text must be one the dialog can recover from the inserted markup.
    QTest::addColumn<QString>("actionId");
    QTest::addColumn<Fields>("typed");
    QTest::addColumn<QString>("inserted");

    // With nothing typed the fields' defaults are written: empty values and the first target,
    // "_top". The blank behind </a> belongs to the snippet, here and in the two rows below.
    QTest::newRow("hyperlink untouched") << id(ActionId::HyperlinkDialog) << Fields{}
                                         << u"<a href=\"\" title=\"\" target=\"_top\"></a> "_s;
    // The typed text goes into the markup unchanged: quotes, ampersand and angle brackets are not
    // turned into entities. The target "contentFrame" is not in the list, which shows that free
    // text in the combo is taken too.
    QTest::newRow("hyperlink typed")
        << id(ActionId::HyperlinkDialog)
        << Fields{{u"urlEdit"_s, u"http://a.cn/?q=\"x\"&y"_s},
                  {u"titleEdit"_s, u"<首页>"_s},
                  {u"targetCombo"_s, u"contentFrame"_s}}
        << u"<a href=\"http://a.cn/?q=\"x\"&y\" title=\"<首页>\" target=\"contentFrame\"></a> "_s;
    QTest::newRow("hyperlink target erased")
        << id(ActionId::HyperlinkDialog) << Fields{{u"targetCombo"_s, u""_s}}
        << u"<a href=\"\" title=\"\" target=\"\"></a> "_s;
    QTest::newRow("e-mail empty") << id(ActionId::EmailLinkDialog) << Fields{}
                                  << u"<a href=\"mailto:?subject=\"></a>"_s;
    // The text field feeds the subject, not the link's content: 问候 ends up behind "?subject=" and
    // the element itself stays empty.
    QTest::newRow("e-mail address after mailto")
        << id(ActionId::EmailLinkDialog)
        << Fields{{u"textEdit"_s, u"问候"_s}, {u"emailEdit"_s, u"li@example.cn"_s}}
        << u"<a href=\"mailto:li@example.cn?subject=问候\"></a>"_s;
    QTest::newRow("anchor empty") << id(ActionId::AnchorDialog) << Fields{}
                                  << u"<a name=\"\"></a>"_s;
    // The blanks around 第1节 are kept, so the name is not trimmed on its way into the tag.
    QTest::newRow("anchor") << id(ActionId::AnchorDialog)
                            << Fields{{u"anchorNameEdit"_s, u" 第1节 "_s}}
                            << u"<a name=\" 第1节 \"></a>"_s;
    // The map name is written without quotes in two places, behind "usemap=#" and behind "<map
    // name=". Left empty, both stay in the snippet as bare names, and the map block is inserted
    // all the same.
    QTest::newRow("image empty")
        << id(ActionId::ImageDialog) << Fields{}
        << u"<img src=\"\" width=\"\" height=\"\" align=\"\" border=\"\" alt=\"\" usemap=#>\r\n"
           u"<map name=>\r\n<area shape=\"rect\" coords=\"0,0,16,16\" href=\"#\">\r\n</map>"_s;
    QTest::newRow("image typed")
        << id(ActionId::ImageDialog)
        << Fields{{u"pathEdit"_s, u"img/a.png"_s}, {u"widthEdit"_s, u"16"_s},
                  {u"heightEdit"_s, u"32"_s},      {u"alignCombo"_s, u"Baseline"_s},
                  {u"borderEdit"_s, u"0"_s},       {u"altEdit"_s, u"图\"标"_s},
                  {u"mapNameEdit"_s, u"nav"_s}}
        << u"<img src=\"img/a.png\" width=\"16\" height=\"32\" align=\"Baseline\" border=\"0\" "
           u"alt=\"图\"标\" usemap=#nav>\r\n<map name=nav>\r\n"
           u"<area shape=\"rect\" coords=\"0,0,16,16\" href=\"#\">\r\n</map>"_s;
    QTest::newRow("video") << id(ActionId::VideoDialog)
                           << Fields{{u"widthEdit"_s, u"320"_s},
                                     {u"heightEdit"_s, u"240"_s},
                                     {u"pathEdit"_s, u"/home/a/片.wmv"_s}}
                           << u"<embed src=\"/home/a/片.wmv\" width=320 height=240></embed>"_s;
    QTest::newRow("video empty") << id(ActionId::VideoDialog) << Fields{}
                                 << u"<embed src=\"\" width= height=></embed>"_s;
    QTest::newRow("background sound")
        << id(ActionId::BackgroundSoundDialog)
        << Fields{{u"pathEdit"_s, u"bg.mid"_s}, {u"loopCountEdit"_s, u"-1"_s}}
        << u"<bgsound src=\"bg.mid\" loop=-1>"_s;
    QTest::newRow("background sound empty count")
        << id(ActionId::BackgroundSoundDialog) << Fields{{u"pathEdit"_s, u"bg.mid"_s}}
        << u"<bgsound src=\"bg.mid\" loop=>"_s;
    QTest::newRow("form untouched") << id(ActionId::FormDialog) << Fields{}
                                    << u"<Form method=\"POST\" action=\"\">\r\n\r\n</Form>"_s;
    // "get" is typed in lower case while the list offers "GET". The lower-case text has to arrive
    // in the tag, so the combo may not swap it for the matching entry.
    QTest::newRow("form typed") << id(ActionId::FormDialog)
                                << Fields{{u"methodCombo"_s, u"get"_s},
                                          {u"actionEdit"_s, u"save.asp"_s}}
                                << u"<Form method=\"get\" action=\"save.asp\">\r\n\r\n</Form>"_s;
    QTest::newRow("button untouched") << id(ActionId::ButtonDialog) << Fields{}
                                      << u"<input type=\"button\" name=\"\" value=\"\">"_s;
    QTest::newRow("button typed") << id(ActionId::ButtonDialog)
                                  << Fields{{u"buttonTypeCombo"_s, u"image"_s},
                                            {u"buttonNameEdit"_s, u"ok"_s},
                                            {u"buttonValueEdit"_s, u"确 定"_s}}
                                  << u"<input type=\"image\" name=\"ok\" value=\"确 定\">"_s;
    QTest::newRow("label") << id(ActionId::LabelDialog)
                           << Fields{{u"labelTextEdit"_s, u"<i>用户</i>"_s}}
                           << u"<label><i>用户</i></label>"_s;
    QTest::newRow("table caption empty")
        << id(ActionId::TableCaptionDialog) << Fields{} << u"<caption>\"\"</caption>"_s;
    // The quote marks around the caption are part of the inserted text, not of the typed one: 价目表
    // becomes "价目表" between the tags. When the tag is read back, the field has to show 价目表 without
    // them.
    QTest::newRow("table caption")
        << id(ActionId::TableCaptionDialog) << Fields{{u"captionTextEdit"_s, u"价目表"_s}}
        << u"<caption>\"价目表\"</caption>"_s;
    QTest::newRow("stylesheet link")
        << id(ActionId::StylesheetLinkDialog) << Fields{{u"pathEdit"_s, u"css/site.css"_s}}
        << u"<link rel=\"stylesheet\" href=\"css/site.css\" type=\"text/css\" />"_s;
}

void SnippetDialogsTest::confirmInsertsAndCloses()
{
    QFETCH(QString, actionId);
    QFETCH(Fields, typed);
    QFETCH(QString, inserted);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();
    // Two characters around the caret make a misplaced insertion visible: with the snippet S the
    // result must read 前S后, and a piece landing at either end or eating a neighbour changes it.
    TestKit::setWholeText(editor, u"前后"_s);
    editor->selectRange(1, 1); // caret between the two characters

    QPointer<QDialog> dialog = openDialog(window, actionId);
    QVERIFY(dialog);
    // The preview shows, as the fields change, exactly what 确定 then inserts; the dialog
    // grows by the pane and goes back to its design size without it.
    auto *snippetDialog = qobject_cast<SnippetDialog *>(dialog.data());
    // The base class offers the preview that the steps below rely on. The cast comes out null for
    // a dialog not derived from it, and the test ends here before the pointer is used.
    QVERIFY(snippetDialog);
    // Taken before the preview opens, since the height afterwards includes the pane. It is the
    // reference both for the growth and for the return to the old size.
    const QSize designSize = dialog->size();
    auto *previewSwitch = dialog->findChild<QToolButton *>(u"previewSwitch"_s);
    QVERIFY(previewSwitch);
    QCOMPARE(previewSwitch->accessibleName(), u"预览"_s);
    click(previewSwitch);
    QVERIFY(snippetDialog->isPreviewShown());
    QVERIFY(dialog->height() > designSize.height());
    for (const auto &[fieldName, text] : typed) {
        QWidget *field = dialog->findChild<QWidget *>(fieldName);
        QVERIFY2(field, qPrintable(fieldName));
        typeInto(field, text);
    }
    // Waits, with a time limit, instead of comparing at once, so the preview is free to follow the
    // fields with a delay. The comparison against the same string as the editor's text further
    // down is what holds preview and insertion together.
    QTRY_COMPARE(snippetDialog->previewText(), inserted);
    click(previewSwitch);
    QCOMPARE(dialog->size(), designSize);
    click(dialog, u"okButton"_s);

    QCOMPARE(TestKit::wholeText(editor), u"前"_s + inserted + u"后"_s);
    QVERIFY(!editor->hasSelectedText());
    // The caret stands behind the last piece: a mark typed now lands there.
    editor->insertSnippet(u"|"_s);
    QCOMPARE(TestKit::wholeText(editor), u"前"_s + inserted + u"|后"_s);
    QVERIFY(shownDialogs(&window).isEmpty());
    // None of these rows presses the browse button, so confirming must not bring up a file picker,
    // not even for an empty path.
    QVERIFY(ui.openRequests.isEmpty());
}

void SnippetDialogsTest::flashConfirmInsertsSevenPieces()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();
    // Empties the editor so that the line count and the caret position below come from the snippet
    // alone.
    TestKit::setWholeText(editor, QString());

    QDialog *dialog = openDialog(window, id(ActionId::FlashDialog));
    QVERIFY(dialog);
    typeInto(dialog->findChild<QLineEdit *>(u"pathEdit"_s), u"/home/a/x.swf"_s);
    click(dialog, u"okButton"_s);

    const QString text = TestKit::wholeText(editor);
    // Seven entries mean six CRLF breaks and none behind the last line. A trailing break would add
    // an empty eighth entry, and the caret would no longer stand right behind the closing tag.
    const QStringList lines = text.split(u"\r\n"_s);
    QCOMPARE(lines.size(), 7);
    QVERIFY(lines.at(0).startsWith(
        u"<object classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\""_s));
    // The path typed as /home/a/x.swf appears as a file URL, and it does so twice: in the movie
    // parameter and in the embed line. The video dialog differs, its row in
    // confirmInsertsAndCloses expects the path as typed.
    QCOMPARE(lines.at(2), u"<param name=\"movie\" value=\"file:///home/a/x.swf\">"_s);
    QVERIFY(lines.at(5).startsWith(u"<embed src=\"file:///home/a/x.swf\" quality=\"high\""_s));
    QCOMPARE(lines.at(6), u"</object>"_s);
    QCOMPARE(editor->caretLine(), 7);
    QCOMPARE(editor->caretColumn(), 10); // directly behind "</object>"
    QVERIFY(shownDialogs(&window).isEmpty());
}

void SnippetDialogsTest::cancelAndFrameCloseInsertNothing_data()
{
    QTest::addColumn<QString>("actionId");
    QTest::addColumn<bool>("throughFrame");

    // Each dialog gets two rows. The action id is part of the row name, which keeps the names
    // distinct and shows in a failure which dialog and which way of closing was at work.
    for (const char *actionId : snippetDialogIds) {
        QTest::addRow("%s cancel", actionId) << id(actionId) << false;
        QTest::addRow("%s frame", actionId) << id(actionId) << true;
    }
}

void SnippetDialogsTest::cancelAndFrameCloseInsertNothing()
{
    QFETCH(QString, actionId);
    QFETCH(bool, throughFrame);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();
    TestKit::setWholeText(editor, u"abc def"_s);
    // Selects "def", positions 4 up to but not including 7. A selection is a stricter probe than a
    // bare caret: a dialog that cleared or replaced it while opening or closing would show up
    // below.
    editor->selectRange(4, 7);

    // Through the menu item where the dialog has one, else as the toolbar does.
    if (QAction *item = TestKit::menuAction(window, qPrintable(actionId)))
        item->trigger();
    else
        window.commands().run(actionId);
    const QList<QDialog *> shown = shownDialogs(&window);
    QCOMPARE(shown.size(), 1);
    // A QPointer turns null when its object is deleted, which the last check relies on. A plain
    // pointer would keep its old value and prove nothing.
    QPointer<QDialog> dialog = shown.constFirst();
    // Fills the fields first, so that it is the way of closing, not a lack of input, that keeps
    // the text unchanged. The inner line edits of editable combo boxes are found and filled as
    // well.
    for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
        typeInto(edit, u"typed"_s);
    if (throughFrame)
        QVERIFY(dialog->close());
    else
        click(dialog, u"cancelButton"_s);

    QVERIFY(shownDialogs(&window).isEmpty());
    QCOMPARE(TestKit::wholeText(editor), u"abc def"_s);
    QCOMPARE(editor->selectedText(), u"def"_s);
    // The deletion after closing is deferred to the event loop, so pending events have to be
    // processed before the pointer can be expected to be null.
    settle();
    QVERIFY(!dialog); // closed dialogs are not kept
}

void SnippetDialogsTest::tabRunsThroughTheFieldsToTheButtons_data()
{
    QTest::addColumn<QString>("actionId");
    for (const char *actionId : snippetDialogIds)
        QTest::addRow("%s", actionId) << id(actionId);
    // The background dialog of the editor inserts no markup and is not in the id list, but it has
    // to follow the same keyboard order.
    QTest::addRow("%s", ActionId::EditorBackgroundDialog) << id(ActionId::EditorBackgroundDialog);
}

void SnippetDialogsTest::tabRunsThroughTheFieldsToTheButtons()
{
    QFETCH(QString, actionId);
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    window.commands().run(actionId);
    const QList<QDialog *> shown = shownDialogs(&window);
    QCOMPARE(shown.size(), 1);
    QDialog *dialog = shown.constFirst();
    // Keyboard focus is settled only once the window is really on screen; asking for the focus
    // widget earlier could give null or a widget of the main window.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    // The Tab chain from where the keyboard starts: every field, then 确定, then 取消 (page
    // tabs, where a dialog has them, come round before the page's first field).
    QWidget *start = QApplication::focusWidget();
    QVERIFY(start && dialog->isAncestorOf(start));
    QStringList chain;
    QWidget *widget = start;
    // Walks the ring once and ends on returning to the start. A widget is noted if Tab would stop
    // on it: shown within the dialog, enabled, and accepting focus by Tab. Fields on a tab page
    // behind are left out, as isVisibleTo is false for them.
    do {
        if (widget->isVisibleTo(dialog) && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus) && widget != dialog &&
            !qobject_cast<QTabWidget *>(widget) && !qobject_cast<QTabBar *>(widget))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != start);
    // Three is the least that makes sense: one field and the two buttons.
    QVERIFY2(chain.size() >= 3, qPrintable(chain.join(u' ')));
    // The extra parentheses keep the comma of the braced list from splitting the macro's
    // arguments. The next check looks for a second 确定 earlier in the chain, as would appear if
    // buttons of a hidden page were let through.
    QCOMPARE(chain.mid(chain.size() - 2), (QStringList{u"okButton"_s, u"cancelButton"_s}));
    QVERIFY2(!chain.mid(0, chain.size() - 2).contains(u"okButton"_s), qPrintable(chain.join(u' ')));
    click(dialog, u"cancelButton"_s);
}

void SnippetDialogsTest::snippetReplacesTheSelection()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    SourceEditor *editor = window.editor();

    // Two pieces: only the first replaces the selection, the second lands behind it.
    TestKit::setWholeText(editor, u"<p>old</p>"_s);
    // Positions 3 to 6 cover "old". If the second piece of the form also replaced a selection, or
    // were put at the old start, the closing tag would not stand behind the opening one in the
    // expected text.
    editor->selectRange(3, 6);
    QDialog *dialog = openDialog(window, id(ActionId::FormDialog));
    QVERIFY(dialog);
    click(dialog, u"okButton"_s);
    QCOMPARE(TestKit::wholeText(editor),
             u"<p><Form method=\"POST\" action=\"\">\r\n\r\n</Form></p>"_s);

    TestKit::setWholeText(editor, u"see here"_s);
    // Covers "here" up to the end of the text, so the snippet has to work with nothing behind it.
    // The replaced word is dropped, not moved between the anchor tags.
    editor->selectRange(4, 8);
    dialog = openDialog(window, id(ActionId::AnchorDialog));
    QVERIFY(dialog);
    typeInto(dialog->findChild<QLineEdit *>(u"anchorNameEdit"_s), u"h"_s);
    click(dialog, u"okButton"_s);
    QCOMPARE(TestKit::wholeText(editor), u"see <a name=\"h\"></a>"_s);
}

void SnippetDialogsTest::reopenedDialogShowsItsDefaults_data()
{
    QTest::addColumn<QString>("actionId");
    QTest::addColumn<QString>("comboName");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("chosenItem"); // -1: nothing chosen, the text empty
    QTest::addColumn<QString>("shown");

    QTest::newRow("hyperlink target")
        << id(ActionId::HyperlinkDialog) << u"targetCombo"_s
        << QStringList{u"_top"_s, u"_self"_s, u"_blank"_s, u"_parent"_s} << 0 << u"_top"_s;
    QTest::newRow("image alignment")
        << id(ActionId::ImageDialog) << u"alignCombo"_s
        << QStringList{u"top"_s, u"middle"_s, u"bottom"_s} << -1 << u""_s;
    QTest::newRow("form method") << id(ActionId::FormDialog) << u"methodCombo"_s
                                 << QStringList{u"POST"_s, u"GET"_s} << 0 << u"POST"_s;
    // The fourth entry of the button types is an empty text and counts as an item like the others;
    // the list is compared with its length and order.
    QTest::newRow("button type") << id(ActionId::ButtonDialog) << u"buttonTypeCombo"_s
                                 << QStringList{u"button"_s, u"submit"_s, u"reset"_s, u""_s} << 0
                                 << u"button"_s;
}

void SnippetDialogsTest::reopenedDialogShowsItsDefaults()
{
    QFETCH(QString, actionId);
    QFETCH(QString, comboName);
    QFETCH(QStringList, items);
    QFETCH(int, chosenItem);
    QFETCH(QString, shown);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    // The first pass checks the defaults and then spoils them, the second proves that nothing of
    // that came back. One pass alone could not tell a fresh dialog from one that remembers its
    // input.
    for (int opening = 0; opening < 2; ++opening) {
        QDialog *dialog = openDialog(window, actionId);
        QVERIFY(dialog);
        auto *combo = dialog->findChild<QComboBox *>(comboName);
        QVERIFY(combo);
        QVERIFY(combo->isEditable());
        QStringList actualItems;
        for (int i = 0; i < combo->count(); ++i)
            actualItems << combo->itemText(i);
        QCOMPARE(actualItems, items);
        QCOMPARE(combo->currentIndex(), chosenItem);
        QCOMPARE(combo->currentText(), shown);
        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>()) {
            // An editable combo box holds a line edit of its own as a child. It shows the combo's
            // default, such as "POST", and was already compared through currentText, so it is
            // exempt from the check for emptiness.
            if (edit->parent() != combo)
                QCOMPARE(edit->text(), QString());
        }
        // Change everything, then leave; the next opening starts afresh.
        combo->setCurrentIndex(items.size() - 1);
        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
            typeInto(edit, u"left over"_s);
        click(dialog, u"cancelButton"_s);
    }
}

void SnippetDialogsTest::schemeButtonsReplaceTheUrl_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("prefix");

    // "mailto:" has no slashes behind the colon, unlike the other three. The prefix is compared
    // literally, so it cannot be built from the caption by one common rule.
    QTest::newRow("http") << u"httpButton"_s << u"http"_s << u"http://"_s;
    QTest::newRow("https") << u"httpsButton"_s << u"https"_s << u"https://"_s;
    QTest::newRow("ftp") << u"ftpButton"_s << u"ftp"_s << u"ftp://"_s;
    QTest::newRow("mailto") << u"mailtoButton"_s << u"mailto"_s << u"mailto:"_s;
}

void SnippetDialogsTest::schemeButtonsReplaceTheUrl()
{
    QFETCH(QString, buttonName);
    QFETCH(QString, caption);
    QFETCH(QString, prefix);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    TestKit::setWholeText(window.editor(), QString());
    QDialog *dialog = openDialog(window, id(ActionId::HyperlinkDialog));
    QVERIFY(dialog);
    auto *url = dialog->findChild<QLineEdit *>(u"urlEdit"_s);
    QCOMPARE(dialog->findChild<QPushButton *>(buttonName)->text(), caption);

    typeInto(url, u"www.example.com/typed"_s);
    click(dialog, buttonName);
    QCOMPARE(url->text(), prefix); // the typed address is replaced by the bare scheme
    // typeText adds at the caret, whereas typeInto replaces the content. The result is right only
    // if the button leaves the caret behind the prefix with nothing selected: "mailto:" then
    // becomes "mailto:example.cn".
    typeText(url, u"example.cn"_s);
    QCOMPARE(url->text(), prefix + u"example.cn"_s); // a prefix to type behind
    click(dialog, u"okButton"_s);
    QCOMPARE(TestKit::wholeText(window.editor()),
             u"<a href=\""_s + prefix + u"example.cn\" title=\"\" target=\"_top\"></a> "_s);
}

void SnippetDialogsTest::browse_data()
{
    QTest::addColumn<QString>("actionId");
    QTest::addColumn<QString>("fieldName");
    // An empty list means that the picker is opened without any filter. The filters are compared
    // in order, the specific one before 所有文件.
    QTest::addColumn<QStringList>("nameFilters");

    QTest::newRow("hyperlink") << id(ActionId::HyperlinkDialog) << u"urlEdit"_s << QStringList{};
    QTest::newRow("image") << id(ActionId::ImageDialog) << u"pathEdit"_s
                           << QStringList{
                                  u"图片文件 (*.gif *.jpg *.jpeg *.png *.bmp *.svg *.webp)"_s,
                                  u"所有文件 (*)"_s};
    QTest::newRow("flash") << id(ActionId::FlashDialog) << u"pathEdit"_s
                           << QStringList{u"flash文件 (*swf)"_s, u"所有文件 (*)"_s};
    QTest::newRow("video") << id(ActionId::VideoDialog) << u"pathEdit"_s << QStringList{};
    QTest::newRow("background sound")
        << id(ActionId::BackgroundSoundDialog) << u"pathEdit"_s << QStringList{};
    QTest::newRow("form") << id(ActionId::FormDialog) << u"actionEdit"_s << QStringList{};
    QTest::newRow("stylesheet link") << id(ActionId::StylesheetLinkDialog) << u"pathEdit"_s
                                     << QStringList{u"css文件 (*.css)"_s, u"所有文件 (*)"_s};
}

void SnippetDialogsTest::browse()
{
    QFETCH(QString, actionId);
    QFETCH(QString, fieldName);
    QFETCH(QStringList, nameFilters);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    QDialog *dialog = openDialog(window, actionId);
    QVERIFY(dialog);
    auto *field = dialog->findChild<QLineEdit *>(fieldName);
    QVERIFY(field);
    const QString chosen = u"/home/user/站点/chosen file.dat"_s;

    // A cancelled first browse keeps what the user typed.
    typeInto(field, u"typed by hand"_s);
    // An answer has to be queued before the click, because the picker is asked while the click is
    // handled. nullopt stands for a user who cancels, a path for one who chooses.
    ui.openFileAnswers.enqueue(std::nullopt);
    click(dialog, u"browseButton"_s);
    QCOMPARE(field->text(), u"typed by hand"_s);
    QCOMPARE(ui.openRequests.size(), 1);
    // The window's page has not been loaded from a file and nothing was chosen yet, so there is no
    // folder to propose. imageBrowseLeavesTheDocumentFileName covers the case of a page with a
    // path.
    QCOMPARE(ui.openRequests.last().initialPath, QString());
    QCOMPARE(ui.openRequests.last().nameFilters, nameFilters);

    // A chosen file's full path replaces the field, no scheme added.
    ui.openFileAnswers.enqueue(chosen);
    click(dialog, u"browseButton"_s);
    QCOMPARE(field->text(), chosen);

    // The picker remembers the choice for this opening; a cancel keeps the field as it is.
    typeInto(field, u"edited"_s);
    ui.openFileAnswers.enqueue(std::nullopt);
    click(dialog, u"browseButton"_s);
    QCOMPARE(field->text(), u"edited"_s);
    // The proposal is the last chosen path and not the field's text, which reads "edited" by now.
    QCOMPARE(ui.openRequests.last().initialPath, chosen);
    click(dialog, u"cancelButton"_s);

    // A new opening starts with an empty picker.
    dialog = openDialog(window, actionId);
    QVERIFY(dialog);
    ui.openFileAnswers.enqueue(std::nullopt);
    click(dialog, u"browseButton"_s);
    QCOMPARE(dialog->findChild<QLineEdit *>(fieldName)->text(), QString());
    QCOMPARE(ui.openRequests.last().initialPath, QString());
    QCOMPARE(ui.unexpected, 0);
    click(dialog, u"cancelButton"_s);
}

void SnippetDialogsTest::imageBrowseLeavesTheDocumentFileName()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString page = dir.filePath(u"page.html"_s);
    {
        // The inner block ends the life of the file object before the page is opened in the
        // window. Its destructor closes the file and flushes the buffered bytes; otherwise the
        // window could read an empty page.
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<p>hello</p>");
    }

    ScriptedUiServices ui;
    MainWindow window(&ui);
    ui.openFileAnswers.enqueue(page);
    window.commands().run(id(ActionId::Open)); // 打开 chooses the page: the shared name is set
    QCOMPARE(window.document()->filePath(), page);
    QCOMPARE(window.document()->dialogFileName(), page);
    QVERIFY(ui.questions.isEmpty()); // the untouched start-up page makes way without a question

    QDialog *dialog = openDialog(window, id(ActionId::ImageDialog));
    QVERIFY(dialog);
    const QString picture = dir.filePath(u"logo.png"_s);
    ui.openFileAnswers.enqueue(picture);
    click(dialog, u"browseButton"_s);
    // The document's folder, not its name.
    QCOMPARE(ui.openRequests.last().initialPath, dir.path());
    QCOMPARE(dialog->findChild<QLineEdit *>(u"pathEdit"_s)->text(), picture);
    click(dialog, u"okButton"_s);

    // A later save proposes the page, never the picture.
    QCOMPARE(window.document()->dialogFileName(), page);
    ui.saveFileAnswers.enqueue(std::nullopt);
    window.commands().run(id(ActionId::Save));
    QCOMPARE(ui.saveRequests.size(), 1);
    QCOMPARE(ui.saveRequests.last().initialPath, page);
    QCOMPARE(ui.unexpected, 0);
}

void SnippetDialogsTest::reEditLeavesAnUntouchedTagAsItIs_data()
{
    // Every tag the insertion table makes, and what the other dialogs make; `typed` is what
    // the fields show once the tag is read back.
    confirmInsertsAndCloses_data();
    using namespace DialogInputs;
    // Joins the pieces a dialog would insert into one string, using the same builder functions
    // instead of spelled-out markup. A change in the generated form is then followed here without
    // editing these rows.
    const auto built = [](const auto &input) { return pieces(input).join(QString()); };
    QTest::newRow("flash") << id(ActionId::FlashDialog) << Fields{}
                           << built(FlashInput{u"/home/a/x.swf"_s});
    QTest::newRow("text field") << id(ActionId::TextFieldDialog)
                                << Fields{{u"fieldNameEdit"_s, u"user"_s},
                                          {u"fieldValueEdit"_s, u"张三"_s}}
                                << built(TextFieldInput{u"user"_s, u"张三"_s, false});
    QTest::newRow("password field")
        << id(ActionId::TextFieldDialog) << Fields{{u"fieldValueEdit"_s, u"a\"<b"_s}}
        << built(TextFieldInput{u"pw"_s, u"a\"<b"_s, true});
    QTest::newRow("text area") << id(ActionId::TextFieldDialog)
                               << Fields{{u"areaNameEdit"_s, u"memo"_s},
                                         {u"areaWidthEdit"_s, u"60"_s},
                                         {u"areaHeightEdit"_s, u"5"_s}}
                               << built(TextAreaInput{
                                      u"memo"_s, u"60"_s, u"5"_s, {u"一"_s, QString(), u"二"_s}});
    QTest::newRow("drop-down")
        << id(ActionId::DropDownDialog) << Fields{{u"selectNameEdit"_s, u"city"_s}}
        << built(DropDownInput{u"city"_s, true, {{u"bj"_s, u"北京"_s}, {u"sh"_s, u"上海"_s}}});
    QTest::newRow("script") << id(ActionId::ScriptDialog)
                            << Fields{{u"scriptLanguageCombo"_s, u"VBScript"_s}}
                            << built(ScriptInput{u"VBScript"_s, u"a = 1\r\nb = 2"_s});
    // Mixes LF, CRLF and LF on purpose. If reading the body and writing it back evened out the
    // breaks, the text would differ although nobody touched a field.
    QTest::newRow("script, LF and mixed breaks")
        << id(ActionId::ScriptDialog) << Fields{{u"scriptLanguageCombo"_s, u"JavaScript"_s}}
        << u"<script language=\"JavaScript\">\nvar a;\r\nvar b;\n</script>"_s;
    // Upper-case names, single quotes, an attribute the dialog has no field for and a blank before
    // the closing bracket must all survive. The entities are shown in the field as written, not
    // decoded.
    QTest::newRow("written by hand")
        << id(ActionId::HyperlinkDialog)
        << Fields{{u"urlEdit"_s, u"a.htm"_s}, {u"titleEdit"_s, u"&lt;t&gt;"_s}}
        << u"<A HREF='a.htm' class=nav TITLE=\"&lt;t&gt;\" >x</A>"_s;
    QTest::newRow("ASP in values")
        << id(ActionId::ImageDialog)
        << Fields{{u"pathEdit"_s, u"<%= pic(\"a\") %>"_s}, {u"altEdit"_s, u"图"_s}}
        << u"<img src=\"<%= pic(\"a\") %>\" alt='图'>"_s;
}

void SnippetDialogsTest::reEditLeavesAnUntouchedTagAsItIs()
{
    QFETCH(QString, actionId);
    QFETCH(Fields, typed);
    QFETCH(QString, inserted);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    SourceEditor *editor = window.editor();
    // The table holds the action id, not the dialog's object name. Opening the dialog for
    // insertion once supplies that name, so that the re-edit step can prove it brings up the same
    // kind of dialog.
    QDialog *made = openDialog(window, actionId);
    QVERIFY(made);
    const QString dialogName = made->objectName();
    click(made, u"cancelButton"_s);

    const QString text = u"前"_s + inserted + u"后"_s;
    TestKit::setWholeText(editor, text);
    // Clears the history that loading the test text left behind. Together with the reset modified
    // flag this makes the last two checks meaningful: any write by the dialog, even of identical
    // text, would leave an undo step.
    editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    editor->setModified(false);
    // 前 is at position 0 and "<" at 1, so position 2 lies between the bracket and the tag name.
    editor->selectRange(2, 2); // just inside the start tag
    QDialog *dialog = reEdit(window);
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), dialogName);
    // A value that holds its own kind of quote mark ends there, as a browser reads it; the
    // tag still comes back whole.
    for (const auto &[fieldName, shown] : typed) {
        if (!shown.contains(u'"'))
            QCOMPARE(textOf(dialog, fieldName), shown);
    }
    // The preview shows the tag as 确定 will leave it.
    auto *snippetDialog = qobject_cast<SnippetDialog *>(dialog);
    snippetDialog->setPreviewShown(true);
    // The wait for a text that is not empty is needed for the next check too: every string
    // contains the empty one, so an unfilled preview would pass it.
    QTRY_VERIFY(!snippetDialog->previewText().isEmpty());
    QVERIFY(text.contains(snippetDialog->previewText()));
    TestKit::screenshot(dialog, u"re-edit "_s + QString::fromUtf8(QTest::currentDataTag()));
    snippetDialog->setPreviewShown(false);

    // The text field dialog has one 确定 for each page, and reading back a text area must have
    // brought its page to the front. The visible button is the one that belongs to the tag's kind.
    QPushButton *ok = shownOkButton(dialog);
    QVERIFY(ok);
    click(ok);
    QVERIFY(shownDialogs(&window).isEmpty());
    QCOMPARE(TestKit::wholeText(editor), text);
    QVERIFY(!editor->isModified());
    QVERIFY(!editor->isUndoAvailable());
}

void SnippetDialogsTest::reEditChangesOnlyTheEditedField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("edited");

    QTest::newRow("unknown attributes and quotes stay")
        << u"<A HREF='a.htm' class=nav title=\"旧\">链接</A>"_s << u"titleEdit"_s << u"新"_s
        << u"<A HREF='a.htm' class=nav title=\"新\">链接</A>"_s;
    QTest::newRow("an ASP expression stays as typed")
        << u"<a href=\"<%= url(\"x\") %>\" title=\"t\" target=\"_top\">x</a>"_s << u"targetCombo"_s
        << u"_blank"_s << u"<a href=\"<%= url(\"x\") %>\" title=\"t\" target=\"_blank\">x</a>"_s;
    // Only the value between the single quotes changes. The unquoted type and name and the onclick
    // handler, for which no field is typed into, stay character for character.
    QTest::newRow("a button's value")
        << u"<input type=submit name=go value='走' onclick=\"x()\">"_s << u"buttonValueEdit"_s
        << u"出发"_s << u"<input type=submit name=go value='出发' onclick=\"x()\">"_s;
    QTest::newRow("an image's text, its map kept")
        << u"<img src=\"a.png\" alt=\"旧\" usemap=#nav>\r\n<map name=nav>\r\n"
           u"<area shape=\"rect\" coords=\"0,0,16,16\" href=\"#\">\r\n</map>"_s
        << u"altEdit"_s << u"新"_s
        << u"<img src=\"a.png\" alt=\"新\" usemap=#nav>\r\n<map name=nav>\r\n"
           u"<area shape=\"rect\" coords=\"0,0,16,16\" href=\"#\">\r\n</map>"_s;
    QTest::newRow("a list's name, its options kept")
        << u"<select size=\"1\" name=\"Combo1\">\r\n<option value=\"1\">一</option>\r\n</select>"_s
        << u"selectNameEdit"_s << u"city"_s
        << u"<select size=\"1\" name=\"city\">\r\n<option value=\"1\">一</option>\r\n</select>"_s;
    // The body is typed with LF and must be written with LF, as the page has it. Two lines replace
    // one, which also shows that the range of the old body was found exactly.
    QTest::newRow("a script body typed into an LF page")
        << u"<script language=\"JavaScript\">\nvar a;\n</script>"_s << u"scriptContentEdit"_s
        << u"var b;\nvar c;"_s << u"<script language=\"JavaScript\">\nvar b;\nvar c;\n</script>"_s;
}

void SnippetDialogsTest::reEditChangesOnlyTheEditedField()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, edited);

    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    SourceEditor *editor = window.editor();
    // The paragraph tags around the text would be damaged if the replaced range were too wide on
    // either side. They also shift the tag away from position 0, so a position counted from the
    // tag instead of the text fails.
    TestKit::setWholeText(editor, u"<p>"_s + text + u"</p>"_s);
    editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    // Rows that contain CRLF keep the editor's setting. The others are switched to LF, which the
    // script row depends on when its new body lines are written.
    if (!text.contains(u"\r\n"_s))
        editor->setLineEnding(LineEnding::Lf); // as a page with LF line ends opens
    // "<p>" takes positions 0 to 2, the tag's bracket is at 3 and the first letter of its name at
    // 4, so 5 is inside the start tag in every row.
    editor->selectRange(5, 5);
    QDialog *dialog = reEdit(window);
    QVERIFY(dialog);
    QWidget *widget = dialog->findChild<QWidget *>(field);
    QVERIFY2(widget, qPrintable(field));
    // The script body is a multi-line field and gets its text set in one go; the remaining fields
    // are typed into like a user would.
    if (auto *body = qobject_cast<QPlainTextEdit *>(widget))
        body->setPlainText(typed);
    else
        typeInto(widget, typed);
    click(shownOkButton(dialog));

    QCOMPARE(TestKit::wholeText(editor), u"<p>"_s + edited + u"</p>"_s);
    // One undo step puts the tag back.
    editor->undo();
    QCOMPARE(TestKit::wholeText(editor), u"<p>"_s + text + u"</p>"_s);
    QVERIFY(!editor->isUndoAvailable());
}

void SnippetDialogsTest::reEditNeedsATagAndAWritableText()
{
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    SourceEditor *editor = window.editor();
    // Collects the menu item first and appends the one of the editor's popup menu, so the first
    // entry is the one whose shortcut is checked. The same two are used at the end to test
    // enabling and disabling.
    QList<QAction *> actions = window.menuActions(id(ActionId::EditTag));
    for (QAction *action : window.editorPopupMenu()->actions()) {
        if (action->text() == u"编辑标签..."_s)
            actions << action;
    }
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions.constFirst()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));

    // On no tag a dialog makes (a tag inside a comment is none): a remark, no dialog.
    TestKit::setWholeText(editor, u"<p>文字 <!-- <a href=\"x\"> --></p>"_s);
    // Position 5 is in the paragraph's text in front of the comment, position 15 is within the
    // href of the link inside the comment. The note is cleared before each try, or the message of
    // the first round would satisfy the second.
    for (const int caret : {5, 15}) {
        editor->selectRange(caret, caret);
        window.statusPanels()->clearNote();
        QVERIFY(!reEdit(window));
        QCOMPARE(window.statusPanels()->note(), u"光标处没有可以编辑的标签"_s);
    }

    // Ctrl+E in the editor reaches the command (Scintilla keeps no binding of its own for it).
    TestKit::setWholeText(editor, u"<b><a href=\"x\">y</a></b>"_s);
    editor->selectRange(5, 5);
    window.activateWindow();
    editor->setFocus();
    // Shortcuts are matched against the active window, so the key press would go nowhere if it
    // were sent before activation is complete.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(editor, Qt::Key_E, Qt::ControlModifier);
    const QList<QDialog *> shown = shownDialogs(&window);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(textOf(shown.constFirst(), u"urlEdit"_s), u"x"_s);
    click(shown.constFirst(), u"cancelButton"_s);
    QCOMPARE(TestKit::wholeText(editor), u"<b><a href=\"x\">y</a></b>"_s);

    // A page still loading cannot be changed: the items are off until it is whole.
    editor->setReadOnly(true);
    for (QAction *action : std::as_const(actions))
        QVERIFY(!action->isEnabled());
    editor->setReadOnly(false);
    for (QAction *action : std::as_const(actions))
        QVERIFY(action->isEnabled());
}

void SnippetDialogsTest::reEditOfATextChangedMeanwhileReplacesNothing()
{
    // The dialog holds the window, but a reload from disk can still replace the text under
    // it: the tag's place is then unknown, and nothing is written over the new text.
    ScriptedUiServices ui;
    MainWindow window(&ui);
    window.show();
    SourceEditor *editor = window.editor();
    TestKit::setWholeText(editor, u"<a href=\"x\">y</a>"_s);
    // Position 2 is right behind the "a" of the start tag, which begins at 0.
    editor->selectRange(2, 2);
    QDialog *dialog = reEdit(window);
    QVERIFY(dialog);
    typeInto(dialog->findChild<QWidget *>(u"urlEdit"_s), u"new.htm"_s);
    // The same tag is present again but now begins at 12, behind the new paragraph. Writing to the
    // old position would destroy that paragraph, and even an identical tag elsewhere must not be
    // taken for the one that was opened.
    const QString reloaded = u"<p>他们的版本</p><a href=\"x\">y</a>"_s;
    TestKit::setWholeText(editor, reloaded);
    click(dialog, u"okButton"_s);
    QVERIFY(shownDialogs(&window).isEmpty());
    QCOMPARE(TestKit::wholeText(editor), reloaded);
    // The user typed something that is now dropped, so the status bar has to say so; the dialog
    // closes without asking.
    QCOMPARE(window.statusPanels()->note(), u"文本已经改变，标签没有替换"_s);
}

QTEST_MAIN(SnippetDialogsTest)
// The dialog catalogue: every kind of tag 编辑标签 finds is edited by exactly one dialog, which
// can be filled from it, and every dialog of the catalogue is a command of the window.
void SnippetDialogsTest::everyTagKindHasOneDialog()
{
    // Walks the kinds as consecutive numbers from 0 up to KindCount, so a new kind is covered as
    // soon as it is placed before that end marker.
    for (int k = 0; k < TagEdit::KindCount; ++k) {
        const auto kind = TagEdit::Kind(k);
        int rows = 0;
        // Sums over the catalogue how often the kind is listed. 0 would mean a tag that no dialog
        // edits, 2 an ambiguous one, whether from two rows or from one row naming it twice.
        for (const DialogCatalogue::Row &row : DialogCatalogue::rows())
            rows += row.tags.count(kind);
        QCOMPARE(rows, 1);
        // Comes after the count on purpose: once exactly one row is known to list the kind,
        // looking it up can be expected to give a row to read from.
        QVERIFY(DialogCatalogue::forTag(kind)->reedit);
    }
    ScriptedUiServices ui;
    MainWindow window(&ui);
    for (const DialogCatalogue::Row &row : DialogCatalogue::rows()) {
        QVERIFY2(window.commands().find(id(row.actionId)), row.actionId);
        // Both directions are covered: a row with tags needs a way to fill its dialog from one,
        // and a row without tags may not have any, since 编辑标签 could never reach it.
        QCOMPARE(bool(row.reedit), !row.tags.isEmpty());
    }
}

#include "tst_snippetdialogs.moc"
