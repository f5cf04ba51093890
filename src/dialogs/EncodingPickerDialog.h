#pragma once

#include "core/TextEncoding.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QListWidget;
class QPushButton;

// 其他...: every character set the converters here read and write, in a list that a filter
// line narrows as the user types ("big", "1252", "jis"). The filter has the focus, and the
// arrow keys there move through the list; Enter takes the selected encoding (the first shown
// after typing), a double click the one clicked.
class EncodingPickerDialog : public QDialog
{
    Q_OBJECT

public:
    EncodingPickerDialog(const QString &title, QWidget *parent = nullptr);

    QLineEdit *filterEdit() const { return m_filterEdit; }
    QListWidget *encodingList() const { return m_encodingList; }
    // The encoding taken; nothing before the dialog is accepted.
    std::optional<TextEncoding> chosen() const { return m_chosen; }

    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyFilter(const QString &text);
    void updateOk();

    QLineEdit *m_filterEdit;
    QListWidget *m_encodingList;
    QPushButton *m_okButton;
    std::optional<TextEncoding> m_chosen;
};
