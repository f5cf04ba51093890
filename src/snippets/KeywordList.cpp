#include "snippets/KeywordList.h"

#include <QKeyEvent>

KeywordList::KeywordList(Trigger trigger, QWidget *parent) : QListWidget(parent), m_trigger(trigger)
{
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    if (m_trigger == Trigger::ItemDoubleClick)
        connect(this, &QListWidget::itemDoubleClicked, this, &KeywordList::chooseSelected);
}

void KeywordList::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (m_trigger == Trigger::ListDoubleClick && event->button() == Qt::LeftButton)
        chooseSelected();
}

void KeywordList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        chooseSelected();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void KeywordList::chooseSelected()
{
    const QList<QListWidgetItem *> selected = selectedItems();
    if (!selected.isEmpty())
        emit keywordChosen(selected.constFirst()->text());
}
