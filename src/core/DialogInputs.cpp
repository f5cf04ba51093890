/*
 * Routes each dialog's input value to the builder that makes its snippet; the input's type alone
 * picks the overload. The functions keep no state and pass the fields on unchanged, so how an
 * empty field is treated is up to the builder.
 */
#include "core/DialogInputs.h"

#include "core/FormSnippets.h"
#include "core/LinkSnippets.h"
#include "core/MediaSnippets.h"
#include "core/ScriptSnippets.h"
#include "core/TextFieldSnippets.h"

namespace DialogInputs {

QStringList pieces(const HyperlinkInput &input)
{
    return LinkSnippets::hyperlink(input.url, input.title, input.target);
}

QStringList pieces(const EmailLinkInput &input)
{
    return LinkSnippets::emailLink(input.address, input.subject);
}

QStringList pieces(const AnchorInput &input)
{
    return LinkSnippets::anchor(input.name);
}

QStringList pieces(const ImageInput &input)
{
    // ImageInput is an alias of ImageSnippets::ImageFields, so the value goes through whole and a
    // field added there needs no change here.
    return ImageSnippets::imageWithMap(input);
}

QStringList pieces(const FlashInput &input)
{
    return MediaSnippets::flash(input.path);
}

QStringList pieces(const VideoInput &input)
{
    return MediaSnippets::video(input.path, input.width, input.height);
}

QStringList pieces(const BackgroundSoundInput &input)
{
    // The loop count stays text as typed; nothing here turns it into a number.
    return MediaSnippets::backgroundSound(input.path, input.loopCount);
}

QStringList pieces(const FormInput &input)
{
    return FormSnippets::form(input.method, input.action);
}

QStringList pieces(const ButtonInput &input)
{
    // All three are strings, so the compiler accepts them in any order: keep them in step with the
    // builder's parameters.
    return FormSnippets::button(input.type, input.name, input.value);
}

QStringList pieces(const LabelInput &input)
{
    return FormSnippets::label(input.text);
}

QStringList pieces(const TableCaptionInput &input)
{
    return FormSnippets::tableCaption(input.text);
}

QStringList pieces(const StylesheetLinkInput &input)
{
    return FormSnippets::stylesheetLink(input.path);
}

QStringList pieces(const TextFieldInput &input)
{
    return TextFieldSnippets::textField(input.name, input.value, input.password);
}

QStringList pieces(const TextAreaInput &input)
{
    // Width and height are strings too, and a swap would exchange cols and rows without a compile
    // error.
    return TextFieldSnippets::textArea(input.name, input.width, input.height, input.lines);
}

QStringList pieces(const DropDownInput &input)
{
    return SelectListSnippets::selectList(input.name, input.multiple, input.options);
}

QStringList pieces(const ScriptInput &input)
{
    return ScriptSnippets::scriptBlock(input.language, input.body);
}

} // namespace DialogInputs
