/*
 * Takes a copy of the editor's text, has it checked on a worker thread and turns the result into a
 * filtered tree of problems. checkNow starts the work, the watcher's finished signal brings it to
 * showResult, and that stores m_problems, refreshes the filters and calls fillList. The filters
 * call fillList directly, so changing one redraws from m_problems without a new check. Rows hold
 * indexes into m_problems, which goTo reads back, so rows and list must be replaced together. A
 * request made during a running check only sets m_again.
 */
#include "document/MarkupCheckPanel.h"

#include "document/DocumentController.h"
#include "toolkit/SourceEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QtConcurrent/QtConcurrentRun>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

using namespace Qt::StringLiterals;
using Severity = MarkupProblem::Severity;

namespace {

// The values double as indexes into m_severity and the counts in showResult, both of length three,
// so they must stay within 0 to 2.
constexpr Severity Severities[] = {Severity::Error, Severity::Warning, Severity::Hint};

QIcon severityIcon(Severity severity)
{
    QStyle *style = QApplication::style();
    switch (severity) {
    case Severity::Error:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case Severity::Warning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case Severity::Hint:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    }
    return {};
}

// The order must match the header labels set in the constructor and the strings given to each row
// in fillList.
enum Column
{
    LineColumn,
    ColumnColumn,
    KindColumn,
    MessageColumn,
    SeverityColumn,
};

} // namespace

