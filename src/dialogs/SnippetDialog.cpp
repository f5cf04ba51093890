#include "dialogs/SnippetDialog.h"

#include "toolkit/DialogFocus.h"
#include "toolkit/FieldComboBox.h"
#include "toolkit/SourceEditor.h"
#include "toolkit/UiServices.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

SnippetDialog::SnippetDialog(const DialogContext &context, const QString &title, QSize outerSize)
    : QDialog(context.window), m_context(context), m_okButton(new QPushButton(u"确定"_s, this)),
      m_cancelButton(new QPushButton(u"取消"_s, this))
{
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(outerSize);
    m_okButton->setObjectName(u"okButton"_s);
    m_okButton->setDefault(true);
    m_cancelButton->setObjectName(u"cancelButton"_s);
    connect(m_okButton, &QPushButton::clicked, this, &SnippetDialog::confirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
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

QBoxLayout *SnippetDialog::createButtonRow()
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_okButton);
    row->addWidget(m_cancelButton);
    return row;
}

QLabel *SnippetDialog::labelFor(const QString &text, QWidget *field, QWidget *parent)
{
    auto *label = new QLabel(text, parent ? parent : this);
    label->setBuddy(field);
    field->setAccessibleName(text);
    return label;
}

namespace DialogOpener {

void show(QDialog *dialog, bool modal)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (dialog->objectName().isEmpty()) // its class name: HyperlinkDialog, ImageDialog, ...
        dialog->setObjectName(QString::fromLatin1(dialog->metaObject()->className()));
    if (modal) {
        dialog->open(); // window-modal over the main window, without a nested event loop
    } else {
        dialog->setModal(false);
        dialog->show();
    }
}

} // namespace DialogOpener
