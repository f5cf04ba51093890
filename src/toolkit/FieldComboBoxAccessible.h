#pragma once

#include <QAccessibleWidget>

class QComboBox;

// What screen readers see of a FieldComboBox: named by its caption (its accessible name or the
// label it is the buddy of), with its text as the value. Qt's own interface names an editable
// combo box by its text on Linux, so a field that holds text could no longer be found by its
// caption. The children stay Qt's: the drop-down list, then the line edit.
class FieldComboBoxAccessible : public QAccessibleWidget
{
public:
    explicit FieldComboBoxAccessible(QComboBox *combo);

    static void install();

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    // QAccessibleActionInterface: opening the list, besides the widget's own actions.
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    QComboBox *comboBox() const;
};
