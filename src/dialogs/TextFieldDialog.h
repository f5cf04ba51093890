#pragma once

#include "core/DialogInputs.h"
#include "dialogs/AddLineDialog.h"
#include "dialogs/SnippetDialog.h"

#include <QPointer>

class QLineEdit;
class QListWidget;
class QRadioButton;

// Text input fields for forms. The single-line page inserts an input (plain or password) and
// closes; the multi-line page inserts a text area with the lines collected through
// AddLineDialog and stays open for the next one. Each page has its own "确定" and "取消".
class TextFieldDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit TextFieldDialog(const DialogContext &context);

    // The open AddLineDialog, if any.
    AddLineDialog *addLineDialog() const { return m_addLineDialog; }

    // Each page's fields as one value. Filling a page from a tag being edited again shows
    // that page alone: the tag stays the kind of field it is.
    DialogInputs::TextFieldInput fieldInput() const;
    DialogInputs::TextAreaInput areaInput() const;
    void setInput(const DialogInputs::TextFieldInput &input);
    void setInput(const DialogInputs::TextAreaInput &input);

protected:
    QStringList buildPieces() const override;   // the single-line page's field
    QStringList previewPieces() const override; // the page in front's

private:
    QWidget *createSingleLinePage();
    QWidget *createMultiLinePage();
    void insertTextArea();
    void showAddLineDialog();
    void appendInitialLine(const QString &text);
    void deleteInitialLine();
    void showPageAlone(int index);

    QLineEdit *m_fieldNameEdit = nullptr;
    QLineEdit *m_fieldValueEdit = nullptr;
    QRadioButton *m_passwordYesRadio = nullptr;
    QRadioButton *m_passwordNoRadio = nullptr;
    QLineEdit *m_areaNameEdit = nullptr;
    QListWidget *m_initialLinesList = nullptr;
    QLineEdit *m_areaWidthEdit = nullptr;
    QLineEdit *m_areaHeightEdit = nullptr;
    QPushButton *m_areaOkButton = nullptr;
    class QTabWidget *m_tabs = nullptr;
    QPointer<AddLineDialog> m_addLineDialog;
};
