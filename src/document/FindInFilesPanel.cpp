/*
 * Searches a site folder, a chosen folder or the open documents, lists the hits by file and
 * replaces them in two steps. startSearch() fixes the search in m_search and either starts m_run,
 * whose signals feed addResult(), or searches the open texts at once. previewReplace() turns
 * m_found into m_planned with one row per file, and confirmReplace() carries out the rows still
 * ticked. Hits, preview and failures share one tree, so each step clears it first. Open documents
 * are changed through m_bufferReplacer, other files on disk, where undoReplace() can put them
 * back.
 */
#include "document/FindInFilesPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Data kept on the tree rows. In search results a file row carries a path only, a hit row all five
// and the skipped-files group none, which is how paint() and activate() tell them apart.
enum Role
{
    PathRole = Qt::UserRole,
    OffsetRole,
    LengthRole,
    LineStartRole, // where the shown line text starts in the item's text
    MatchInLineRole,
};

// A hit's row with its match marked.
class HitDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws a hit row in two passes: the style paints the row without its text, then a
    // QTextDocument paints the text with the match in bold on a coloured ground. Rows without
    // LengthRole, such as file rows, take the default drawing.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        if (!index.data(LengthRole).isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem plain = option;
        // Fills in the row's text from the index. It is then taken out again so that the style
        // draws only the row's background and state, and the text is not painted twice.
        initStyleOption(&plain, index);
        const QString text = plain.text;
        plain.text.clear();
        plain.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
        // The shown text opens with a line and column caption, so the match sits at the caption's
        // length plus its place in the line. The caption "12 行 5 列：" has 9 characters, so a match
        // at 4 in the line starts at 13.
        const qsizetype at =
            index.data(LineStartRole).toLongLong() + index.data(MatchInLineRole).toLongLong();
        const qsizetype length = index.data(LengthRole).toLongLong();
        QTextDocument document;
        document.setDefaultFont(option.font);
        document.setDocumentMargin(0);
        // The text is cut before it is escaped, since escaping turns one character into several
        // and would shift the offsets. Escaping makes markup in the searched line appear as plain
        // text.
        const QString html = text.left(at).toHtmlEscaped() + u"<b style=\"background:#ffe680\">"_s +
                             text.mid(at, length).toHtmlEscaped() + u"</b>"_s +
                             text.mid(at + length).toHtmlEscaped();
        // white-space:pre keeps tabs and runs of spaces, which HTML would otherwise fold together.
        document.setHtml(u"<span style=\"white-space:pre\">"_s + html + u"</span>"_s);
        painter->save();
        painter->translate(option.rect.left() + 2,
                           option.rect.top() +
                               (option.rect.height() - document.size().height()) / 2);
        document.drawContents(painter, QRectF(0, 0, option.rect.width() - 2, option.rect.height()));
        painter->restore();
    }
};

} // namespace

FindInFilesPanel::FindInFilesPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"findInFilesPanel"_s);
    m_undoRoot =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/replace-undo"_s;
    buildLayout();
    connect(&m_run, &SiteSearch::Run::fileDone, this, &FindInFilesPanel::addResult);
    connect(&m_run, &SiteSearch::Run::progress, this, [this](int done, int total) {
        setMessage(tr("已搜索 %1/%2 个文件，找到 %3 处").arg(done).arg(total).arg(m_hitCount));
    });
    connect(&m_run, &SiteSearch::Run::finished, this, [this](bool stopped) {
        QString text =
            stopped ? tr("已停止：找到 %1 处，在 %2 个文件中") : tr("找到 %1 处，在 %2 个文件中");
        // m_found holds the skipped files as well, so they come off the file count: 7 results with
        // 2 skipped give 5 files.
        text = text.arg(m_hitCount).arg(m_found.size() - m_skippedCount);
        if (m_skippedCount > 0)
            text += tr("；跳过 %1 个文件").arg(m_skippedCount);
        setMessage(text);
        updateButtons();
        emit searchFinished();
    });
}

