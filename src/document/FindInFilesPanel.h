#pragma once

#include "core/SiteSearch.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Find and replace across the files of a folder, each file in its own encoding. Results stream
// in as the workers find them, grouped by file; a replace-all is shown first with each file to
// tick, and is written only when confirmed; one undo puts every written file back.
class FindInFilesPanel : public QWidget
{
    Q_OBJECT

public:
    // What a search covers.
    enum class Where
    {
        Site,     // the site folder
        Folder,   // the folder in the field
        OpenTabs, // the texts of the open documents, as they are in the editor
    };
    // An open document's text as the editor holds it.
    struct OpenText
    {
        QString path;
        QString text;
        TextEncoding encoding;
    };
    // Replaces every match in the open document of `path`, as one undo step; the count, or -1
    // when the file is no longer open.
    using BufferReplacer = std::function<qsizetype(const QString &path, const TextSearch &search,
                                                   const QString &replacement)>;

    explicit FindInFilesPanel(QWidget *parent = nullptr);
    ~FindInFilesPanel() override;

    void setWhere(Where where);
    Where where() const;
    // The site searched by Where::Site; empty when no site is open.
    void setSiteFolder(const QString &folder);
    // Files open in the editor are searched and replaced in their buffers, never on disk.
    void setOpenDocuments(std::function<QList<OpenText>()> texts, BufferReplacer replacer);
    void setFolder(const QString &folder);
    QString folder() const;
    void setSearchText(const QString &text);
    void setReplaceText(const QString &text);
    void setOptions(const SearchOptions &options);
    // Where originals are kept for undo (the application's data folder in the program).
    void setUndoRoot(const QString &folder) { m_undoRoot = folder; }
    // Focuses the search field, its text selected.
    void focusSearch();

    void startSearch();
    void stopSearch();
    bool isSearching() const;
    // Plans the replacement in every file found and shows it, each file ticked.
    void previewReplace();
    // Writes the ticked files of the preview.
    void confirmReplace();
    void undoReplace();

    QTreeWidget *results() const { return m_results; }
    QString messageText() const;

signals:
    // A hit was chosen: open `path` with the match selected (UTF-16 offset and length).
    void openRequested(const QString &path, qsizetype offset, qsizetype length);
    // Files were rewritten on disk (replace or undo).
    void filesWritten(const QStringList &paths);
    void searchFinished();
    // 浏览... was pressed: the window asks for a folder and calls setFolder().
    void chooseFolderRequested();

private:
    void buildLayout();
    void addResult(const SiteSearch::FileResult &result);
    void setMessage(const QString &text);
    void updateButtons();
    QString shownPath(const QString &path) const;
    void activate(QTreeWidgetItem *item);
    void searchOpenTexts(const TextSearch &search);
    QList<OpenText> openTexts() const;
    // The folder the search goes through, for the scope chosen.
    QString searchedFolder() const;

    QLineEdit *m_searchEdit = nullptr;
    QLineEdit *m_replaceEdit = nullptr;
    QComboBox *m_whereBox = nullptr;
    QLineEdit *m_folderEdit = nullptr;
    QPushButton *m_browseButton = nullptr;
    QLineEdit *m_patternsEdit = nullptr;
    QCheckBox *m_caseCheck = nullptr;
    QCheckBox *m_wordCheck = nullptr;
    QCheckBox *m_regexCheck = nullptr;
    QPushButton *m_findButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QPushButton *m_replaceButton = nullptr;
    QPushButton *m_confirmButton = nullptr;
    QPushButton *m_undoButton = nullptr;
    QLabel *m_message = nullptr;
    QTreeWidget *m_results = nullptr;
    QTreeWidgetItem *m_skippedGroup = nullptr;

    SiteSearch::Run m_run;
    TextSearch m_search; // the search the results come from
    QList<SiteSearch::FileResult> m_found;
    QList<SiteSearch::FileChange> m_planned;
    QString m_siteFolder;
    std::function<QList<OpenText>()> m_openTexts;
    BufferReplacer m_bufferReplacer;
    QString m_undoRoot;
    QString m_lastUndo;
    int m_hitCount = 0;
    int m_skippedCount = 0;
};
