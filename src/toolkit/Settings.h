#pragma once

#include "toolkit/CharFormat.h"

#include <QColor>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

// The preferences kept between runs, typed, in an INI file under the user's config folder.
// A missing, empty, unreadable or corrupt file gives the defaults: a value that does not read
// back as its type is ignored, never trusted. Without a file (tests) everything stays in memory.
//
// Adding a preference: a key, a getter that validates what it reads, a setter that calls
// store(); listeners use changed(key) or a signal of their own.
class Settings : public QObject
{
    Q_OBJECT

public:
    // The usual place: Pagewick/Pagewick.ini under the user's config folder.
    static QString defaultPath();

    // `path` empty: kept in memory only.
    explicit Settings(const QString &path = {}, QObject *parent = nullptr);
    ~Settings() override;

    QString path() const { return m_path; }
    // Writes pending changes; false when the file could not be written.
    bool sync();

    // The editor's font and plain-text colour; nothing when none was chosen yet.
    std::optional<CharFormat> editorFormat() const;
    void setEditorFormat(const CharFormat &format);
    std::optional<QColor> backgroundColour() const;
    void setBackgroundColour(const QColor &colour);

    // The main window's normal (not maximised) frame and whether it was maximised.
    std::optional<QRect> windowRect() const;
    bool windowMaximised() const;
    void setWindowPlacement(const QRect &rect, bool maximised);

    // The folder of the last file opened or saved.
    QString lastFolder() const;
    void setLastFolder(const QString &folder);

    QStringList recentFiles() const;
    void setRecentFiles(const QStringList &files);

    QStringList findHistory() const;
    void setFindHistory(const QStringList &entries);
    QStringList replaceHistory() const;
    void setReplaceHistory(const QStringList &entries);

    // The switches of the find panel, by name (caseSensitive, wholeWord, regex, ...).
    bool findSwitch(const QString &name) const;
    void setFindSwitch(const QString &name, bool on);

    // Whether the snippet dialogs show the markup they will insert.
    bool markupPreviewShown() const;
    void setMarkupPreviewShown(bool shown);

    // The live preview's 允许外部资源 switch; off unless the user turned it on.
    bool previewAllowsOutside() const;
    void setPreviewAllowsOutside(bool allow);

    // The tab bar shows with a single document too; off: it appears from the second on.
    bool tabBarAlwaysShown() const;
    void setTabBarAlwaysShown(bool shown);
    // 打开 opens the chosen file in a new tab instead of the current one; off by default.
    bool openInNewTab() const;
    void setOpenInNewTab(bool on);
    // The files open at the last clean exit come back at a start without files; on by default.
    bool restoreSession() const;
    void setRestoreSession(bool on);

    // The completion list opens by itself after the keys that start a word ('<', "</", ...);
    // off: only Ctrl+Space opens it. On by default.
    bool completionOpensItself() const;
    void setCompletionOpensItself(bool on);
    // Typing the '>' of a start tag puts its end tag behind the caret; on by default.
    bool closeTags() const;
    void setCloseTags(bool on);
    // The site folder open in the site panel (empty: none), the last sites opened (newest
    // first, at most RecentSitesCap), whether the panel shows, and its web-files-only switch.
    static constexpr qsizetype RecentSitesCap = 8;
    QString siteFolder() const;
    void setSiteFolder(const QString &folder);
    QStringList recentSites() const;
    void setRecentSites(const QStringList &folders);
    bool sitePanelShown() const;
    void setSitePanelShown(bool shown);
    bool siteWebFilesOnly() const;
    void setSiteWebFilesOnly(bool on);
    // The editor marks the pair of tags (or ASP/VBScript keywords) the caret is in; on by
    // default. The fold margin and the fold commands; on by default.
    bool pairMarking() const;
    void setPairMarking(bool on);
    bool folding() const;
    void setFolding(bool on);

    // One open file of the session: where the caret and the view were.
    struct SessionFile
    {
        QString path;
        int caretLine = 1;        // from 1
        int firstVisibleLine = 0; // from 0, as the editor counts it
        bool operator==(const SessionFile &) const = default;
    };
    // The files open at the last clean exit, in tab order (at most SessionCap), and which of
    // them was current.
    static constexpr qsizetype SessionCap = 500;
    QList<SessionFile> sessionFiles() const;
    int sessionCurrent() const;
    void setSession(const QList<SessionFile> &files, int current);

signals:
    void changed(const QString &key);
    void recentFilesChanged();

private:
    QVariant load(const QString &key) const;
    void store(const QString &key, const QVariant &value);
    QStringList loadList(const QString &key, qsizetype cap) const;

    QString m_path;
    std::unique_ptr<QSettings> m_file;
    QVariantHash m_memory;
};
