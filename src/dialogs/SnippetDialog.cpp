#include "dialogs/SnippetDialog.h"

#include "toolkit/SourceEditor.h"
#include "toolkit/UiServices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

SnippetDialog::SnippetDialog(const DialogContext &context, const QString &title, QSize outerSize)
    : QDialog(context.window)
    , m_context(context)
    , m_okButton(new QPushButton(u"确定"_s, this))
    , m_cancelButton(new QPushButton(u"取消"_s, this))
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
    const auto chosen =
        m_context.ui->chooseOpenFile(this, windowTitle(), state.fileName, state.nameFilters);
    if (!chosen)
        return;
    state.fileName = *chosen;
    pathEdit->setText(*chosen);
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
    if (modal) {
        dialog->open(); // window-modal over the main window, without a nested event loop
    } else {
        dialog->setModal(false);
        dialog->show();
    }
}

} // namespace DialogOpener