FindInFilesPanel::~FindInFilesPanel()
{
    // A search still running ends here, with nothing more said to a panel that is going.
    disconnect(&m_run, nullptr, this, nullptr);
    m_run.stop();
    // The originals kept for 撤消全部替换 live as long as the panel that can put them back.
    if (!m_lastUndo.isEmpty())
        QDir(m_lastUndo).removeRecursively();
}

void FindInFilesPanel::buildLayout()
{
    auto *form = new QFormLayout;
    const auto field = [this, form](QLineEdit *&edit, const char *name, const QString &label) {
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        auto *caption = new QLabel(label, this);
        caption->setBuddy(edit);
        form->addRow(caption, edit);
    };
    field(m_searchEdit, "searchEdit", tr("查找(&N)："));
    field(m_replaceEdit, "replaceEdit", tr("替换为(&P)："));
    m_whereBox = new QComboBox(this);
    m_whereBox->setObjectName(u"whereBox"_s);
    m_whereBox->addItem(tr("站点"), int(Where::Site));
    m_whereBox->addItem(tr("文件夹"), int(Where::Folder));
    m_whereBox->addItem(tr("打开的标签页"), int(Where::OpenTabs));
    auto *whereCaption = new QLabel(tr("范围(&R)："), this);
    whereCaption->setBuddy(m_whereBox);
    form->addRow(whereCaption, m_whereBox);
    m_folderEdit = new QLineEdit(this);
    m_folderEdit->setObjectName(u"folderEdit"_s);
    m_browseButton = new QPushButton(tr("浏览(&B)..."), this);
    m_browseButton->setObjectName(u"browseButton"_s);
    m_browseButton->setAccessibleDescription(tr("选择要搜索的文件夹"));
    connect(m_browseButton, &QPushButton::clicked, this, &FindInFilesPanel::chooseFolderRequested);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folderEdit, 1);
    folderRow->addWidget(m_browseButton);
    auto *folderCaption = new QLabel(tr("文件夹(&D)："), this);
    folderCaption->setBuddy(m_folderEdit);
    form->addRow(folderCaption, folderRow);
    field(m_patternsEdit, "patternsEdit", tr("文件类型(&T)："));
    // The index equals the enum value because the entries were added in enum order. The handler
    // below is connected afterwards and does not run for this choice; the fields are enabled
    // already, as a folder search needs them.
    m_whereBox->setCurrentIndex(int(Where::Folder));
    // For a site search the folder field only displays the site folder, and patterns do not apply
    // to open tabs. Going from site to folder leaves the site's path in the field.
    connect(m_whereBox, &QComboBox::currentIndexChanged, this, [this] {
        const Where chosen = where();
        m_folderEdit->setEnabled(chosen == Where::Folder);
        m_browseButton->setEnabled(chosen == Where::Folder);
        m_patternsEdit->setEnabled(chosen != Where::OpenTabs);
        if (chosen == Where::Site)
            m_folderEdit->setText(QDir::toNativeSeparators(m_siteFolder));
    });
    m_patternsEdit->setText(SiteSearch::webFilePatterns().join(u' '));
    connect(m_searchEdit, &QLineEdit::returnPressed, this, &FindInFilesPanel::startSearch);

    auto *switches = new QHBoxLayout;
    const auto check = [this, switches](QCheckBox *&box, const char *name, const QString &text) {
        box = new QCheckBox(text, this);
        box->setObjectName(QString::fromLatin1(name));
        switches->addWidget(box);
    };
    check(m_caseCheck, "caseCheck", tr("区分大小写(&C)"));
    check(m_wordCheck, "wordCheck", tr("全字匹配(&W)"));
    check(m_regexCheck, "regexCheck", tr("正则表达式(&E)"));
    switches->addStretch();

    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](QPushButton *&b, const char *name, const QString &text,
                                        void (FindInFilesPanel::*slot)()) {
        b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button(m_findButton, "findButton", tr("查找(&F)"), &FindInFilesPanel::startSearch);
    button(m_stopButton, "stopButton", tr("停止(&S)"), &FindInFilesPanel::stopSearch);
    button(m_replaceButton, "replaceButton", tr("全部替换(&A)..."),
           &FindInFilesPanel::previewReplace);
    button(m_confirmButton, "confirmButton", tr("确认替换(&O)"), &FindInFilesPanel::confirmReplace);
    button(m_undoButton, "undoButton", tr("撤消全部替换(&U)"), &FindInFilesPanel::undoReplace);
    buttons->addStretch();

    m_message = new QLabel(this);
    m_message->setObjectName(u"messageLabel"_s);
    m_message->setAccessibleName(tr("搜索进度"));

    m_results = new QTreeWidget(this);
    m_results->setObjectName(u"resultsTree"_s);
    m_results->setAccessibleName(tr("搜索结果"));
    m_results->setHeaderHidden(true);
    m_results->setUniformRowHeights(true);
    m_results->setItemDelegate(new HitDelegate(m_results));
    connect(m_results, &QTreeWidget::itemActivated, this, &FindInFilesPanel::activate);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(switches);
    layout->addLayout(buttons);
    layout->addWidget(m_message);
    layout->addWidget(m_results, 1);
    updateButtons();
}

