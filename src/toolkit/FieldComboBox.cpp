#include "toolkit/FieldComboBox.h"

#include "toolkit/FieldComboBoxAccessible.h"

#include <QCompleter>

FieldComboBox::FieldComboBox(const QStringList &items, QWidget *parent) : QComboBox(parent)
{
    FieldComboBoxAccessible::install();
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    addItems(items);
    // The combo box matches the typed text against its items as its completer does, so a
    // case-sensitive completer also keeps it from switching to an item of another case.
    QCompleter *suggestions = completer();
    suggestions->setCaseSensitivity(Qt::CaseSensitive);
    suggestions->setCompletionMode(QCompleter::PopupCompletion);
}
