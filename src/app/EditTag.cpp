#include "app/EditTag.h"

#include "app/DialogCatalogue.h"
#include "core/TagEdit.h"
#include "core/Utf16ByteMap.h"
#include "dialogs/SnippetDialog.h"
#include "toolkit/DialogOpener.h"
#include "toolkit/SourceEditor.h"

#include <cstring>
#include <memory>
#include <QCoreApplication>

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

// Opens the dialog filled from the tag: its preview shows the edited tag, 确定 puts it in
// place.
void open(const DialogCatalogue::Reedit &reedit, std::shared_ptr<const Target> target,
          const DialogContext &context, std::function<void(QString)> remark)
{
    SourceEditor *editor = context.editor;
    const auto write = reedit.write;
    reedit.dialog->setReplacing(
        [write, target] { return write(target->text, target->site).text; },
        [write, target, editor, remark] {
            // The dialog holds the window, but a reload from disk may still have come.
            if (!unchanged(editor, target->utf8)) {
                remark(QCoreApplication::translate("EditTag", "文本已经改变，标签没有替换"));
                return;
            }
            const TagEdit::Replacement edited = write(target->text, target->site);
            // Nothing changed: no undo step, and the document stays unmodified.
            if (QStringView(target->text).sliced(edited.start, edited.end - edited.start) ==
                edited.text)
                return;
            editor->replaceRange(target->map.toByte(edited.start), target->map.toByte(edited.end),
                                 edited.text);
        });
    DialogOpener::open(reedit.dialog);
}

} // namespace

void openAtCaret(const DialogContext &context, const std::function<void(QString)> &remark)
{
    SourceEditor *editor = context.editor;
    if (editor->isReadOnly()) {
        remark(QCoreApplication::translate("EditTag", "文件打开完成之前不能修改文本"));
        return;
    }
    auto target = std::make_shared<Target>();
    target->utf8 = editor->utf8Copy();
    target->text = QString::fromUtf8(target->utf8);
    target->map = Utf16ByteMap(target->text);
    const qsizetype caret = target->map.toUtf16(editor->caretPosition());
    const std::optional<TagEdit::Site> site = TagEdit::siteAt(target->text, caret);
    if (!site) {
        remark(QCoreApplication::translate("EditTag", "光标处没有可以编辑的标签"));
        return;
    }
    target->site = *site;

    const DialogCatalogue::Row *row = DialogCatalogue::forTag(site->kind);
    if (!row || !row->reedit) {
        remark(QCoreApplication::translate("EditTag", "光标处没有可以编辑的标签"));
        return;
    }
    open(row->reedit(context, target->text, target->site), target, context, remark);
}

} // namespace EditTag
