#pragma once

#include <QString>

#include <functional>

class QDialog;
class QDialogButtonBox;
class QPushButton;

struct OkCancelButtons
{
    QDialogButtonBox *box = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

// The one way to build a dialog's "确定" / "取消" row: the buttons at the right end, in this
// order on every desktop, named okButton and cancelButton. 确定 (or `okCaption`) is the default
// button and runs `confirm`, or accepts when none is given; 取消 rejects. Build it after the
// fields, so that Tab reaches the buttons last.
OkCancelButtons createOkCancelButtons(QDialog *dialog, std::function<void()> confirm = {},
                                      const QString &okCaption = QString());
