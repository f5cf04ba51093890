#pragma once

class SourceEditor;
class UiServices;
class QWidget;

namespace EditorOptions {

// 选项 ▸ 字体设置: leaves the selection and caret alone, offers the editor's font,
// size, style and plain-text colour in the font picker and applies the choice. The switches
// set the style exactly; a cancel applies nothing. Display only: the text is not touched and
// nothing is stored.
void chooseEditorFont(SourceEditor *editor, UiServices *ui, QWidget *parent);

} // namespace EditorOptions
