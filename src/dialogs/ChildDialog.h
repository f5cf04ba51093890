#pragma once

#include <QDialog>

class QBoxLayout;
class QGroupBox;
class QLabel;
class QPushButton;

// A small non-modal dialog that a snippet dialog opens to add rows to its own lists. Its
// confirm adds one row and keeps it open for the next; "取消" or the close box close it.
// It closes together with the dialog that opened it, so it never feeds lists that are gone.
class ChildDialog : public QDialog
{
    Q_OBJECT

public:
    ChildDialog(QDialog *parent, const QString &title, QSize outerSize,
                const QString &confirmCaption);

    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    // Adds the row from the fields as they stand now.
    virtual void confirm() = 0;

    // The captionless group that frames the fields; the buttons stand below it at the right.
    QGroupBox *fieldGroup() const { return m_fieldGroup; }

    // "确定" (the confirm caption) and "取消" below the fields, at the right; called once the
    // fields are built, so Tab reaches the buttons last.
    void addButtonRow();

    // A label whose buddy is `field`, so the field's accessible name is the label's text.
    QLabel *labelFor(const QString &text, QWidget *field);

    // The keyboard starts in the first field.
    void showEvent(QShowEvent *event) override;

private:
    QGroupBox *m_fieldGroup;
    QString m_confirmCaption;
    class QBoxLayout *m_layout = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
