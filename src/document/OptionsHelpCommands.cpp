/*
 * Binds action ids to handlers in the command registry; no dialog is created until the registry
 * runs the handler.
 */
#include "document/OptionsHelpCommands.h"

#include "core/ActionIds.h"
#include "core/CommandRegistry.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/EditorBackgroundDialog.h"
#include "dialogs/SnippetDialog.h"
#include "document/EditorOptions.h"
#include "document/HelpManual.h"

namespace OptionsHelpCommands {

void registerAll(CommandRegistry &commands, const DialogContext &context)
{
    namespace A = ActionId;
    auto add = [&commands](const char *id, CommandRegistry::Handler handler) {
        commands.add(QString::fromLatin1(id), std::move(handler));
    };
    // The handlers hold their own copy of context, because the caller's reference may be gone when
    // a command runs. The objects it points to must still be alive then.
    add(A::ChooseFont,
        [context] { EditorOptions::chooseEditorFont(context.editor, context.ui, context.window); });
    add(A::EditorBackgroundDialog,
        [context] { DialogOpener::show(new EditorBackgroundDialog(context), true); });
    add(A::ShowHelp, [context] { HelpManual::show(context.ui, context.window); });
    add(A::AboutDialog, [context] { DialogOpener::show(new AboutDialog(context.window), true); });
}

} // namespace OptionsHelpCommands