void FindInFilesPanel::setWhere(Where where)
{
    m_whereBox->setCurrentIndex(m_whereBox->findData(int(where)));
}

FindInFilesPanel::Where FindInFilesPanel::where() const
{
    return Where(m_whereBox->currentData().toInt());
}

// The folder is remembered whatever the scope, but the field is overwritten only in the site
// scope, so a folder typed by the user stays.
void FindInFilesPanel::setSiteFolder(const QString &folder)
{
    m_siteFolder = folder;
    if (where() == Where::Site)
        m_folderEdit->setText(QDir::toNativeSeparators(folder));
}

void FindInFilesPanel::setOpenDocuments(std::function<QList<OpenText>()> texts,
                                        BufferReplacer replacer)
{
    m_openTexts = std::move(texts);
    m_bufferReplacer = std::move(replacer);
}

QList<FindInFilesPanel::OpenText> FindInFilesPanel::openTexts() const
{
    return m_openTexts ? m_openTexts() : QList<OpenText>();
}

void FindInFilesPanel::setFolder(const QString &folder)
{
    setWhere(Where::Folder);
    m_folderEdit->setText(QDir::toNativeSeparators(folder));
}

QString FindInFilesPanel::folder() const
{
    return QDir::fromNativeSeparators(m_folderEdit->text().trimmed());
}

// The site folder comes from m_siteFolder, not from the field. Open tabs give an empty string,
// which makes shownPath() leave paths whole.
QString FindInFilesPanel::searchedFolder() const
{
    switch (where()) {
    case Where::Site:
        return m_siteFolder;
    case Where::Folder:
        return folder();
    case Where::OpenTabs:
        break;
    }
    return {};
}

void FindInFilesPanel::setSearchText(const QString &text)
{
    m_searchEdit->setText(text);
}

void FindInFilesPanel::setReplaceText(const QString &text)
{
    m_replaceEdit->setText(text);
}

void FindInFilesPanel::setOptions(const SearchOptions &options)
{
    m_caseCheck->setChecked(options.caseSensitive);
    m_wordCheck->setChecked(options.wholeWord);
    m_regexCheck->setChecked(options.regularExpression);
}

void FindInFilesPanel::focusSearch()
{
    m_searchEdit->setFocus();
    m_searchEdit->selectAll();
}

bool FindInFilesPanel::isSearching() const
{
    return m_run.isRunning();
}

QString FindInFilesPanel::messageText() const
{
    return m_message->text();
}

void FindInFilesPanel::setMessage(const QString &text)
{
    m_message->setText(text);
}

// Shortens a path to be relative to the folder in scope, unless it lies outside. With C:/site as
// root, C:/site/a/b.html becomes a/b.html in native separators, while C:/other/x.html would give
// ../other/x.html and is shown in full. The scope is read at the time of the call.
QString FindInFilesPanel::shownPath(const QString &path) const
{
    const QString root = searchedFolder();
    const QString relative = root.isEmpty() ? path : QDir(root).relativeFilePath(path);
    return QDir::toNativeSeparators(relative.startsWith(u"../"_s) ? path : relative);
}

