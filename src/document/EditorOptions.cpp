#include "document/EditorOptions.h"

#include "toolkit/SourceEditor.h"
#include "toolkit/UiServices.h"

namespace EditorOptions {

void chooseEditorFont(SourceEditor *editor, UiServices *ui, QWidget *parent)
{
    editor->setSelectionLength(-1);
    const auto chosen = ui->chooseFont(parent, editor->charFormat());
    if (!chosen)
        return;
    editor->setCharFormat(*chosen);
}

} // namespace EditorOptions
