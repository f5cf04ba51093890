#pragma once

class QWidget;

// Where the keyboard starts in a dialog: its first field in reading order (top to bottom,
// then left to right), never one of its command buttons, so typing right after opening
// fills that field and Enter does not confirm an empty dialog.
namespace DialogFocus {

// The first visible, enabled field of `dialog` that takes Tab focus: edit boxes, combo and
// spin boxes, lists, check and radio buttons, value buttons (a push button subclass such as
// a colour picker). Plain push buttons and tab bars are not fields. Null when there is none.
QWidget *firstField(QWidget *dialog);

// Lays the dialog out and gives the focus to its first field; a dialog without fields gives
// it to its default button.
void focusFirstField(QWidget *dialog);

} // namespace DialogFocus
