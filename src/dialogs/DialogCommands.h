#pragma once

#include "dialogs/DialogContext.h"

class CommandRegistry;

namespace DialogCommands {

// Registers the command that opens each dialog under its action id, so the menu item and
// the toolbar button that open a dialog are wired in one place.
void registerAll(CommandRegistry &commands, const DialogContext &context);

} // namespace DialogCommands