MarkupCheckPanel::MarkupCheckPanel(SourceEditor *editor, DocumentController *document,
                                   QWidget *parent)
    : QDockWidget(tr("检查标签"), parent), m_editor(editor), m_document(document)
{
    setObjectName(u"MarkupCheckPanel"_s);
    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(4, 4, 4, 4);
    m_status = new NoteLabel(tr("检查结果"), body);
    m_status->setObjectName(u"markupCheckStatus"_s);

    auto *filters = new QHBoxLayout;
    for (Severity severity : Severities) {
        auto *box = new QCheckBox(MarkupCheck::severityName(severity), body);
        box->setObjectName(u"markupSeverity%1"_s.arg(int(severity)));
        // Set before the connection below: toggled would otherwise run fillList while m_kind and
        // m_list are still null.
        box->setChecked(true);
        box->setIcon(severityIcon(severity));
        box->setAccessibleName(tr("显示%1").arg(MarkupCheck::severityName(severity)));
        connect(box, &QCheckBox::toggled, this, &MarkupCheckPanel::fillList);
        m_severity[int(severity)] = box;
        filters->addWidget(box);
    }
    auto *kindLabel = new QLabel(tr("问题类型(&K)："), body);
    m_kind = new QComboBox(body);
    m_kind->setObjectName(u"markupKindFilter"_s);
    m_kind->setAccessibleName(tr("问题类型"));
    // The data -1 stands for no narrowing by kind. Adding the first item changes the current
    // index, so it comes before the connection, as m_list does not exist yet.
    m_kind->addItem(tr("全部"), -1);
    kindLabel->setBuddy(m_kind);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &MarkupCheckPanel::fillList);
    filters->addSpacing(12);
    filters->addWidget(kindLabel);
    filters->addWidget(m_kind);
    filters->addStretch(1);

    m_list = new QTreeWidget(body);
    m_list->setObjectName(u"markupProblemList"_s);
    m_list->setAccessibleName(tr("标签问题"));
    m_list->setHeaderLabels({tr("行"), tr("列"), tr("问题"), tr("说明"), tr("级别")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_status->setBuddy(m_list);
    m_status->heardIn(m_list);
    column->addWidget(m_status);
    column->addLayout(filters);
    column->addWidget(m_list, 1);
    setWidget(body);

    // A click, Enter or a double click all go to the problem.
    connect(m_list, &QTreeWidget::itemClicked, this, &MarkupCheckPanel::goTo);
    connect(m_list, &QTreeWidget::itemActivated, this, &MarkupCheckPanel::goTo);
    // The watcher lives in the panel's thread, so showResult runs there and may touch widgets.
    connect(&m_watcher, &QFutureWatcher<QList<MarkupProblem>>::finished, this,
            &MarkupCheckPanel::showResult);
}

MarkupCheckPanel::~MarkupCheckPanel()
{
    // Blocks until a running check has ended, so no worker started here outlives the panel.
    m_watcher.waitForFinished();
}

QCheckBox *MarkupCheckPanel::severityFilter(Severity severity) const
{
    return m_severity[int(severity)];
}

void MarkupCheckPanel::checkNow()
{
    show();
    raise();
    m_status->setNote(tr("正在检查…"));
    if (m_watcher.isRunning()) {
        // The text changed under the running check: check once more when it is done.
        m_again = true;
        return;
    }
    // One copy of the bytes here; decoding and checking happen on the worker.
    QByteArray utf8(m_editor->utf8Text().data(), m_editor->utf8Text().size());
    // Read here and passed by value, so the worker never touches the document or the editor, and a
    // later switch of document cannot disturb a running check.
    MarkupCheck::Options options;
    options.savedEncoding = m_document->encoding();
    options.fileName = m_document->filePath();
    m_watcher.setFuture(QtConcurrent::run([utf8 = std::move(utf8), options] {
        return MarkupCheck::check(QString::fromUtf8(utf8), options);
    }));
}

void MarkupCheckPanel::setDocument(SourceEditor *editor, DocumentController *document)
{
    if (editor == m_editor)
        return;
    m_editor = editor;
    m_document = document;
    // Problems and rows go together, since a remaining row would index into an empty list.
    m_problems.clear();
    m_list->clear();
    m_status->setNote(QString());
    // A check still running for the other document is done again for this one.
    if (isVisible() || m_watcher.isRunning())
        checkNow();
}

void MarkupCheckPanel::showResult()
{
    // This result belongs to an older text or another document and is dropped unread. The flag is
    // cleared first; left set, it would make each result start yet another check.
    if (m_again) {
        m_again = false;
        checkNow();
        return;
    }
    m_problems = m_watcher.result();

    // Counted over all problems, whatever the filters hide, so a switched-off severity still shows
    // its number.
    int counts[3] = {};
    std::map<int, int> kinds;
    for (const MarkupProblem &p : std::as_const(m_problems)) {
        ++counts[int(p.severity)];
        ++kinds[int(p.kind)];
    }
    for (Severity severity : Severities) {
        m_severity[int(severity)]->setText(
            tr("%1 %2").arg(MarkupCheck::severityName(severity)).arg(counts[int(severity)]));
    }
    // The kinds this page has; the one chosen stays chosen while the page still has it.
    const int chosen = m_kind->currentData().toInt();
    {
        // Clearing and refilling would change the current index and run fillList on a half-filled
        // box. With signals blocked it runs once, below, after the box has its final choice.
        const QSignalBlocker quiet(m_kind);
        m_kind->clear();
        m_kind->addItem(tr("全部"), -1);
        for (const auto &[kind, count] : kinds) {
            m_kind->addItem(
                tr("%1（%2）").arg(MarkupCheck::kindName(MarkupProblem::Kind(kind))).arg(count),
                kind);
        }
        // findData gives -1 when the chosen kind is gone, and max turns that into 0, the entry for
        // all kinds.
        m_kind->setCurrentIndex(std::max(0, m_kind->findData(chosen)));
    }
    fillList();
    m_status->setNote(m_problems.isEmpty() ? tr("没有发现问题。")
                                           : tr("发现 %1 个问题。").arg(m_problems.size()));
    emit checked();
}

// Works in two passes: the first filters and counts per kind, the second builds rows, because
// folding must be decided before a kind's first row is made.
void MarkupCheckPanel::fillList()
{
    m_list->clear();
    const int kindShown = m_kind->currentData().toInt();
    QList<int> shown;
    std::map<int, int> perKind;
    for (qsizetype i = 0; i < m_problems.size(); ++i) {
        const MarkupProblem &p = m_problems.at(i);
        if (!m_severity[int(p.severity)]->isChecked())
            continue;
        if (kindShown >= 0 && int(p.kind) != kindShown)
            continue;
        shown.append(int(i));
        ++perKind[int(p.kind)];
    }

    // The index refers to m_problems, not to the filtered list, so goTo can look it up directly.
    auto row = [&](int index) {
        const MarkupProblem &p = m_problems.at(index);
        auto *item = new QTreeWidgetItem({QString::number(p.line), QString::number(p.column),
                                          MarkupCheck::kindName(p.kind), p.message,
                                          MarkupCheck::severityName(p.severity)});
        item->setIcon(LineColumn, severityIcon(p.severity));
        item->setData(LineColumn, Qt::UserRole, index);
        return item;
    };
    // Many reports of one kind fold into one row, where the first of them stands.
    std::map<int, QTreeWidgetItem *> groups;
    QList<QTreeWidgetItem *> items;
    QTreeWidgetItem *firstError = nullptr;
    QTreeWidgetItem *first = nullptr;
    for (int index : std::as_const(shown)) {
        const MarkupProblem &p = m_problems.at(index);
        QTreeWidgetItem *item = row(index);
        // The count covers only what passed the filters. With GroupAbove at 5, five reports stay
        // five plain rows, while six become one group row with six children.
        if (perKind[int(p.kind)] > GroupAbove) {
            // A reference into the map: null at the kind's first report, and the group made then
            // is found again by the later ones.
            QTreeWidgetItem *&group = groups[int(p.kind)];
            if (!group) {
                group = new QTreeWidgetItem({QString::number(p.line), QString::number(p.column),
                                             MarkupCheck::kindName(p.kind),
                                             tr("共 %1 处，展开查看").arg(perKind[int(p.kind)]),
                                             MarkupCheck::severityName(p.severity)});
                group->setIcon(LineColumn, severityIcon(p.severity));
                // A negative index makes goTo ignore the group row itself; only its children lead
                // to a place.
                group->setData(LineColumn, Qt::UserRole, -1);
                items.append(group);
            }
            group->addChild(item);
        } else {
            items.append(item);
        }
        if (!first)
            first = item;
        if (!firstError && p.severity == Severity::Error)
            firstError = item;
    }
    m_list->setRootIsDecorated(!groups.empty());
    m_list->addTopLevelItems(items);
    // The items must already be in the tree, since expanding has no effect on an item without a
    // view. Making a row current raises neither signal that goTo listens to, so the caret and the
    // focus stay where they are.
    if (QTreeWidgetItem *current = firstError ? firstError : first) {
        if (current->parent())
            current->parent()->setExpanded(true);
        m_list->setCurrentItem(current);
        m_list->scrollToItem(current);
    }
}

void MarkupCheckPanel::goTo(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const int index = item->data(LineColumn, Qt::UserRole).toInt();
    if (index < 0 || index >= m_problems.size())
        return;
    const MarkupProblem &p = m_problems.at(index);
    const int line = std::min(p.line - 1, m_editor->lineCount() - 1);
    // The column counts characters; the editor's positions count UTF-8 bytes.
    const QString lineText = m_editor->text(line);
    // For column 3 in a line starting with 中文, left(2) takes both characters and the offset is 6
    // bytes.
    const long offset = lineText.left(p.column - 1).toUtf8().size();
    const qint64 start = m_editor->lineStart(line + 1);
    // Bounded by the line's end, so a column past it cannot put the caret on the next line.
    m_editor->goToPosition(std::min(start + offset, m_editor->lineEnd(line + 1)));
    m_editor->setFocus();
}
