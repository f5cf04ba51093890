#pragma once

#include "core/TagEdit.h"
#include "dialogs/DialogContext.h"

#include <QList>
#include <QStringView>

#include <functional>

class QDialog;
class SnippetDialog;

// Every dialog a command opens, one row per kind: the command's id, how a fresh dialog is
// made, and which tags it edits again (编辑标签) with how it is filled from one. The command
// table and the re-edit command both read these rows, so a new dialog kind is one row here
// (plus its class, builder and tag reader/writer).
namespace DialogCatalogue {

// A dialog filled from a tag, and the replacement its current fields make of that tag.
struct Reedit
{
    SnippetDialog *dialog = nullptr;
    std::function<TagEdit::Replacement(QStringView text, const TagEdit::Site &site)> write;
};

struct Row
{
    const char *actionId;
    QDialog *(*make)(const DialogContext &context);
    // The tags this dialog makes and can edit again; none for a dialog whose output is not
    // read back.
    QList<TagEdit::Kind> tags;
    Reedit (*reedit)(const DialogContext &context, QStringView text, const TagEdit::Site &site);
};

const QList<Row> &rows();

// The row that edits tags of `kind` again, null when there is none.
const Row *forTag(TagEdit::Kind kind);

} // namespace DialogCatalogue