// Works the button states out from the members, so it has to run after a step has changed m_run,
// m_hitCount, m_planned or m_lastUndo. The confirm button is hidden, not greyed, while there is no
// plan.
void FindInFilesPanel::updateButtons()
{
    const bool searching = m_run.isRunning();
    m_findButton->setEnabled(!searching);
    m_stopButton->setEnabled(searching);
    m_replaceButton->setEnabled(!searching && m_hitCount > 0);
    m_confirmButton->setVisible(!m_planned.isEmpty());
    m_undoButton->setEnabled(!m_lastUndo.isEmpty());
}

// Checks everything before it clears anything: an empty search, a bad pattern or a missing folder
// returns with the former results and plan still in place.
void FindInFilesPanel::startSearch()
{
    const SearchOptions options{m_caseCheck->isChecked(), m_wordCheck->isChecked(),
                                m_regexCheck->isChecked()};
    const TextSearch search(m_searchEdit->text(), options);
    if (search.isEmpty())
        return;
    if (!search.isValid()) {
        setMessage(tr("正则表达式有误：%1").arg(search.errorString()));
        return;
    }
    if (where() == Where::Site && m_siteFolder.isEmpty()) {
        setMessage(tr("还没有打开站点：请先打开站点文件夹，或选择别的范围"));
        return;
    }
    const QString root = searchedFolder();
    if (where() != Where::OpenTabs && (root.isEmpty() || !QFileInfo(root).isDir())) {
        setMessage(tr("文件夹“%1”不存在").arg(QDir::toNativeSeparators(root)));
        return;
    }
    // Kept because previewReplace() and confirmReplace() replace with this search, even if the
    // search field or the switches have changed since.
    m_search = search;
    m_found.clear();
    m_planned.clear();
    // Clearing the tree deletes its items, so the pointer to the skipped group has to be dropped
    // with it, or addResult() would write to a deleted item.
    m_results->clear();
    m_skippedGroup = nullptr;
    m_hitCount = 0;
    m_skippedCount = 0;
    if (where() == Where::OpenTabs) {
        searchOpenTexts(search);
        return;
    }
    SiteSearch::Scope scope;
    scope.folders = {root};
    scope.patterns = m_patternsEdit->text().split(u' ', Qt::SkipEmptyParts);
    setMessage(tr("正在搜索…"));
    m_run.start(scope, search);
    // After start(), since the button states depend on isRunning().
    updateButtons();
}

void FindInFilesPanel::searchOpenTexts(const TextSearch &search)
{
    // Texts already in memory: searched here, at once, as the editor holds them.
    for (const OpenText &open : openTexts()) {
        SiteSearch::FileResult result;
        result.path = open.path;
        result.encoding = open.encoding;
        result.hits = SiteSearch::hitsIn(open.text, search);
        if (!result.hits.isEmpty())
            addResult(result);
    }
    setMessage(tr("找到 %1 处，在 %2 个文件中").arg(m_hitCount).arg(m_found.size()));
    updateButtons();
    emit searchFinished();
}

void FindInFilesPanel::stopSearch()
{
    m_run.stop();
    updateButtons();
}

