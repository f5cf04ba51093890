/*
 * Ties command ids to functions that build dialogs, and tag kinds to functions that fill those
 * dialogs from existing markup. Templates stamp out the functions for each dialog class, so a row
 * can hold plain function pointers with no captured state. A re-edit starts at forTag(): the row's
 * reedit function reads the tag into a new dialog and returns it with a writer, which later builds
 * the replacement from the fields as they stand then. Opening the dialog is left to the caller.
 */
#include "app/DialogCatalogue.h"

#include "core/ActionIds.h"
#include "dialogs/BackgroundSoundDialog.h"
#include "dialogs/ButtonDialog.h"
#include "dialogs/DateDialog.h"
#include "dialogs/DropDownDialog.h"
#include "dialogs/EditorBackgroundDialog.h"
#include "dialogs/EmailLinkDialog.h"
#include "dialogs/FlashDialog.h"
#include "dialogs/FormDialog.h"
#include "dialogs/HyperlinkDialog.h"
#include "dialogs/ImageDialog.h"
#include "dialogs/ScriptDialog.h"
#include "dialogs/SingleFieldDialog.h"
#include "dialogs/StylesheetLinkDialog.h"
#include "dialogs/TextFieldDialog.h"
#include "dialogs/VideoDialog.h"

#include <QLineEdit>

namespace DialogCatalogue {

namespace {

namespace I = DialogInputs;
using K = TagEdit::Kind;

template <typename Dialog> QDialog *make(const DialogContext &context)
{
    return new Dialog(context);
}

// The kind is a template argument because Row::make takes only a context. Being bound by
// reference, it must name an object with static storage duration.
template <const SingleFieldDialog::Kind &kind>
QDialog *makeSingleField(const DialogContext &context)
{
    return new SingleFieldDialog(context, kind);
}

// The dialogs whose fields are one value, read by input() and filled by setInput().
template <typename Dialog, auto read>
Reedit reedit(const DialogContext &context, QStringView text, const TagEdit::Site &site)
{
    // The writer below captures this bare pointer, so it may be called only while the dialog
    // exists.
    auto *dialog = new Dialog(context);
    dialog->setInput(read(text, site));
    // The fields are read when the writer runs, not here, so one writer can serve both a changing
    // preview and the final replacement. It uses the text and site passed to it and keeps no view
    // of the text the dialog was filled from.
    return {dialog, [dialog](QStringView now, const TagEdit::Site &at) {
                return TagEdit::write(now, at, dialog->input());
            }};
}

// The one-field dialogs: anchor, label, caption.
template <const SingleFieldDialog::Kind &kind, typename Input, QString Input::*field, auto read>
Reedit reeditSingleField(const DialogContext &context, QStringView text, const TagEdit::Site &site)
{
    auto *dialog = new SingleFieldDialog(context, kind);
    // The member pointer picks the one string to edit: in the label row it is LabelInput::text, so
    // the box is filled from text and the writer puts it back into text.
    dialog->field()->setText(read(text, site).*field);
    return {dialog, [dialog](QStringView now, const TagEdit::Site &at) {
                Input input;
                input.*field = dialog->field()->text();
                return TagEdit::write(now, at, input);
            }};
}

// One dialog for two tags: a text field's <input> and a <textarea>.
Reedit reeditTextField(const DialogContext &context, QStringView text, const TagEdit::Site &site)
{
    auto *dialog = new TextFieldDialog(context);
    // The tag kind is tested once, at filling time, and each branch returns its own writer. A
    // textarea is therefore written back from areaInput() and an input from fieldInput().
    if (site.kind == K::TextArea) {
        dialog->setInput(TagEdit::readTextArea(text, site));
        return {dialog, [dialog](QStringView now, const TagEdit::Site &at) {
                    return TagEdit::write(now, at, dialog->areaInput());
                }};
    }
    dialog->setInput(TagEdit::readTextField(text, site));
    return {dialog, [dialog](QStringView now, const TagEdit::Site &at) {
                return TagEdit::write(now, at, dialog->fieldInput());
            }};
}

} // namespace

const QList<Row> &rows()
{
    namespace A = ActionId;
    using SF = SingleFieldDialog;
    // Built on the first call and constant from then on, so the row pointers forTag() hands out
    // stay valid. A row with no tags has a null reedit, as for the date dialog.
    static const QList<Row> all = {
        {A::HyperlinkDialog,
         make<HyperlinkDialog>,
         {K::Hyperlink},
         reedit<HyperlinkDialog, TagEdit::readHyperlink>},
        {A::EmailLinkDialog,
         make<EmailLinkDialog>,
         {K::EmailLink},
         reedit<EmailLinkDialog, TagEdit::readEmailLink>},
        {A::AnchorDialog,
         makeSingleField<SF::Anchor>,
         {K::Anchor},
         reeditSingleField<SF::Anchor, I::AnchorInput, &I::AnchorInput::name, TagEdit::readAnchor>},
        {A::ImageDialog, make<ImageDialog>, {K::Image}, reedit<ImageDialog, TagEdit::readImage>},
        {A::FlashDialog, make<FlashDialog>, {K::Flash}, reedit<FlashDialog, TagEdit::readFlash>},
        {A::VideoDialog, make<VideoDialog>, {K::Video}, reedit<VideoDialog, TagEdit::readVideo>},
        {A::BackgroundSoundDialog,
         make<BackgroundSoundDialog>,
         {K::BackgroundSound},
         reedit<BackgroundSoundDialog, TagEdit::readBackgroundSound>},
        {A::FormDialog, make<FormDialog>, {K::Form}, reedit<FormDialog, TagEdit::readForm>},
        {A::ButtonDialog,
         make<ButtonDialog>,
         {K::Button},
         reedit<ButtonDialog, TagEdit::readButton>},
        {A::LabelDialog,
         makeSingleField<SF::Label>,
         {K::Label},
         reeditSingleField<SF::Label, I::LabelInput, &I::LabelInput::text, TagEdit::readLabel>},
        {A::TableCaptionDialog,
         makeSingleField<SF::TableCaption>,
         {K::TableCaption},
         reeditSingleField<SF::TableCaption, I::TableCaptionInput, &I::TableCaptionInput::text,
                           TagEdit::readTableCaption>},
        {A::StylesheetLinkDialog,
         make<StylesheetLinkDialog>,
         {K::StylesheetLink},
         reedit<StylesheetLinkDialog, TagEdit::readStylesheetLink>},
        {A::TextFieldDialog, make<TextFieldDialog>, {K::TextField, K::TextArea}, reeditTextField},
        {A::DropDownDialog,
         make<DropDownDialog>,
         {K::DropDown},
         reedit<DropDownDialog, TagEdit::readDropDown>},
        {A::ScriptDialog,
         make<ScriptDialog>,
         {K::Script},
         reedit<ScriptDialog, TagEdit::readScript>},
        {A::DateDialog, make<DateDialog>, {}, nullptr},
        {A::EditorBackgroundDialog, make<EditorBackgroundDialog>, {}, nullptr},
    };
    return all;
}

const Row *forTag(TagEdit::Kind kind)
{
    for (const Row &row : rows()) {
        // The first matching row wins, so a kind should stand in one row only. TextField and
        // TextArea both lead to the TextFieldDialog row; a row with an empty list can never match.
        if (row.tags.contains(kind))
            return &row;
    }
    return nullptr;
}

} // namespace DialogCatalogue
