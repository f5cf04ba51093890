/*
 * Registers one command per fixed snippet, under the snippet's action id.
 */
#include "snippets/SnippetCommands.h"

#include "core/CommandRegistry.h"
#include "core/FixedSnippets.h"
#include "toolkit/SourceEditor.h"

namespace SnippetCommands {

void registerAll(CommandRegistry &commands, SourceEditor *editor)
{
    for (const FixedSnippets::Snippet &snippet : FixedSnippets::all()) {
        // The pieces are captured by value and the editor by pointer, so the editor must outlive
        // the registered commands.
        commands.add(snippet.actionId, [editor, pieces = snippet.pieces] {
            for (const QString &piece : pieces)
                editor->insertSnippet(piece);
        });
    }
}

} // namespace SnippetCommands
