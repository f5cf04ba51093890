#pragma once

#include <QDialog>

class QPushButton;
class QWidget;

// 帮助 ▸ 关于: the product's name, version, credit and what it is for. "确定" closes it.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize DesignSize{380, 272};

    explicit AboutDialog(QWidget *parent);

    QPushButton *okButton() const { return m_okButton; }

protected:
    // The keyboard starts on "确定", the one thing to do here.
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *m_okButton;
};
