#pragma once

#include "dialogs/SnippetDialog.h"

class QComboBox;
class QListWidget;

// Inserts a date text made of a weekday form and a date form, both offered for today.
class DateDialog : public SnippetDialog
{
    Q_OBJECT

public:
    explicit DateDialog(const DialogContext &context);

protected:
    QStringList buildPieces() const override;

private:
    QComboBox *m_weekdayCombo;
    QListWidget *m_dateFormatList;
};
