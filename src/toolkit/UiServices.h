#pragma once

#include "toolkit/CharFormat.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// Every modal question and picker the program shows goes through here, so that tests can
// answer them from a script instead of blocking on a real dialog.
class UiServices
{
public:
    enum class Answer
    {
        Yes,
        No,
        Cancel
    };

    // What to do with characters that the file's encoding cannot hold, before a save.
    enum class UnencodableAnswer
    {
        SaveAsUtf8,    // 保存为 UTF-8
        UseReferences, // 使用字符引用 (&#x…;)
        Cancel         // nothing is written
    };

    virtual ~UiServices() = default;

    // A question with Yes, No and Cancel and the question icon.
    virtual Answer askYesNoCancel(QWidget *parent, const QString &title, const QString &text) = 0;
    // A warning with Yes and No; true for Yes.
    virtual bool askYesNo(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual void showError(QWidget *parent, const QString &title, const QString &text) = 0;

    // File pickers: the chosen path, or nothing when the user cancels. `initialPath` may be
    // empty. The save picker asks before replacing an existing file.
    virtual std::optional<QString> chooseOpenFile(QWidget *parent, const QString &title,
                                                  const QString &initialPath,
                                                  const QStringList &nameFilters) = 0;
    virtual std::optional<QString> chooseSaveFile(QWidget *parent, const QString &title,
                                                  const QString &initialPath,
                                                  const QStringList &nameFilters) = 0;

    // A folder picker starting in `initialPath` (may be empty): the chosen folder, or nothing
    // when the user cancels.
    virtual std::optional<QString> chooseFolder(QWidget *parent, const QString &title,
                                                const QString &initialPath) = 0;

    // A line of text (a new file's name): `label` is the field's caption, `text` what it
    // starts with. The text as entered, or nothing when the user cancels.
    virtual std::optional<QString> askText(QWidget *parent, const QString &title,
                                           const QString &label, const QString &text) = 0;

    // Hands a file to the desktop's default viewer without waiting; false if that failed.
    virtual bool openWithDesktop(const QString &path) = 0;

    // The editor's font: name, size, the four style switches and the colour of plain text,
    // starting from `current`; nothing when the user cancels.
    virtual std::optional<CharFormat> chooseFont(QWidget *parent, const CharFormat &current) = 0;
    // The full colour dialog, starting from `initial`; nothing when the user cancels.
    virtual std::optional<QColor> chooseColour(QWidget *parent, const QColor &initial,
                                               const QString &title) = 0;

    // Before a save: `text` names the characters the encoding lacks (the first ones with their
    // lines, and how many there are). Offers 保存为 UTF-8, 使用字符引用 where `offerReferences`
    // (a page; never a style sheet or a script), and 取消, which is also the answer to Esc.
    virtual UnencodableAnswer askUnencodable(QWidget *parent, const QString &title,
                                             const QString &text, bool offerReferences) = 0;

    // A question with the program's own buttons, left to right, the first the default;
    // the index of the chosen one, or -1 when the box is closed without a choice (Esc).
    virtual int askChoice(QWidget *parent, const QString &title, const QString &text,
                          const QStringList &buttons) = 0;

    // Several modified documents at once (closing the window): `documents` listed one a line,
    // each with a switch, all on, and 保存全部, 不保存 and 取消. For each document whether to
    // save it (none for 不保存); nothing for 取消 or when the box is closed (Esc).
    virtual std::optional<QList<bool>> askSaveDocuments(QWidget *parent, const QString &title,
                                                        const QString &text,
                                                        const QStringList &documents) = 0;
};
