#include "dialogs/DialogCommands.h"

#include "core/ActionIds.h"
#include "core/CommandRegistry.h"
#include "dialogs/DateDialog.h"
#include "dialogs/DropDownDialog.h"
#include "dialogs/ScriptDialog.h"
#include "dialogs/SnippetDialog.h"
#include "dialogs/TextFieldDialog.h"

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
        {ActionId::TextFieldDialog, [](const auto &c) { return new TextFieldDialog(c); }, true},
        {ActionId::DropDownDialog, [](const auto &c) { return new DropDownDialog(c); }, true},
        {ActionId::ScriptDialog, [](const auto &c) { return new ScriptDialog(c); }, true},
        {ActionId::DateDialog, [](const auto &c) { return new DateDialog(c); }, true},
    };
    for (const Opener &opener : openers) {
        commands.add(QString::fromLatin1(opener.id), [context, opener] {
            DialogOpener::show(opener.create(context), opener.modal);
        });
    }
}

} // namespace DialogCommands