// Files a result under a top-level row of its own, or under the shared skipped group, which is
// made on the first skip. Both kinds go into m_found, and the two counters grow only here.
void FindInFilesPanel::addResult(const SiteSearch::FileResult &result)
{
    m_found.append(result);
    if (result.skipped != SiteSearch::Skipped::No) {
        ++m_skippedCount;
        if (!m_skippedGroup) {
            m_skippedGroup = new QTreeWidgetItem(m_results);
            m_skippedGroup->setExpanded(false);
        }
        auto *item = new QTreeWidgetItem(m_skippedGroup);
        item->setText(0, tr("%1：%2").arg(shownPath(result.path), result.reason));
        item->setData(0, PathRole, result.path);
        m_skippedGroup->setText(0, tr("已跳过的文件（%1）").arg(m_skippedCount));
        return;
    }
    // Built without a parent so that it can be inserted above the skipped group: with 3 files and
    // the group there are 4 top-level rows, and the new one goes in at 3.
    auto *file = new QTreeWidgetItem;
    file->setText(0, tr("%1（%2 处，%3）")
                         .arg(shownPath(result.path))
                         .arg(result.hits.size())
                         .arg(result.encoding.displayName()));
    file->setData(0, PathRole, result.path);
    file->setToolTip(0, QDir::toNativeSeparators(result.path));
    for (const SiteSearch::Hit &hit : result.hits) {
        auto *row = new QTreeWidgetItem(file);
        const QString where = tr("%1 行 %2 列：").arg(hit.line).arg(hit.column);
        row->setText(0, where + hit.lineText);
        row->setData(0, PathRole, result.path);
        row->setData(0, OffsetRole, hit.offset);
        row->setData(0, LengthRole, hit.length);
        row->setData(0, LineStartRole, where.size());
        row->setData(0, MatchInLineRole, hit.inLine);
    }
    // Files with hits above the skipped ones.
    m_results->insertTopLevelItem(m_results->topLevelItemCount() - (m_skippedGroup ? 1 : 0), file);
    // Only now, as an item that is in no tree cannot be expanded.
    file->setExpanded(true);
    m_hitCount += int(result.hits.size());
}

// Opens the file behind a row. A hit row passes its offset and length, a row with only a path asks
// for 0 and 0, and a row without a path, such as the skipped group, does nothing.
void FindInFilesPanel::activate(QTreeWidgetItem *item)
{
    if (!item || !item->data(0, PathRole).isValid())
        return;
    const QVariant offset = item->data(0, OffsetRole);
    emit openRequested(item->data(0, PathRole).toString(),
                       offset.isValid() ? offset.toLongLong() : 0,
                       offset.isValid() ? item->data(0, LengthRole).toLongLong() : 0);
}

// Plans the changes without writing them. m_found and m_hitCount stay as they are, so the preview
// can be asked for again, for instance with another replacement text. Each plan adds one top-level
// row and one m_planned entry in the same order, and confirmReplace() pairs them by index.
void FindInFilesPanel::previewReplace()
{
    if (m_run.isRunning())
        return;
    m_planned.clear();
    m_results->clear();
    m_skippedGroup = nullptr;
    qsizetype total = 0;
    // A file open in the editor is changed there: its text as it is now, not the disk's.
    QHash<QString, OpenText> open;
    for (OpenText &text : openTexts()) {
        // A document without a path cannot be matched to a result. Keys are made absolute here and
        // in the lookup below, so a relative and an absolute path can meet.
        if (!text.path.isEmpty())
            open.insert(QFileInfo(text.path).absoluteFilePath(), std::move(text));
    }
    for (const SiteSearch::FileResult &result : std::as_const(m_found)) {
        if (result.skipped != SiteSearch::Skipped::No)
            continue;
        const auto inEditor = open.constFind(QFileInfo(result.path).absoluteFilePath());
        SiteSearch::FileChange change;
        if (inEditor != open.cend()) {
            change = SiteSearch::planTextReplace(result.path, inEditor->text, inEditor->encoding,
                                                 m_search, m_replaceEdit->text());
            change.inBuffer = true;
        } else {
            change =
                SiteSearch::planReplace(result.path, result.stamp, m_search, m_replaceEdit->text());
        }
        auto *item = new QTreeWidgetItem(m_results);
        item->setData(0, PathRole, change.path);
        if (change.problem.isEmpty()) {
            item->setText(0,
                          (change.inBuffer ? tr("%1：在编辑器中替换 %2 处") : tr("%1：替换 %2 处"))
                              .arg(shownPath(change.path))
                              .arg(change.count));
            item->setCheckState(0, Qt::Checked);
            total += change.count;
        } else {
            // A file with a problem gets no check state, which reads as unchecked, so
            // confirmReplace() passes it over. It still has its entry in m_planned, which keeps
            // the indexes aligned.
            item->setText(0, tr("%1：不替换，%2").arg(shownPath(change.path), change.problem));
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        }
        m_planned.append(std::move(change));
    }
    setMessage(tr("将在 %1 个文件中替换 %2 处：取消勾选不想改的文件，然后按“确认替换”")
                   .arg(m_planned.size())
                   .arg(total));
    updateButtons();
}

