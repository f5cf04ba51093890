/*
 * Shows a site folder as a tree and carries out file work on it: creating, renaming, moving to the
 * trash, copying paths. Mouse and keyboard input reaches eventFilter(), which turns it into a path
 * and calls the operation directly or through the menu from createMenu(). m_root holds the open
 * folder, and an empty m_root means no site is open. Rename and remove ask documentsUnder() for
 * the affected open documents before they touch the disk, because paths are compared in resolved
 * form and stop resolving afterwards; the documents are told once the disk operation has
 * succeeded.
 */
#include "document/SitePanel.h"

#include "core/SiteFiles.h"
#include "core/SiteLinks.h"
#include "core/TextEncoding.h"
#include "document/DocumentController.h"
#include "toolkit/UiServices.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Matched against file names when the check box is on. Folders stay visible whatever they are
// called, because the model's filter includes QDir::AllDirs.
QStringList webFilePatterns()
{
    return {u"*.asp"_s, u"*.asa"_s, u"*.inc"_s,  u"*.htm"_s, u"*.html"_s, u"*.shtml"_s,
            u"*.css"_s, u"*.js"_s,  u"*.gif"_s,  u"*.jpg"_s, u"*.jpeg"_s, u"*.png"_s,
            u"*.bmp"_s, u"*.ico"_s, u"*.webp"_s, u"*.svg"_s};
}

// The tree's files, dragged: their addresses for other programs, and our own type for the
// editor, which turns them into links instead of opening them.
class SiteFileModel : public QFileSystemModel
{
public:
    using QFileSystemModel::QFileSystemModel;

    QStringList mimeTypes() const override
    {
        return QFileSystemModel::mimeTypes() << QString::fromLatin1(SiteLinks::MimeType);
    }

    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        QMimeData *data = QFileSystemModel::mimeData(indexes);
        // A row may be passed as several indexes, one per column, so column 0 stands for the row.
        // The paths travel as UTF-8, one to a line.
        QStringList paths;
        for (const QModelIndex &index : indexes) {
            if (index.column() == 0)
                paths << filePath(index);
        }
        paths.removeDuplicates();
        data->setData(QString::fromLatin1(SiteLinks::MimeType), paths.join(u'\n').toUtf8());
        return data;
    }

    // A drag copies: a move would ask the view to take the rows out after the drop.
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
};

// The same file under any of its names, for comparing an open document's path.
QString fileKey(const QString &path)
{
    const QFileInfo info(path);
    // The canonical path resolves links but is empty for a file that does not exist; the cleaned
    // absolute path then serves as the key.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Both paths must be in the same form and have no trailing slash. The added slash keeps /site/ab
// from counting as part of /site/a.
bool isUnder(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + u'/');
}

} // namespace

SitePanel::SitePanel(UiServices *ui, QWidget *parent)
    : QWidget(parent), m_ui(ui), m_model(new SiteFileModel(this)), m_tree(new QTreeView(this)),
      m_webFilesOnly(new QCheckBox(tr("只显示网页文件"), this)),
      m_emptyNote(new QLabel(tr("尚未打开站点。"), this)),
      m_openButton(new QPushButton(tr("打开站点文件夹..."), this))
{
    setObjectName(u"sitePanel"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->addWidget(m_webFilesOnly);
    column->addWidget(m_emptyNote);
    column->addWidget(m_openButton);
    column->addWidget(m_tree, 1);

    m_webFilesOnly->setObjectName(u"webFilesOnly"_s);
    m_emptyNote->setObjectName(u"siteEmptyNote"_s);
    m_openButton->setObjectName(u"openSiteButton"_s);
    connect(m_openButton, &QPushButton::clicked, this, &SitePanel::openFolderRequested);
    connect(m_webFilesOnly, &QCheckBox::toggled, this, [this](bool on) {
        m_model->setNameFilters(on ? webFilePatterns() : QStringList());
        emit webFilesOnlyChanged(on);
    });

    // Read-only: names change through 重命名, which carries open documents along.
    m_model->setReadOnly(true);
    // Files that do not match the patterns are hidden instead of greyed out.
    m_model->setNameFilterDisables(false);
    m_model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs);

    m_tree->setObjectName(u"siteTree"_s);
    m_tree->setAccessibleName(tr("站点文件"));
    m_tree->setModel(m_model);
    // Leaves the name as the one visible column; size, type and date stay in the model.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->header()->hide();
    m_tree->setUniformRowHeights(true);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setDragEnabled(true);
    m_tree->setDragDropMode(QAbstractItemView::DragOnly);
    m_tree->setDefaultDropAction(Qt::CopyAction);
    // No in-place editor may open, so that F2 is left to eventFilter().
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A folder opens and closes on activation (double-click or Enter), once.
    m_tree->setExpandsOnDoubleClick(false);
    connect(m_tree, &QTreeView::activated, this, &SitePanel::activate);
    // Right-click and the menu key both arrive here; so do F2 and Delete.
    m_tree->installEventFilter(this);
    // Mouse events go to the viewport and key events to the tree itself, so both have to be
    // watched.
    m_tree->viewport()->installEventFilter(this);
    setFocusProxy(m_tree);
    // Starts in the empty state, with the note and the open button in place of the tree.
    setRootFolder({});
}

