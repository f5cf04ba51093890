#pragma once

#include <QComboBox>

// An editable combo box whose text is what the user typed, to the letter. Qt's own completer
// matches without regard to case, fills in the rest of an item inline and, when editing
// ends, switches to the matching item: "get" would become "GET" and "Java" "JavaScript".
// Here the suggestions are a case-sensitive popup and nothing is filled in or replaced.
// Typing never adds items. A screen reader knows the field by its caption, whatever it holds.
class FieldComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit FieldComboBox(const QStringList &items, QWidget *parent = nullptr);
};
