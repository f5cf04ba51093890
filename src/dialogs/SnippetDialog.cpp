#include "dialogs/SnippetDialog.h"

#include "toolkit/DialogFocus.h"
#include "toolkit/FieldComboBox.h"
#include "toolkit/OkCancelButtons.h"
#include "toolkit/SourceEditor.h"
#include "toolkit/UiServices.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

SnippetDialog::SnippetDialog(const DialogContext &context, const QString &title, QSize outerSize)
    : QDialog(context.window), m_context(context)
{
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(outerSize);
}

void SnippetDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    DialogFocus::focusFirstField(this);
}

void SnippetDialog::confirm()
{
    insertPieces(buildPieces());
    if (closesOnConfirm())
        accept();
}

void SnippetDialog::insertPieces(const QStringList &pieces)
{
    for (const QString &piece : pieces)
        m_context.editor->insertSnippet(piece);
}

void SnippetDialog::browseForPath(FileDialogState &state, QLineEdit *pathEdit)
{
    // Before the first choice of this opening the picker starts in the document's folder.
    QString start = state.fileName;
    if (start.isEmpty() && m_context.documentFolder)
        start = m_context.documentFolder();
    const auto chosen = m_context.ui->chooseOpenFile(this, windowTitle(), start, state.nameFilters);
    if (!chosen)
        return;
    state.fileName = *chosen;
    pathEdit->setText(*chosen);
}

QBoxLayout *SnippetDialog::pathFieldWithBrowse(QLineEdit *pathEdit, FileDialogState &state)
{
    auto *browse = new QPushButton(u"..."_s, pathEdit->parentWidget());
    browse->setObjectName(u"browseButton"_s);
    browse->setAccessibleName(u"浏览"_s);
    // A small square button, as high as the field beside it.
    const int side = pathEdit->sizeHint().height();
    browse->setFixedSize(side + 4, side);
    connect(browse, &QPushButton::clicked, this,
            [this, pathEdit, &state] { browseForPath(state, pathEdit); });

    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(pathEdit, 1);
    row->addWidget(browse);
    return row;
}

QLineEdit *SnippetDialog::createLineEdit(const QString &objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

QComboBox *SnippetDialog::createComboBox(const QString &objectName, const QStringList &items,
                                         QWidget *parent)
{
    auto *combo = new FieldComboBox(items, parent);
    combo->setObjectName(objectName);
    return combo;
}

QGroupBox *SnippetDialog::createFrame(const QString &objectName)
{
    auto *frame = new QGroupBox(this);
    frame->setObjectName(objectName);
    return frame;
}

QDialogButtonBox *SnippetDialog::createButtonRow()
{
    Q_ASSERT(!m_okButton);
    const OkCancelButtons buttons = createOkCancelButtons(this, [this] { confirm(); });
    m_okButton = buttons.ok;
    m_cancelButton = buttons.cancel;
    return buttons.box;
}

QLabel *SnippetDialog::labelFor(const QString &text, QWidget *field, QWidget *parent)
{
    auto *label = new QLabel(text, parent ? parent : this);
    label->setBuddy(field);
    field->setAccessibleName(text);
    return label;
}
