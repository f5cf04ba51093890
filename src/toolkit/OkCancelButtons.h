#pragma once

class QDialog;
class QDialogButtonBox;

// The "确定" / "取消" row of a dialog that is not a snippet dialog: 确定 is the default button and
// accepts, 取消 rejects; the buttons are named okButton and cancelButton.
QDialogButtonBox *createOkCancelButtons(QDialog *dialog);
