/*
 * Fills a single-selection list from strings and turns a double-click or Enter into keywordChosen.
 * Both routes end in chooseSelected, which goes by the selection.
 */
#include "snippets/KeywordList.h"

#include <QKeyEvent>

KeywordList::KeywordList(QWidget *parent) : QListWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The slot drops the clicked item the signal carries, so the selection alone decides what is
    // offered.
    connect(this, &QListWidget::itemDoubleClicked, this, &KeywordList::chooseSelected);
}

void KeywordList::setKeywords(const QStringList &keywords)
{
    // A second call replaces the old keywords instead of adding to them.
    clear();
    for (const QString &keyword : keywords) {
        auto *item = new QListWidgetItem(keyword, this);
        item->setToolTip(keyword);
    }
}

void KeywordList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        chooseSelected();
        // Accepted, so that Enter does not travel on to the parent widget.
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
