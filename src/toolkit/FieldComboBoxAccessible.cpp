/*
 * Supplies the accessible interface for FieldComboBox through a factory that install registers
 * with Qt. The interface stores no state of its own: text, state, children and actions are read
 * from the live combo box on each call. Child 0 is the drop-down view and child 1 the line edit,
 * and the three child methods must agree on that.
 */
#include "toolkit/FieldComboBoxAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // Qt offers an object's class name and then those of its base classes, so subclasses of
    // FieldComboBox match too. The name check is what makes the cast valid.
    if (className == u"FieldComboBox" && object && object->isWidgetType())
        return new FieldComboBoxAccessible(static_cast<QComboBox *>(object));
    return nullptr;
}

} // namespace

FieldComboBoxAccessible::FieldComboBoxAccessible(QComboBox *combo)
    : QAccessibleWidget(combo, QAccessible::ComboBox)
{}

void FieldComboBoxAccessible::install()
{
    // Every FieldComboBox constructor calls this, so the flag keeps the factory from being
    // registered again for each field.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(factory);
        installed = true;
    }
}

QComboBox *FieldComboBoxAccessible::comboBox() const
{
    return static_cast<QComboBox *>(widget());
}

QString FieldComboBoxAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return comboBox()->currentText();
    return QAccessibleWidget::text(t); // the name: the caption, never the text
}

QAccessible::State FieldComboBoxAccessible::state() const
{
    // Starts from the widget's general state, such as focus and disabled, and adds what is
    // particular to a combo box.
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = comboBox()->view() && comboBox()->view()->isVisible();
    s.editable = comboBox()->isEditable();
    return s;
}

int FieldComboBoxAccessible::childCount() const
{
    // The line edit exists only while the combo box is editable; the list always counts.
    return comboBox()->lineEdit() ? 2 : 1;
}

QAccessibleInterface *FieldComboBoxAccessible::child(int index) const
{
    if (index == 0)
        return QAccessible::queryAccessibleInterface(comboBox()->view());
    if (index == 1 && comboBox()->lineEdit())
        return QAccessible::queryAccessibleInterface(comboBox()->lineEdit());
    return nullptr;
}

int FieldComboBoxAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    // Compares the underlying objects, not the interface pointers, so any interface for the same
    // widget is recognised.
    if (child->object() == comboBox()->view())
        return 0;
    if (comboBox()->lineEdit() && child->object() == comboBox()->lineEdit())
        return 1;
    return -1;
}

QStringList FieldComboBoxAccessible::actionNames() const
{
    // The list action comes first, before the actions every widget offers.
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
}

void FieldComboBoxAccessible::doAction(const QString &actionName)
{
    if (actionName != showMenuAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // One action serves both ways: it closes an open list and opens a closed one.
    if (comboBox()->view()->isVisible())
        comboBox()->hidePopup();
    else
        comboBox()->showPopup();
}