void SitePanel::setRootFolder(const QString &folder)
{
    // Absolute and cleaned, since createMenu() and eventFilter() recognise the root by comparing
    // strings with it. An empty argument stays empty and closes the site.
    m_root = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const bool open = !m_root.isEmpty();
    m_tree->setVisible(open);
    m_webFilesOnly->setVisible(open);
    m_emptyNote->setVisible(!open);
    m_openButton->setVisible(!open);
    if (!open) {
        m_tree->setRootIndex({});
        return;
    }
    // setRootPath() makes the model load and watch the folder and returns its index; the view
    // needs that index as well, or it would show the file system from the top.
    m_tree->setRootIndex(m_model->setRootPath(m_root));
}

void SitePanel::setWebFilesOnly(bool on)
{
    // The filters are changed by the toggled handler, which also emits webFilesOnlyChanged.
    // Setting the value the box already has does neither.
    m_webFilesOnly->setChecked(on);
}

bool SitePanel::webFilesOnly() const
{
    return m_webFilesOnly->isChecked();
}

QString SitePanel::pathOf(const QModelIndex &index) const
{
    // An invalid index, such as the empty area below the last row, stands for the site folder
    // itself, so a right click there gives a menu for the root.
    return index.isValid() ? m_model->filePath(index) : m_root;
}

QModelIndex SitePanel::indexOf(const QString &path) const
{
    return m_model->index(path);
}

QString SitePanel::shown(const QString &path) const
{
    return QDir::toNativeSeparators(path);
}

QString SitePanel::currentPath() const
{
    const QModelIndex current = m_tree->currentIndex();
    return current.isValid() ? pathOf(current) : m_root;
}

void SitePanel::activate(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (m_model->isDir(index)) {
        m_tree->setExpanded(index, !m_tree->isExpanded(index));
        return;
    }
    emit openRequested(m_model->filePath(index));
}

