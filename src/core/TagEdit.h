#pragma once

#include "core/DialogInputs.h"

#include <QString>
#include <QStringView>

#include <optional>

// Re-editing a tag the snippet dialogs make: which dialog a tag under the caret belongs to,
// the dialog's input read from it, and the text that replaces it once the input is edited.
// Writing back changes only what the input changed: attributes without a field stay, in their
// order, and every value that did not change keeps its bytes and its quotes. Values are read
// and written exactly as typed, never escaped or unescaped.
namespace TagEdit {

enum class Kind
{
    Hyperlink,       // <a href=...> other than mailto
    EmailLink,       // <a href="mailto:...">
    Anchor,          // <a name=...> without href
    Image,           // <img>, with the <map> its usemap names
    Flash,           // the Flash <object> (or a lone Flash <embed>)
    Video,           // any other <embed>, or <video>
    BackgroundSound, // <bgsound>
    Form,            // <form>
    Button,          // <input type=button|submit|reset|image>
    Label,           // <label>...</label>
    TableCaption,    // <caption>...</caption>
    StylesheetLink,  // <link rel=stylesheet>
    TextField,       // <input> of type text, password or none
    TextArea,        // <textarea>...</textarea>
    DropDown,        // <select>...</select>
    Script,          // <script>...</script>
};
// How many kinds there are: a new kind goes before this line's neighbour above, or moves it.
constexpr int KindCount = int(Kind::Script) + 1;

// What a dialog re-edits: the start tag, or the whole element where the dialog owns its
// content (an <a>'s text, a select's options, a script's body, ...).
struct Site
{
    Kind kind = Kind::Hyperlink;
    qsizetype start = 0;
    qsizetype end = 0;
};

struct Replacement
{
    qsizetype start = 0;
    qsizetype end = 0;
    QString text;
};

// The site under the caret: the start tag the caret stands in, or else the innermost element
// whose content a dialog owns around the caret. Tags inside ASP blocks, comments and script
// text are not tags.
std::optional<Site> siteAt(QStringView text, qsizetype caret);

DialogInputs::HyperlinkInput readHyperlink(QStringView text, const Site &site);
DialogInputs::EmailLinkInput readEmailLink(QStringView text, const Site &site);
DialogInputs::AnchorInput readAnchor(QStringView text, const Site &site);
DialogInputs::ImageInput readImage(QStringView text, const Site &site);
DialogInputs::FlashInput readFlash(QStringView text, const Site &site);
DialogInputs::VideoInput readVideo(QStringView text, const Site &site);
DialogInputs::BackgroundSoundInput readBackgroundSound(QStringView text, const Site &site);
DialogInputs::FormInput readForm(QStringView text, const Site &site);
DialogInputs::ButtonInput readButton(QStringView text, const Site &site);
DialogInputs::LabelInput readLabel(QStringView text, const Site &site);
DialogInputs::TableCaptionInput readTableCaption(QStringView text, const Site &site);
DialogInputs::StylesheetLinkInput readStylesheetLink(QStringView text, const Site &site);
DialogInputs::TextFieldInput readTextField(QStringView text, const Site &site);
DialogInputs::TextAreaInput readTextArea(QStringView text, const Site &site);
DialogInputs::DropDownInput readDropDown(QStringView text, const Site &site);
DialogInputs::ScriptInput readScript(QStringView text, const Site &site);

// The replacement for the site once its input is edited; with the input as read, the
// replacement is the site's own text. The range may reach past the site (an image's map).
Replacement write(QStringView text, const Site &site, const DialogInputs::HyperlinkInput &input);
Replacement write(QStringView text, const Site &site, const DialogInputs::EmailLinkInput &input);
Replacement write(QStringView text, const Site &site, const DialogInputs::AnchorInput &input);
Replacement write(QStringView text, const Site &site, const DialogInputs::ImageInput &input);
Replacement write(QStringView text, const Site &site, const DialogInputs::FlashInput &input);
Replacement write(QStringView text, const Site &site, const DialogInputs::VideoInput &input);
Replacement write(QStringView text, const Site &site,
                  const DialogInputs::BackgroundSoundInput &input);
Replacement write(QStringView text, const Site &site, const DialogInputs::FormInput &input);
Replacement write(QStringView text, const Site &site, const DialogInputs::ButtonInput &input);
Replacement write(QStringView text, const Site &site, const DialogInputs::LabelInput &input);
Replacement write(QStringView text, const Site &site, const DialogInputs::TableCaptionInput &input);
Replacement write(QStringView text, const Site &site,
                  const DialogInputs::StylesheetLinkInput &input);
Replacement write(QStringView text, const Site &site, const DialogInputs::TextFieldInput &input);
Replacement write(QStringView text, const Site &site, const DialogInputs::TextAreaInput &input);
Replacement write(QStringView text, const Site &site, const DialogInputs::DropDownInput &input);
Replacement write(QStringView text, const Site &site, const DialogInputs::ScriptInput &input);

} // namespace TagEdit
