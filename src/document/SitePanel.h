#pragma once

#include <QWidget>

#include <functional>

class DocumentController;
class QCheckBox;
class QFileSystemModel;
class QLabel;
class QMenu;
class QModelIndex;
class QPushButton;
class QTreeView;
class UiServices;

// The site panel: the site folder's tree (read lazily by QFileSystemModel, never waited on),
// a switch that shows web files only, and the file work of its pop-up menu. Files open by
// double-click or Enter; dragged into a page they become links (the drag carries
// SiteLinks::MimeType besides the files' addresses).
class SitePanel : public QWidget
{
    Q_OBJECT

public:
    // What the panel needs of the documents open in the window: renaming a file carries its
    // documents along, removing it must not orphan one.
    struct OpenDocuments
    {
        std::function<QList<DocumentController *>()> list;
        // Takes an unmodified document of a removed file out of the window, without asking.
        std::function<void(DocumentController *)> close;
    };

    SitePanel(UiServices *ui, QWidget *parent = nullptr);

    void setOpenDocuments(OpenDocuments documents) { m_documents = std::move(documents); }

    // The folder shown; empty: none (the panel offers to open one).
    void setRootFolder(const QString &folder);
    QString rootFolder() const { return m_root; }
    void setWebFilesOnly(bool on);
    bool webFilesOnly() const;

    QTreeView *tree() const { return m_tree; }
    QFileSystemModel *model() const { return m_model; }
    // The path of a tree row, and the row of a path (invalid when not in the tree).
    QString pathOf(const QModelIndex &index) const;
    QModelIndex indexOf(const QString &path) const;

    // The pop-up menu for `path` (a file or folder of the site; the root for the empty area),
    // as right-click and the menu key show it. The caller owns it.
    QMenu *createMenu(const QString &path, QWidget *parent);

    // The menu's commands. Each reports its failures, naming the file.
    // A new page from the start-up template, in the site's prevailing encoding, then opened.
    void newFile(const QString &folder);
    void newFolder(const QString &folder);
    void rename(const QString &path);
    // To the desktop's trash, after a confirmation naming it.
    void remove(const QString &path);
    void copyPath(const QString &path);
    // Relative to the site folder, '/' between the parts.
    void copyRelativePath(const QString &path);
    void showInFileManager(const QString &path);

signals:
    void openRequested(const QString &path);
    // 打开站点文件夹... from the empty panel.
    void openFolderRequested();
    void webFilesOnlyChanged(bool on);
    // `path` went to the trash, where it is now `inTrash`.
    void movedToTrash(const QString &path, const QString &inTrash);
    // A passing remark for the status bar.
    void notice(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activate(const QModelIndex &index);
    void showMenu(const QString &path, const QPoint &globalPos);
    // The path a command on the current row works on: the row's, else the root.
    QString currentPath() const;
    // The open documents of `path` or of the files under it.
    QList<DocumentController *> documentsUnder(const QString &path) const;
    QString shown(const QString &path) const;
    void select(const QString &path);

    UiServices *m_ui;
    OpenDocuments m_documents;
    QString m_root;
    QFileSystemModel *m_model;
    QTreeView *m_tree;
    QCheckBox *m_webFilesOnly;
    QLabel *m_emptyNote;
    QPushButton *m_openButton;
};