bool SitePanel::eventFilter(QObject *watched, QEvent *event)
{
    // Without a site, events take their normal course. A handled event returns true below, which
    // keeps the tree from acting on it too.
    if (m_root.isEmpty() || (watched != m_tree && watched != m_tree->viewport()))
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ContextMenu) {
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        QString path;
        QPoint at = menuEvent->globalPos();
        if (menuEvent->reason() == QContextMenuEvent::Keyboard) {
            path = currentPath();
            // The menu key has no useful pointer position, so the menu opens at the current row.
            // With no current row the rectangle is invalid and the event's own position is kept.
            const QRect row = m_tree->visualRect(m_tree->currentIndex());
            if (row.isValid())
                at = m_tree->viewport()->mapToGlobal(row.center());
        } else {
            // indexAt() expects viewport coordinates, while an event sent to the tree carries the
            // tree's own.
            const QPoint inViewport = watched == m_tree->viewport()
                                          ? menuEvent->pos()
                                          : m_tree->viewport()->mapFrom(m_tree, menuEvent->pos());
            path = pathOf(m_tree->indexAt(inViewport));
        }
        showMenu(path, at);
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == m_tree) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString path = currentPath();
        // With no current row currentPath() gives the root, so this test also stops the key from
        // acting when nothing is chosen. Combinations such as Shift+F2 pass on to the tree.
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier && path != m_root) {
            rename(path);
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier && path != m_root) {
            remove(path);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The handlers capture the path by value, so they act on the row the menu was opened for even if
// the current row changes meanwhile. The menu belongs to parent; the caller decides whether it
// goes earlier.
QMenu *SitePanel::createMenu(const QString &path, QWidget *parent)
{
    auto *menu = new QMenu(tr("站点"), parent);
    menu->setObjectName(u"sitePanelMenu"_s);
    menu->setAccessibleName(tr("站点"));
    const bool isRoot = QDir::cleanPath(path) == m_root;
    // New items go into a folder that was clicked, or beside a file that was clicked:
    // /site/a/b.htm gives /site/a.
    const QString folder = QFileInfo(path).isDir() ? path : QFileInfo(path).absolutePath();
    const auto add = [this, menu](const QString &caption, const char *name, auto &&handler) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add(tr("新建文件"), "newFile", [this, folder] { newFile(folder); });
    add(tr("新建文件夹"), "newFolder", [this, folder] { newFolder(folder); });
    menu->addSeparator();
    QAction *renameAction = add(tr("重命名"), "rename", [this, path] { rename(path); });
    // Shows the key beside the caption; while the tree has the focus, eventFilter() handles the
    // key press.
    renameAction->setShortcut(QKeySequence(Qt::Key_F2));
    renameAction->setEnabled(!isRoot);
    QAction *removeAction = add(tr("删除"), "delete", [this, path] { remove(path); });
    removeAction->setShortcut(QKeySequence(Qt::Key_Delete));
    removeAction->setEnabled(!isRoot);
    menu->addSeparator();
    add(tr("复制路径"), "copyPath", [this, path] { copyPath(path); });
    add(tr("复制相对路径"), "copyRelativePath", [this, path] { copyRelativePath(path); });
    menu->addSeparator();
    add(tr("在文件管理器中显示"), "showInFileManager", [this, path] { showInFileManager(path); });
    return menu;
}

void SitePanel::showMenu(const QString &path, const QPoint &globalPos)
{
    QMenu *menu = createMenu(path, this);
    // popup() returns while the menu is still open, so it has to delete itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void SitePanel::select(const QString &path)
{
    const QModelIndex index = m_model->index(path);
    if (index.isValid())
        m_tree->setCurrentIndex(index);
}

void SitePanel::newFile(const QString &folder)
{
    const auto answer = m_ui->askText(this, tr("新建文件"), tr("文件名(&N)："), u"newpage.htm"_s);
    if (!answer)
        return;
    // Trimmed before the check, so that the name examined is the name used.
    const QString name = answer->trimmed();
    if (const QString problem = SiteFiles::nameProblem(name); !problem.isEmpty()) {
        m_ui->showError(this, tr("新建文件"), problem);
        return;
    }
    const QString path = QDir(folder).filePath(name);
    const TextEncoding encoding = SiteFiles::prevailingEncoding(folder);
    const QByteArray bytes = SiteFiles::newFileBytes(name, encoding);
    QFile file(path);
    // NewOnly: an existing file of that name is never written over.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // Existence is looked up after the failed open, just to choose the message. Testing
        // beforehand would leave a gap in which another program could create the file.
        m_ui->showError(this, tr("新建文件"),
                        QFileInfo::exists(path)
                            ? tr("“%1”已经存在。").arg(shown(path))
                            : tr("无法创建文件“%1”：%2").arg(shown(path), file.errorString()));
        return;
    }
    // flush() brings out errors that buffering would hide until close(). NewOnly guarantees that
    // this call created the file, so removing the partial one loses no earlier content.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // Read first, because close() and remove() reset the file's error.
        const QString reason = file.errorString();
        file.close();
        file.remove();
        m_ui->showError(this, tr("新建文件"), tr("无法写入文件“%1”：%2").arg(shown(path), reason));
        return;
    }
    // Closed before the signal, so that whoever opens the path finds the complete file.
    file.close();
    select(path);
    emit openRequested(path);
}

