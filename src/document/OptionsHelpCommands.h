#pragma once

#include "dialogs/DialogContext.h"

class CommandRegistry;

// The Options and Help menus: font, background, the manual and About.
namespace OptionsHelpCommands {

void registerAll(CommandRegistry &commands, const DialogContext &context);

} // namespace OptionsHelpCommands
