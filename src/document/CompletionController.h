#pragma once

#include "core/Completion.h"

#include <QObject>
#include <QString>

#include <functional>

class Settings;
class SourceEditor;

// Completion and closing tags for one editor: opens the engine's list on Ctrl+Space and by
// itself after the keys that start a word, puts the chosen word in with its syntax (one undo
// step), and puts the end tag behind the caret when a start tag's '>' is typed. What applies
// at the caret comes from Completion::completionAt over a bounded stretch of the text.
class CompletionController : public QObject
{
    Q_OBJECT

public:
    // Lives as long as the editor (its child). `settings` may be null: both switches on.
    CompletionController(SourceEditor *editor, Settings *settings);

    // The page's file, for addresses relative to it; empty for a page never saved.
    void setPagePath(std::function<QString()> pagePath) { m_pagePath = std::move(pagePath); }
    // Where addresses are looked for: the site's folder; empty: the page's own folder.
    void setRootFolder(const QString &folder) { m_rootFolder = folder; }

    // Opens the list for the caret's place, if anything applies there. `typed`: the key that
    // opened it by itself (then only the contexts that key starts), or null for Ctrl+Space.
    bool openList(QChar typed = {});
    // The items shown in the list, as offered.
    const QList<Completion::Item> &shownItems() const { return m_items; }
    // Puts in the item at `index` of the list shown, in place of the word typed so far.
    void choose(int index);

    // At most this many files are offered for an address.
    static constexpr int FileCap = 2000;

private:
    void onCharacter(QChar character);
    void closeTag();
    QStringList addressFiles() const;
    void registerSwatches();

    SourceEditor *m_editor;
    Settings *m_settings;
    std::function<QString()> m_pagePath;
    QString m_rootFolder;
    QList<Completion::Item> m_items;
    qint64 m_wordStart = -1; // bytes: where the word the list replaces starts
    bool m_swatches = false;
};