void SitePanel::newFolder(const QString &folder)
{
    const auto answer =
        m_ui->askText(this, tr("新建文件夹"), tr("文件夹名(&N)："), tr("新建文件夹"));
    if (!answer)
        return;
    const QString name = answer->trimmed();
    if (const QString problem = SiteFiles::nameProblem(name); !problem.isEmpty()) {
        m_ui->showError(this, tr("新建文件夹"), problem);
        return;
    }
    const QString path = QDir(folder).filePath(name);
    // mkdir() reports just success or failure, so an existing name is tested separately to get its
    // own message.
    if (QFileInfo::exists(path)) {
        m_ui->showError(this, tr("新建文件夹"), tr("“%1”已经存在。").arg(shown(path)));
        return;
    }
    if (!QDir(folder).mkdir(name)) {
        m_ui->showError(this, tr("新建文件夹"), tr("无法创建文件夹“%1”。").arg(shown(path)));
        return;
    }
    select(path);
}

// Finds the open documents that are the given file or lie in the given folder, in whatever
// spelling they were opened. The result is empty when no list callback has been set.
QList<DocumentController *> SitePanel::documentsUnder(const QString &path) const
{
    QList<DocumentController *> found;
    if (!m_documents.list)
        return found;
    // A link goes alone: what it points to stays where it is, and so do its documents.
    const bool link = QFileInfo(path).isSymLink();
    // For a link the paths are compared as spelled, otherwise as resolved. If /site/l links to
    // /data/x, a document opened as /site/l/a.htm is found for /site/l, while one opened as
    // /data/x/a.htm is not.
    const auto keyOf = [link](const QString &file) {
        return link ? QDir::cleanPath(QFileInfo(file).absoluteFilePath()) : fileKey(file);
    };
    const QString key = keyOf(path);
    for (DocumentController *document : m_documents.list()) {
        // A document without a path has never been saved and belongs to no folder.
        const QString file = document->filePath();
        if (!file.isEmpty() && isUnder(keyOf(file), key))
            found << document;
    }
    return found;
}

// Works in a fixed order: check the name, plan the new document paths, rename on disk, then tell
// the documents. A failure at any earlier step leaves the documents as they were.
void SitePanel::rename(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        m_ui->showError(this, tr("重命名"), tr("“%1”已不存在。").arg(shown(path)));
        return;
    }
    const auto answer = m_ui->askText(this, tr("重命名"), tr("新名称(&N)："), info.fileName());
    if (!answer)
        return;
    const QString name = answer->trimmed();
    if (name == info.fileName())
        return;
    if (const QString problem = SiteFiles::nameProblem(name); !problem.isEmpty()) {
        m_ui->showError(this, tr("重命名"), problem);
        return;
    }
    const QString target = info.dir().filePath(name);
    // A name that differs in case only is the same file on a case-blind disk; elsewhere an
    // existing name is never replaced.
    if (QFileInfo::exists(target) && fileKey(target) != fileKey(path)) {
        m_ui->showError(this, tr("重命名"), tr("“%1”已经存在。").arg(shown(target)));
        return;
    }
    // Where each open document's file will be, worked out while the old names still resolve.
    const QString cleanOld = QDir::cleanPath(info.absoluteFilePath());
    const QString cleanNew = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    // The resolved form serves documents opened through a link elsewhere. If /home/l links to
    // /site/a and that becomes /site/b, /home/l/p.htm resolves to /site/a/p.htm, and the part
    // after /site/a is put behind /site/b.
    const QString oldKey = fileKey(path);
    QList<std::pair<DocumentController *, QString>> moves;
    for (DocumentController *document : documentsUnder(path)) {
        // In the plain case the old prefix is swapped: renaming /site/a to /site/b cuts 7
        // characters from /site/a/x/p.htm and gives /site/b/x/p.htm. For a renamed file the rest
        // is empty, so the result is the new name itself.
        const QString file = QDir::cleanPath(QFileInfo(document->filePath()).absoluteFilePath());
        // The document keeps its own spelling of the path past the renamed part; one opened
        // under another name of the file (a link) gets the real one.
        moves.append({document, isUnder(file, cleanOld)
                                    ? cleanNew + file.mid(cleanOld.size())
                                    : cleanNew + fileKey(file).mid(oldKey.size())});
    }
    if (!QDir().rename(path, target)) {
        m_ui->showError(this, tr("重命名"), tr("无法将“%1”重命名为“%2”。").arg(shown(path), name));
        return;
    }
    for (const auto &[document, moved] : moves)
        document->followMovedFile(moved);
    select(target);
}

