/*
 * Lets the user narrow a list of encoding names by typing and take one of them. Typing runs
 * applyFilter(), which hides rows and moves the current item to a visible one; updateOk() then
 * allows OK only for a visible current row. Navigation keys pressed in the filter are forwarded to
 * the list by eventFilter(). accept() turns the chosen name into a TextEncoding and closes only if
 * that works.
 */
#include "dialogs/EncodingPickerDialog.h"

#include "toolkit/OkCancelButtons.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

EncodingPickerDialog::EncodingPickerDialog(const QString &title, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"EncodingPickerDialog"_s);
    setWindowTitle(title);
    auto *column = new QVBoxLayout(this);
    auto *filterLabel = new QLabel(tr("查找(&F)："), this);
    m_filterEdit = new QLineEdit(this);
    m_filterEdit->setObjectName(u"filterEdit"_s);
    m_filterEdit->setClearButtonEnabled(true);
    filterLabel->setBuddy(m_filterEdit);
    auto *listLabel = new QLabel(tr("编码(&E)："), this);
    m_encodingList = new QListWidget(this);
    m_encodingList->setObjectName(u"encodingList"_s);
    m_encodingList->setAccessibleName(tr("编码"));
    m_encodingList->addItems(TextEncoding::allNames());
    // Selected before the signals are connected, as updateOk() uses m_okButton, which does not
    // exist yet. The explicit updateOk() at the end of the constructor makes up for the missed
    // signal.
    m_encodingList->setCurrentRow(0);
    listLabel->setBuddy(m_encodingList);
    column->addWidget(filterLabel);
    column->addWidget(m_filterEdit);
    column->addWidget(listLabel);
    column->addWidget(m_encodingList, 1);
    const OkCancelButtons buttons = createOkCancelButtons(this);
    m_okButton = buttons.ok;
    column->addWidget(buttons.box);
    resize(360, 420);

    connect(m_filterEdit, &QLineEdit::textChanged, this, &EncodingPickerDialog::applyFilter);
    connect(m_encodingList, &QListWidget::currentRowChanged, this, &EncodingPickerDialog::updateOk);
    connect(m_encodingList, &QListWidget::itemActivated, this, &EncodingPickerDialog::accept);
    m_filterEdit->installEventFilter(this);
    updateOk();
    m_filterEdit->setFocus();
}

bool EncodingPickerDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filterEdit && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The list moves while the typing goes on in the filter.
            QCoreApplication::sendEvent(m_encodingList, event);
            // Reports the key as handled, so the line edit does not act on it as well.
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Matches the trimmed text anywhere in a name, ignoring case, so "1252" finds a name that only
// ends in it. Blanks alone trim to nothing and show every row.
void EncodingPickerDialog::applyFilter(const QString &text)
{
    const QString wanted = text.trimmed();
    QListWidgetItem *first = nullptr;
    for (int row = 0; row < m_encodingList->count(); ++row) {
        QListWidgetItem *item = m_encodingList->item(row);
        const bool shown = item->text().contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && !first)
            first = item;
    }
    // The selection follows the filter: what Enter takes is always in sight.
    QListWidgetItem *current = m_encodingList->currentItem();
    // A current row that is still shown is kept, even if it is not the first match. With no match
    // at all, first is null, no row stays current and OK is disabled.
    if (!current || current->isHidden())
        m_encodingList->setCurrentItem(first);
    updateOk();
}

void EncodingPickerDialog::updateOk()
{
    const QListWidgetItem *current = m_encodingList->currentItem();
    m_okButton->setEnabled(current && !current->isHidden());
}

// Repeats the check of updateOk() because activating a list item comes here without passing
// through the OK button. A name that forLabel() does not resolve leaves the dialog open and
// chosen() empty.
void EncodingPickerDialog::accept()
{
    const QListWidgetItem *current = m_encodingList->currentItem();
    if (!current || current->isHidden())
        return;
    m_chosen = TextEncoding::forLabel(current->text());
    if (!m_chosen)
        return;
    QDialog::accept();
}
