#include "document/MarkupCheckPanel.h"

#include "document/DocumentController.h"
#include "toolkit/SourceEditor.h"

#include <QHeaderView>
#include <QLabel>
#include <QtConcurrent/QtConcurrentRun>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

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
    m_list = new QTreeWidget(body);
    m_list->setObjectName(u"markupProblemList"_s);
    m_list->setAccessibleName(tr("标签问题"));
    m_list->setHeaderLabels({tr("行"), tr("列"), tr("问题"), tr("说明")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_status->setBuddy(m_list);
    m_status->heardIn(m_list);
    column->addWidget(m_status);
    column->addWidget(m_list, 1);
    setWidget(body);

    // A click, Enter or a double click all go to the problem.
    connect(m_list, &QTreeWidget::itemClicked, this, &MarkupCheckPanel::goTo);
    connect(m_list, &QTreeWidget::itemActivated, this, &MarkupCheckPanel::goTo);
    connect(&m_watcher, &QFutureWatcher<QList<MarkupProblem>>::finished, this,
            &MarkupCheckPanel::showResult);
}

MarkupCheckPanel::~MarkupCheckPanel()
{
    m_watcher.waitForFinished();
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
    const TextEncoding encoding = m_document->encoding();
    m_watcher.setFuture(QtConcurrent::run([utf8 = std::move(utf8), encoding] {
        return MarkupCheck::check(QString::fromUtf8(utf8), encoding);
    }));
}

void MarkupCheckPanel::setDocument(SourceEditor *editor, DocumentController *document)
{
    if (editor == m_editor)
        return;
    m_editor = editor;
    m_document = document;
    m_problems.clear();
    m_list->clear();
    m_status->setNote(QString());
    // A check still running for the other document is done again for this one.
    if (isVisible() || m_watcher.isRunning())
        checkNow();
}

void MarkupCheckPanel::showResult()
{
    if (m_again) {
        m_again = false;
        checkNow();
        return;
    }
    m_problems = m_watcher.result();
    m_list->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(m_problems.size());
    for (qsizetype i = 0; i < m_problems.size(); ++i) {
        const MarkupProblem &p = m_problems.at(i);
        auto *item = new QTreeWidgetItem({QString::number(p.line), QString::number(p.column),
                                          MarkupCheck::kindName(p.kind), p.message});
        item->setData(0, Qt::UserRole, int(i));
        items.append(item);
    }
    m_list->addTopLevelItems(items);
    m_status->setNote(m_problems.isEmpty() ? tr("没有发现问题。")
                                           : tr("发现 %1 个问题。").arg(m_problems.size()));
    if (!items.isEmpty())
        m_list->setCurrentItem(items.constFirst());
    emit checked();
}

void MarkupCheckPanel::goTo(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const int index = item->data(0, Qt::UserRole).toInt();
    if (index < 0 || index >= m_problems.size())
        return;
    const MarkupProblem &p = m_problems.at(index);
    const int line = std::min(p.line - 1, m_editor->lineCount() - 1);
    // The column counts characters; the editor's positions count UTF-8 bytes.
    const QString lineText = m_editor->text(line);
    const long offset = lineText.left(p.column - 1).toUtf8().size();
    const qint64 start = m_editor->lineStart(line + 1);
    m_editor->goToPosition(std::min(start + offset, m_editor->lineEnd(line + 1)));
    m_editor->setFocus();
}
