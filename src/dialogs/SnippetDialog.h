#pragma once

#include "dialogs/DialogContext.h"

#include <QDialog>
#include <QStringList>

class QBoxLayout;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// The shared pattern of the snippet dialogs: built fresh on every opening and deleted on
// close, a fixed frame, "确定" builds the pieces and hands them to the editor one by one,
// "取消" and the frame's close box insert nothing.
class SnippetDialog : public QDialog
{
    Q_OBJECT

public:
    SnippetDialog(const DialogContext &context, const QString &title, QSize outerSize);

    // Null until the dialog has built its button row.
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // A file picker's state that lasts for one opening of a dialog: the last chosen path.
    struct FileDialogState
    {
        QString fileName;
        QStringList nameFilters; // empty: every file is listed
    };

protected:
    // The snippet from the fields as they stand now, one entry per insertion.
    virtual QStringList buildPieces() const = 0;
    // Whether a confirm closes the dialog (a few stay open for the next insertion).
    virtual bool closesOnConfirm() const { return true; }

    // Fills `pathEdit` with a file chosen in an open-file picker that starts from the state's
    // last choice. A cancelled picker leaves the field as it was.
    void browseForPath(FileDialogState &state, QLineEdit *pathEdit);

    // A "..." button named browseButton that browses into `pathEdit` with `state`, and the row
    // holding both: the button stands at the right end of the field.
    QBoxLayout *pathFieldWithBrowse(QLineEdit *pathEdit, FileDialogState &state);

    // An edit box and an editable combo box (the user may pick an item or type any text,
    // which stays as typed; typing never adds items) named as the design names them.
    QLineEdit *createLineEdit(const QString &objectName, QWidget *parent);
    QComboBox *createComboBox(const QString &objectName, const QStringList &items, QWidget *parent);

    // A group box without caption that only frames fields.
    QGroupBox *createFrame(const QString &objectName);

    // "确定" and "取消" at the right end of a row, for the dialog's bottom. Built after the
    // fields, so Tab reaches the buttons last; 确定 inserts the snippet.
    QDialogButtonBox *createButtonRow();

    // Inserts the pieces into the editor, in order.
    void insertPieces(const QStringList &pieces);

    // A label whose buddy is `field`, so the field's accessible name is the label's text.
    QLabel *labelFor(const QString &text, QWidget *field, QWidget *parent = nullptr);

    const DialogContext &context() const { return m_context; }

    // The keyboard starts in the first field.
    void showEvent(QShowEvent *event) override;

private:
    void confirm();

    DialogContext m_context;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
