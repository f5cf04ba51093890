#include "dialogs/DialogCommands.h"

#include "core/ActionIds.h"
#include "core/CommandRegistry.h"
#include "dialogs/SnippetDialog.h"

#include <functional>
#include <vector>

namespace DialogCommands {

void registerAll(CommandRegistry &commands, const DialogContext &context)
{
    using Factory = std::function<QDialog *(const DialogContext &)>;
    struct Opener
    {
        const char *id;
        Factory create;
        bool modal;
    };
    // One row per dialog: action id, how to build it, modal or not.
    const std::vector<Opener> openers = {
    };
    for (const Opener &opener : openers) {
        commands.add(QString::fromLatin1(opener.id), [context, opener] {
            DialogOpener::show(opener.create(context), opener.modal);
        });
    }
}

} // namespace DialogCommands
