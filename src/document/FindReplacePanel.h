#pragma once

#include "core/TextSearch.h"
#include "core/Utf16ByteMap.h"

#include <QWidget>

class NoteLabel;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class Settings;
class SourceEditor;

// The find and replace panel under the editor: not modal, so the text stays editable while it
// is open. Searches run over a UTF-16 copy of the text taken once per change of the text, so
// repeated finds in a large page cost a regular-expression scan, not a copy each.
class FindReplacePanel : public QWidget
{
    Q_OBJECT

public:
    // Scintilla indicators: every match on screen, and the range 仅在选区 searches.
    static constexpr int MatchIndicator = 21;
    static constexpr int ScopeIndicator = 22;

    FindReplacePanel(SourceEditor *editor, Settings *settings, QWidget *parent = nullptr);

    // Opens the panel for finding or for replacing, the search field focused and filled from
    // a selection on one line; a selection over several lines becomes the 仅在选区 range.
    void showFind();
    void showReplace();

    // Searches another editor (the window's current document) from now on; the marks and
    // the 仅在选区 range stay with the text they were made in, and go.
    void setEditor(SourceEditor *editor);

    // The commands of the buttons, of F3 and Shift+F3. False when nothing was found.
    bool findNext();
    bool findPrevious();
    // Replaces the selected match, then finds the next one.
    void replace();
    // Every match in the document (or the 仅在选区 range) in one undo step; the count.
    qsizetype replaceAll();

    QString searchText() const;
    void setSearchText(const QString &text);
    void setReplaceText(const QString &text);
    SearchOptions options() const;
    // The line under the fields: the match count, a note or an error.
    QString messageText() const;
    qsizetype matchCount() const { return m_matchCount; }
    // Counts the matches and marks those on screen now rather than after the short pause.
    void refreshMatches();

signals:
    // A note for the status bar: wrapped around, nothing found, how many replaced.
    void statusMessage(const QString &text);

protected:
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void watchEditor();
    void open(bool replacing);
    void enterInSearch();
    const QString &snapshot();
    TextSearch currentSearch();
    bool find(bool forward);
    bool rememberSearch();
    void rememberReplacement();
    void setMessage(const QString &text, bool error = false);
    void note(const QString &text);
    void showCount();
    void scheduleRefresh();
    void highlightVisible();
    void clearHighlights();
    void setScopeFromSelection();
    void clearScope();
    // The 仅在选区 range in bytes; nothing when the switch is off, empty when it is gone.
    std::optional<std::pair<qint64, qint64>> scope() const;
    void saveSwitches();

    SourceEditor *m_editor;
    Settings *m_settings;
    QComboBox *m_findCombo = nullptr;
    QComboBox *m_replaceCombo = nullptr;
    QLabel *m_replaceLabel = nullptr;
    QCheckBox *m_caseCheck = nullptr;
    QCheckBox *m_wordCheck = nullptr;
    QCheckBox *m_regexCheck = nullptr;
    QCheckBox *m_selectionCheck = nullptr;
    QCheckBox *m_wrapCheck = nullptr;
    QRadioButton *m_downRadio = nullptr;
    QRadioButton *m_upRadio = nullptr;
    QPushButton *m_replaceButton = nullptr;
    QPushButton *m_replaceAllButton = nullptr;
    NoteLabel *m_messageLabel = nullptr;
    QTimer *m_refreshTimer = nullptr;

    QString m_text; // the editor's text as of the last change
    Utf16ByteMap m_map;
    bool m_stale = true;
    qsizetype m_matchCount = 0;
    bool m_showingError = false;
    bool m_countFresh = false; // m_matchCount is for the present text and search
    qint64 m_highlightStart = 0;
    qint64 m_highlightEnd = 0;
};
