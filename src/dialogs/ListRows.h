#pragma once

#include <QItemSelectionModel>
#include <QListWidget>

// Row handling shared by the dialogs that collect rows in list boxes.
namespace ListRows {

// The selected row, or -1 when nothing is selected.
inline int selectedRow(const QListWidget *list)
{
    const QModelIndexList rows = list->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Appends an item and makes it the selected one.
inline void append(QListWidget *list, const QString &text)
{
    list->addItem(text);
    list->setCurrentRow(list->count() - 1);
}

// Removes a row and leaves nothing selected: deleting never picks a neighbour on the user's
// behalf. A row that does not exist (-1: nothing selected) leaves the list as it is.
inline void remove(QListWidget *list, int row)
{
    if (row < 0 || row >= list->count())
        return;
    delete list->takeItem(row);
    list->selectionModel()->clear();
}

} // namespace ListRows