// Splits the ticked changes by place: open documents are replaced at once through
// m_bufferReplacer, disk files are gathered and written by one applyReplace() call. Then the plan,
// the hits and the tree go, as old offsets need not fit the changed texts; whatever could not be
// done is listed instead.
void FindInFilesPanel::confirmReplace()
{
    QList<SiteSearch::FileChange> chosen;
    QStringList inEditor;
    QList<std::pair<QString, QString>> notInEditor;
    for (int i = 0; i < m_planned.size() && i < m_results->topLevelItemCount(); ++i) {
        if (m_results->topLevelItem(i)->checkState(0) != Qt::Checked)
            continue;
        const SiteSearch::FileChange &change = m_planned[i];
        // A buffer change succeeds on any count from 0 up; -1, or no replacer set, puts the file
        // among those not done.
        if (!change.inBuffer) {
            chosen.append(change);
        } else if (m_bufferReplacer &&
                   m_bufferReplacer(change.path, m_search, m_replaceEdit->text()) >= 0) {
            inEditor << change.path;
        } else {
            notInEditor.append({change.path, tr("文件已经关闭，请重新搜索")});
        }
    }
    const QString undo =
        QDir(m_undoRoot).filePath(QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss-zzz"_s));
    // With nothing to write applyReplace() is not called, and the empty outcome leaves m_lastUndo
    // alone, so the former replace-all can still be undone.
    const SiteSearch::ReplaceOutcome outcome =
        chosen.isEmpty() ? SiteSearch::ReplaceOutcome{} : SiteSearch::applyReplace(chosen, undo);
    m_planned.clear();
    m_found.clear();
    m_results->clear();
    m_hitCount = 0;
    const QList<std::pair<QString, QString>> notDone = outcome.notWritten + notInEditor;
    for (const auto &[path, reason] : notDone) {
        auto *item = new QTreeWidgetItem(m_results);
        item->setText(0, tr("%1：没有改写，%2").arg(shownPath(path), reason));
        item->setData(0, PathRole, path);
    }
    if (!outcome.written.isEmpty()) {
        // Only the last replace-all can be undone: the originals of the one before go.
        if (!m_lastUndo.isEmpty())
            QDir(m_lastUndo).removeRecursively();
        m_lastUndo = outcome.undoFolder;
    }
    QString message =
        tr("已改写 %1 个文件，%2 个没有改写").arg(outcome.written.size()).arg(notDone.size());
    if (!inEditor.isEmpty())
        message += tr("；%1 个打开的文件在编辑器中替换，可在其中撤消").arg(inEditor.size());
    setMessage(message);
    updateButtons();
    // Sent last, when the plan, the results and the buttons are already in their final state for
    // any slot that looks at the panel.
    if (!outcome.written.isEmpty())
        emit filesWritten(outcome.written);
}

// Puts back the files of the last replace-all on disk; replacements in open documents are undone
// in the editor. The folder is deleted only if no file failed, but m_lastUndo is forgotten either
// way, so one replace-all gets one undo.
void FindInFilesPanel::undoReplace()
{
    if (m_lastUndo.isEmpty())
        return;
    const QList<std::pair<QString, QString>> failures = SiteSearch::undoReplace(m_lastUndo);
    m_results->clear();
    for (const auto &[path, reason] : failures) {
        auto *item = new QTreeWidgetItem(m_results);
        item->setText(0, tr("%1：无法还原，%2").arg(shownPath(path), reason));
    }
    setMessage(failures.isEmpty() ? tr("已撤消全部替换")
                                  : tr("有 %1 个文件无法还原").arg(failures.size()));
    if (failures.isEmpty())
        QDir(m_lastUndo).removeRecursively();
    m_lastUndo.clear();
    updateButtons();
}
