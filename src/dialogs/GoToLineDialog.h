#pragma once

#include <QDialog>

class QSpinBox;
class SourceEditor;

// 编辑 ▸ 转到行...: a line number within the document's range; the caret goes to the start of
// that line and the line comes into view.
class GoToLineDialog : public QDialog
{
    Q_OBJECT

public:
    GoToLineDialog(SourceEditor *editor, QWidget *parent = nullptr);

    QSpinBox *lineSpin() const { return m_lineSpin; }

    void accept() override;

private:
    SourceEditor *m_editor;
    QSpinBox *m_lineSpin;
};
