#include "document/EditorOptions.h"

#include "toolkit/SourceEditor.h"
#include "toolkit/UiServices.h"

namespace EditorOptions {

void chooseEditorFont(SourceEditor *editor, UiServices *ui, QWidget *parent)
{
    // The font is display only: the selection and the caret stay as they are.
    const auto chosen = ui->chooseFont(parent, editor->charFormat());
    if (!chosen)
        return;
    editor->setCharFormat(*chosen);
}

} // namespace EditorOptions
