/*
 * Keeps the options of a select element in two list widgets, where row n of one belongs to row n
 * of the other. Rows come in through appendOptionRow(), fed by the child dialog's signal, or
 * through setInput(), and leave through deleteOptionRow(); each of these changes both lists.
 * Selection and scrolling are linked in both directions, and a link comes to rest once the two
 * sides agree. buildPieces() reads the widgets afresh through input(), so there is no second copy
 * of the options to keep in step.
 */
#include "dialogs/DropDownDialog.h"

#include "core/SelectListSnippets.h"
#include "dialogs/ListRows.h"
#include "toolkit/DialogOpener.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace {

// Gives a row the height of the taller of its two items, so the rows of the two lists line up
// even when one item needs a taller fallback font (Chinese beside Latin text).
class PairedRowDelegate : public QStyledItemDelegate
{
public:
    // The other list is kept as a plain pointer, so it has to stay alive as long as this delegate
    // is asked for sizes.
    PairedRowDelegate(const QListWidget *other, QObject *parent)
        : QStyledItemDelegate(parent), m_other(other)
    {}

    // Measures the item and its twin in the same row of the other list, and keeps its own width.
    // With heights of 17 and 21, both lists arrive at 21. The twin is measured with the base
    // class, not with the other list's delegate, since two delegates asking each other would never
    // end.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QModelIndex twin = m_other->model()->index(index.row(), 0);
        // While a row is being added, one list is briefly longer than the other; a row without a
        // twin keeps its own height.
        if (twin.isValid())
            size.setHeight(
                qMax(size.height(), QStyledItemDelegate::sizeHint(option, twin).height()));
        return size;
    }

private:
    const QListWidget *m_other;
};

} // namespace

