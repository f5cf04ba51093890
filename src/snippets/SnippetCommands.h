#pragma once

class CommandRegistry;
class SourceEditor;

// The fixed snippets of the menus as commands: each inserts its pieces into the editor, one
// insertion per piece.
namespace SnippetCommands {

void registerAll(CommandRegistry &commands, SourceEditor *editor);

} // namespace SnippetCommands
