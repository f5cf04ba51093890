#pragma once

#include "core/DialogInputs.h"
#include "dialogs/AddOptionDialog.h"
#include "dialogs/SnippetDialog.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;
class QListWidget;

// A select element with its options. The options are rows of two side-by-side lists (shown
// text, value) that AddOptionDialog fills; the lists always select and delete the same row,
// so the rows stay paired. A multiple-choice list stays open after "确定" for the next one.
class DropDownDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit DropDownDialog(const DialogContext &context);

    // The open AddOptionDialog, if any.
    AddOptionDialog *addOptionDialog() const { return m_addOptionDialog; }

    // The fields and rows as one value, and filled from one (a list being edited again).
    DialogInputs::DropDownInput input() const;
    void setInput(const DialogInputs::DropDownInput &input);

protected:
    QStringList buildPieces() const override;
    bool closesOnConfirm() const override;

private:
    void showAddOptionDialog();
    void appendOptionRow(const QString &option, const QString &value);
    void deleteOptionRow();
    void selectSameRow(QListWidget *from, QListWidget *to);

    QLineEdit *m_selectNameEdit;
    QListWidget *m_optionsList;
    QListWidget *m_valuesList;
    QCheckBox *m_multipleCheck;
    QPointer<AddOptionDialog> m_addOptionDialog;
};
