/*
 * Ties each action id to the dialog it opens. registerAll() walks a table of ids and factories and
 * adds one command per row; running a command builds a new dialog from the stored context and
 * passes it to DialogOpener::show(). Nothing is constructed at registration time, so a dialog
 * costs nothing until its command runs.
 */
#include "dialogs/DialogCommands.h"

#include "core/ActionIds.h"
#include "core/CommandRegistry.h"
#include "dialogs/AnchorDialog.h"
#include "dialogs/BackgroundSoundDialog.h"
#include "dialogs/ButtonDialog.h"
#include "dialogs/DateDialog.h"
#include "dialogs/DropDownDialog.h"
#include "dialogs/EmailLinkDialog.h"
#include "dialogs/FlashDialog.h"
#include "dialogs/FormDialog.h"
#include "dialogs/HyperlinkDialog.h"
#include "dialogs/ImageDialog.h"
#include "dialogs/LabelDialog.h"
#include "dialogs/ScriptDialog.h"
#include "dialogs/SnippetDialog.h"
#include "dialogs/StylesheetLinkDialog.h"
#include "dialogs/TableCaptionDialog.h"
#include "dialogs/TextFieldDialog.h"
#include "dialogs/VideoDialog.h"

#include <functional>
#include <vector>

namespace DialogCommands {

namespace {

// Gives every dialog class the same plain function signature, so that its constructor fits the
// Factory column. A class used here must derive from QDialog and be constructible from a
// DialogContext alone. The result is a bare new object that the caller has to take over.
template <typename Dialog> QDialog *create(const DialogContext &context)
{
    return new Dialog(context);
}

} // namespace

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
        {ActionId::HyperlinkDialog, create<HyperlinkDialog>, true},
        {ActionId::EmailLinkDialog, create<EmailLinkDialog>, true},
        {ActionId::AnchorDialog, create<AnchorDialog>, true},
        {ActionId::ImageDialog, create<ImageDialog>, true},
        {ActionId::FlashDialog, create<FlashDialog>, true},
        {ActionId::VideoDialog, create<VideoDialog>, true},
        {ActionId::BackgroundSoundDialog, create<BackgroundSoundDialog>, true},
        {ActionId::FormDialog, create<FormDialog>, true},
        {ActionId::ButtonDialog, create<ButtonDialog>, true},
        {ActionId::LabelDialog, create<LabelDialog>, true},
        {ActionId::TableCaptionDialog, create<TableCaptionDialog>, true},
        {ActionId::StylesheetLinkDialog, create<StylesheetLinkDialog>, true},
        {ActionId::TextFieldDialog, create<TextFieldDialog>, true},
        {ActionId::DropDownDialog, create<DropDownDialog>, true},
        {ActionId::ScriptDialog, create<ScriptDialog>, true},
        {ActionId::DateDialog, create<DateDialog>, true},
    };
    for (const Opener &opener : openers) {
        // Both captures are copies on purpose: the command runs long after this function has
        // returned, when the openers table and perhaps the caller's context are gone. The pointers
        // inside the context are copied as pointers, so the editor, services and window must
        // outlive the commands.
        commands.add(QString::fromLatin1(opener.id), [context, opener] {
            DialogOpener::show(opener.create(context), opener.modal);
        });
    }
}

} // namespace DialogCommands
