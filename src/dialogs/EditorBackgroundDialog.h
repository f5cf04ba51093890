#pragma once

#include "dialogs/DialogContext.h"

#include <QDialog>

class ColourButton;
class QPushButton;

// 选项 ▸ 背景设置: "确定" paints the editor's background with the picked colour and stays open,
// so several colours can be tried in a row; "取消" closes without undoing them. Every opening
// starts from the picker's default colour, not from the editor's background.
class EditorBackgroundDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize DesignSize{321, 191};

    explicit EditorBackgroundDialog(const DialogContext &context);

    // The colour the picker shows when the dialog opens.
    static QColor defaultColour();

    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    // The keyboard starts on the colour picker.
    void showEvent(QShowEvent *event) override;

private:
    DialogContext m_context;
    ColourButton *m_picker;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};
