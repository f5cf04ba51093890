#include "app/EditTag.h"

#include "core/TagEdit.h"
#include "core/Utf16ByteMap.h"
#include "dialogs/BackgroundSoundDialog.h"
#include "dialogs/ButtonDialog.h"
#include "dialogs/DropDownDialog.h"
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
#include "toolkit/DialogOpener.h"
#include "toolkit/SourceEditor.h"

#include <QLineEdit>

#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace EditTag {

namespace {

// The text as it stood when the dialog opened, and the tag in it.
struct Target
{
    QByteArray utf8;
    QString text;
    Utf16ByteMap map;
    TagEdit::Site site;
};

bool unchanged(const SourceEditor *editor, const QByteArray &before)
{
    const QByteArrayView now = editor->utf8Text();
    return now.size() == before.size() &&
           std::memcmp(now.data(), before.constData(), size_t(before.size())) == 0;
}

// Opens `dialog` filled with `input`: its preview shows the edited tag, 确定 puts it in place.
template <typename Input>
void openFor(SnippetDialog *dialog, std::function<Input()> current,
             std::shared_ptr<const Target> target, const DialogContext &context,
             std::function<void(QString)> remark)
{
    SourceEditor *editor = context.editor;
    dialog->setReplacing(
        [current, target] { return TagEdit::write(target->text, target->site, current()).text; },
        [current, target, editor, remark] {
            // The dialog holds the window, but a reload from disk may still have come.
            if (!unchanged(editor, target->utf8)) {
                remark(u"文本已经改变，标签没有替换"_s);
                return;
            }
            const TagEdit::Replacement edited =
                TagEdit::write(target->text, target->site, current());
            // Nothing changed: no undo step, and the document stays unmodified.
            if (QStringView(target->text).sliced(edited.start, edited.end - edited.start) ==
                edited.text)
                return;
            editor->replaceRange(target->map.toByte(edited.start), target->map.toByte(edited.end),
                                 edited.text);
        });
    DialogOpener::open(dialog);
}

// The dialogs whose fields are one value read by input() and filled by setInput().
template <typename Dialog, typename Input>
void openDialog(Input (*read)(QStringView, const TagEdit::Site &),
                std::shared_ptr<const Target> target, const DialogContext &context,
                const std::function<void(QString)> &remark)
{
    auto *dialog = new Dialog(context);
    dialog->setInput(read(target->text, target->site));
    openFor<Input>(
        dialog, [dialog] { return dialog->input(); }, std::move(target), context, remark);
}

// The one-field dialogs: anchor, label, caption.
template <typename Input>
void openSingleField(const SingleFieldDialog::Kind &kind, QString Input::*field,
                     Input (*read)(QStringView, const TagEdit::Site &),
                     std::shared_ptr<const Target> target, const DialogContext &context,
                     const std::function<void(QString)> &remark)
{
    auto *dialog = new SingleFieldDialog(context, kind);
    dialog->field()->setText(read(target->text, target->site).*field);
    openFor<Input>(
        dialog,
        [dialog, field] {
            Input input;
            input.*field = dialog->field()->text();
            return input;
        },
        std::move(target), context, remark);
}

} // namespace

void openAtCaret(const DialogContext &context, const std::function<void(QString)> &remark)
{
    SourceEditor *editor = context.editor;
    if (editor->isReadOnly()) {
        remark(u"文件打开完成之前不能修改文本"_s);
        return;
    }
    auto target = std::make_shared<Target>();
    target->utf8 = editor->utf8Copy();
    target->text = QString::fromUtf8(target->utf8);
    target->map = Utf16ByteMap(target->text);
    const qsizetype caret =
        target->map.toUtf16(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    const std::optional<TagEdit::Site> site = TagEdit::siteAt(target->text, caret);
    if (!site) {
        remark(u"光标处没有可以编辑的标签"_s);
        return;
    }
    target->site = *site;

    using K = TagEdit::Kind;
    namespace I = DialogInputs;
    switch (site->kind) {
    case K::Hyperlink:
        openDialog<HyperlinkDialog>(TagEdit::readHyperlink, target, context, remark);
        break;
    case K::EmailLink:
        openDialog<EmailLinkDialog>(TagEdit::readEmailLink, target, context, remark);
        break;
    case K::Anchor:
        openSingleField(SingleFieldDialog::Anchor, &I::AnchorInput::name, TagEdit::readAnchor,
                        target, context, remark);
        break;
    case K::Image:
        openDialog<ImageDialog>(TagEdit::readImage, target, context, remark);
        break;
    case K::Flash:
        openDialog<FlashDialog>(TagEdit::readFlash, target, context, remark);
        break;
    case K::Video:
        openDialog<VideoDialog>(TagEdit::readVideo, target, context, remark);
        break;
    case K::BackgroundSound:
        openDialog<BackgroundSoundDialog>(TagEdit::readBackgroundSound, target, context, remark);
        break;
    case K::Form:
        openDialog<FormDialog>(TagEdit::readForm, target, context, remark);
        break;
    case K::Button:
        openDialog<ButtonDialog>(TagEdit::readButton, target, context, remark);
        break;
    case K::Label:
        openSingleField(SingleFieldDialog::Label, &I::LabelInput::text, TagEdit::readLabel, target,
                        context, remark);
        break;
    case K::TableCaption:
        openSingleField(SingleFieldDialog::TableCaption, &I::TableCaptionInput::text,
                        TagEdit::readTableCaption, target, context, remark);
        break;
    case K::StylesheetLink:
        openDialog<StylesheetLinkDialog>(TagEdit::readStylesheetLink, target, context, remark);
        break;
    case K::TextField: {
        auto *dialog = new TextFieldDialog(context);
        dialog->setInput(TagEdit::readTextField(target->text, target->site));
        openFor<I::TextFieldInput>(
            dialog, [dialog] { return dialog->fieldInput(); }, target, context, remark);
        break;
    }
    case K::TextArea: {
        auto *dialog = new TextFieldDialog(context);
        dialog->setInput(TagEdit::readTextArea(target->text, target->site));
        openFor<I::TextAreaInput>(
            dialog, [dialog] { return dialog->areaInput(); }, target, context, remark);
        break;
    }
    case K::DropDown:
        openDialog<DropDownDialog>(TagEdit::readDropDown, target, context, remark);
        break;
    case K::Script:
        openDialog<ScriptDialog>(TagEdit::readScript, target, context, remark);
        break;
    }
}

} // namespace EditTag