void SitePanel::remove(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is gone; the second test lets such
    // a link still be removed.
    if (!info.exists() && !info.isSymLink()) {
        m_ui->showError(this, tr("删除"), tr("“%1”已不存在。").arg(shown(path)));
        return;
    }
    // Collected before the move, while the paths still resolve.
    const QList<DocumentController *> open = documentsUnder(path);
    QStringList unsaved;
    for (const DocumentController *document : open) {
        if (document->isModified())
            unsaved << shown(document->filePath());
    }
    // A link to a folder gets the single-item question, because the folder's contents are not
    // moved.
    QString question = info.isDir() && !info.isSymLink()
                           ? tr("将文件夹“%1”及其中的全部内容移到回收站吗？").arg(shown(path))
                           : tr("将“%1”移到回收站吗？").arg(shown(path));
    if (!unsaved.isEmpty()) {
        question += u"\n\n"_s + tr("下列文件在标签页中有未保存的修改，修改会留在标签页中，"
                                   "保存即重新写入：\n%1")
                                    .arg(unsaved.join(u'\n'));
    }
    if (!m_ui->askYesNo(this, tr("删除"), question))
        return;
    QFile file(path);
    if (!file.moveToTrash()) {
        m_ui->showError(this, tr("删除"),
                        tr("无法将“%1”移到回收站：%2").arg(shown(path), file.errorString()));
        return;
    }
    // After a successful moveToTrash() the QFile names the place in the trash, or nothing where
    // the system does not report it.
    emit movedToTrash(path, file.fileName());
    for (DocumentController *document : open) {
        // A modified document stays open, since its text is no longer on disk in that form. An
        // unmodified one is closed if a close callback has been set.
        if (document->isModified()) {
            document->keepRemovedFile();
        } else if (m_documents.close) {
            m_documents.close(document);
        }
    }
    if (unsaved.isEmpty()) {
        emit notice(tr("已将“%1”移到回收站。").arg(shown(path)));
    } else {
        emit notice(tr("已将“%1”移到回收站；%2 个标签页仍有未保存的修改，保存即重新写入。")
                        .arg(shown(path))
                        .arg(unsaved.size()));
    }
}

void SitePanel::copyPath(const QString &path)
{
    QGuiApplication::clipboard()->setText(shown(QDir::cleanPath(path)));
}

void SitePanel::copyRelativePath(const QString &path)
{
    // Relative to the site folder and with forward slashes on every platform, unlike copyPath(),
    // which uses the native separators. The root itself gives a single dot.
    QGuiApplication::clipboard()->setText(QDir(m_root).relativeFilePath(QDir::cleanPath(path)));
}

void SitePanel::showInFileManager(const QString &path)
{
    const QFileInfo info(path);
    // A folder is opened itself; for a file the containing folder is opened, without the file
    // being selected in it.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (!m_ui->openWithDesktop(folder)) {
        m_ui->showError(this, tr("在文件管理器中显示"),
                        tr("无法在文件管理器中打开“%1”。").arg(shown(folder)));
    }
}
