#pragma once

#include "dialogs/DialogContext.h"

#include <QString>

#include <functional>

// 编辑标签: the tag under the caret opens in the dialog that makes it, filled from its
// attributes; 确定 puts the edited tag in its place as one undo step.
namespace EditTag {

// Opens the dialog, or tells `remark` why not: the caret is on no tag a dialog makes, or the
// text is read-only.
void openAtCaret(const DialogContext &context, const std::function<void(QString)> &remark);

} // namespace EditTag