DropDownDialog::DropDownDialog(const DialogContext &context)
    : SnippetDialog(context, tr("下拉框"), QSize(380, 326))
{
    auto *group = new QGroupBox(this);
    m_selectNameEdit = new QLineEdit(u"Combo1"_s, group);
    m_selectNameEdit->setObjectName(u"selectNameEdit"_s);
    m_optionsList = new QListWidget(group);
    m_optionsList->setObjectName(u"optionsList"_s);
    m_valuesList = new QListWidget(group);
    m_valuesList->setObjectName(u"valuesList"_s);
    auto *addOptionButton = new QPushButton(tr("添加"), group);
    addOptionButton->setObjectName(u"addOptionButton"_s);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // this one instead of the dialog's default button.
    addOptionButton->setAutoDefault(false);
    auto *deleteOptionButton = new QPushButton(tr("删除"), group);
    deleteOptionButton->setObjectName(u"deleteOptionButton"_s);
    deleteOptionButton->setAutoDefault(false);
    m_multipleCheck = new QCheckBox(tr("是否多选项"), this);
    m_multipleCheck->setObjectName(u"multipleCheck"_s);

    auto *name = new QHBoxLayout;
    name->addWidget(labelFor(tr("名称："), m_selectNameEdit, group));
    name->addWidget(m_selectNameEdit);
    auto *listButtons = new QVBoxLayout;
    listButtons->addWidget(addOptionButton);
    listButtons->addWidget(deleteOptionButton);
    listButtons->addStretch();
    auto *grid = new QGridLayout(group);
    grid->addLayout(name, 0, 0, 1, 3);
    grid->addWidget(labelFor(tr("下拉框选项："), m_optionsList, group), 1, 0);
    grid->addWidget(labelFor(tr("指定值："), m_valuesList, group), 1, 1);
    grid->addWidget(m_optionsList, 2, 0);
    grid->addWidget(m_valuesList, 2, 1);
    grid->addLayout(listButtons, 2, 2);
    grid->setRowStretch(2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_multipleCheck);
    buttons->addWidget(createButtonRow(), 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(addOptionButton, &QPushButton::clicked, this, &DropDownDialog::showAddOptionDialog);
    connect(deleteOptionButton, &QPushButton::clicked, this, &DropDownDialog::deleteOptionRow);
    // Both lists must exist by now, as each delegate points at the opposite one. setItemDelegate()
    // takes no ownership, so the list given as parent is what frees the delegate.
    m_optionsList->setItemDelegate(new PairedRowDelegate(m_valuesList, m_optionsList));
    m_valuesList->setItemDelegate(new PairedRowDelegate(m_optionsList, m_valuesList));
    // Rows of equal height scrolled together stay side by side.
    connect(m_optionsList->verticalScrollBar(), &QScrollBar::valueChanged,
            m_valuesList->verticalScrollBar(), &QScrollBar::setValue);
    // The two connections do not chase each other: a scroll bar emits valueChanged only when its
    // value really changes, so the echo stops at a bar that already stands there.
    connect(m_valuesList->verticalScrollBar(), &QScrollBar::valueChanged,
            m_optionsList->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_optionsList, &QListWidget::itemSelectionChanged, this,
            [this] { selectSameRow(m_optionsList, m_valuesList); });
    connect(m_valuesList, &QListWidget::itemSelectionChanged, this,
            [this] { selectSameRow(m_valuesList, m_optionsList); });
}

// Walks the rows of the options list and looks up the value in the same row of the other list; a
// missing value item becomes an empty value.
DialogInputs::DropDownInput DropDownDialog::input() const
{
    // "下拉框选项：" holds what the list shows, "指定值：" what the form sends.
    DialogInputs::DropDownInput input{m_selectNameEdit->text(), m_multipleCheck->isChecked(), {}};
    input.options.reserve(m_optionsList->count());
    for (int row = 0; row < m_optionsList->count(); ++row) {
        const QListWidgetItem *value = m_valuesList->item(row);
        // The order inside the braces matters: the value sent comes first, the shown text second.
        input.options.append({value ? value->text() : QString(), m_optionsList->item(row)->text()});
    }
    return input;
}

// Replaces all rows instead of adding to them, so calling it again leaves no options from the
// earlier input.
void DropDownDialog::setInput(const DialogInputs::DropDownInput &input)
{
    m_selectNameEdit->setText(input.name);
    m_multipleCheck->setChecked(input.multiple);
    m_optionsList->clear();
    m_valuesList->clear();
    for (const SelectListSnippets::Option &option : input.options) {
        m_optionsList->addItem(option.text);
        m_valuesList->addItem(option.value);
    }
}

QStringList DropDownDialog::buildPieces() const
{
    return DialogInputs::pieces(input());
}

bool DropDownDialog::closesOnConfirm() const
{
    return !m_multipleCheck->isChecked();
}

void DropDownDialog::showAddOptionDialog()
{
    // The signal is connected inside the factory, once per child built. Connecting after
    // showChild() instead would add every row twice if the same child were shown a second time.
    DialogOpener::showChild(m_addOptionDialog, [this] {
        auto *child = new AddOptionDialog(this);
        connect(child, &AddOptionDialog::rowAdded, this, &DropDownDialog::appendOptionRow);
        return child;
    });
}

void DropDownDialog::appendOptionRow(const QString &option, const QString &value)
{
    m_optionsList->addItem(option);
    m_valuesList->addItem(value);
    // Must come after both items are added: the selection signal makes selectSameRow() choose the
    // same row in the values list, which has to exist by then. With two rows before, the new one
    // is row 2 of 3.
    m_optionsList->setCurrentRow(m_optionsList->count() - 1); // selects the row in both lists
}

void DropDownDialog::deleteOptionRow()
{
    // Taken once, before anything is removed. The first removal can move the selection in both
    // lists, and a row asked for again could then belong to another option.
    const int row = ListRows::selectedRow(m_optionsList);
    ListRows::remove(m_optionsList, row);
    ListRows::remove(m_valuesList, row);
}

void DropDownDialog::selectSameRow(QListWidget *from, QListWidget *to)
{
    const int row = ListRows::selectedRow(from);
    // Ends the mutual calls. If row 2 is chosen while the other list is at 0, that list moves to 2
    // and its own signal calls back with the lists swapped; now 2 equals 2 and nothing more
    // happens.
    if (row == ListRows::selectedRow(to))
        return;
    // No selection is mirrored too: clear() drops the current item along with the selection.
    if (row < 0)
        to->selectionModel()->clear();
    else
        to->setCurrentRow(row);
}
