/*
 * Runs a site check away from the UI thread and turns its report into a tree whose rows lead back
 * to the pages. A request goes through check() to start(), which hands the work to a pool thread;
 * the watcher's finished signal then brings showReport() in on the UI thread, and activating a row
 * sends openRequested. The stop flag in m_stop is shared with the worker, and m_restart turns the
 * end of one run into the start of the next. Problem rows store positions in m_report, so the list
 * and the report have to be replaced together.
 */
#include "document/SiteCheckPanel.h"

#include "core/SiteSearch.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Both roles are set on column 0. Group rows carry neither, and activate() tells a problem from a
// plain file by which one holds a value.
enum Role
{
    ProblemRole = Qt::UserRole, // index into the report's problems
    PathRole,                   // an orphan's path
};

} // namespace

SiteCheckPanel::SiteCheckPanel(QWidget *parent) : QDockWidget(tr("检查站点"), parent)
{
    setObjectName(u"siteCheckDock"_s);
    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(4, 4, 4, 4);
    auto *row = new QHBoxLayout;
    m_status = new NoteLabel(tr("检查结果"), body);
    m_status->setObjectName(u"siteCheckStatus"_s);
    m_status->setWordWrap(true);
    m_againButton = new QPushButton(tr("重新检查(&R)"), body);
    m_againButton->setObjectName(u"siteCheckAgain"_s);
    // No folder has been given yet, so there is nothing to check again.
    m_againButton->setEnabled(false);
    m_stopButton = new QPushButton(tr("停止"), body);
    m_stopButton->setObjectName(u"siteCheckStop"_s);
    m_stopButton->setEnabled(false);
    row->addWidget(m_status, 1);
    row->addWidget(m_againButton);
    row->addWidget(m_stopButton);

    m_list = new QTreeWidget(body);
    m_list->setObjectName(u"siteCheckList"_s);
    m_list->setAccessibleName(tr("站点检查结果"));
    m_list->setHeaderLabels({tr("文件"), tr("行"), tr("列"), tr("引用"), tr("说明")});
    m_list->setUniformRowHeights(true);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_status->setBuddy(m_list);
    m_status->heardIn(m_list);
    column->addLayout(row);
    column->addWidget(m_list, 1);
    setWidget(body);

    // A double click or Enter opens the page at the reference.
    connect(m_list, &QTreeWidget::itemActivated, this, &SiteCheckPanel::activate);
    connect(m_againButton, &QPushButton::clicked, this, [this] { check(m_folder); });
    connect(m_stopButton, &QPushButton::clicked, this, &SiteCheckPanel::stop);
    connect(&m_watcher, &QFutureWatcher<SiteCheck::Report>::finished, this,
            &SiteCheckPanel::showReport);
}

SiteCheckPanel::~SiteCheckPanel()
{
    // The progress callback captures this object, so the worker has to end before the members go.
    // m_stop is still null when no check has got past the folder test in start(), and the wait
    // below then returns at once.
    if (m_stop)
        m_stop->store(true);
    m_watcher.waitForFinished();
}

void SiteCheckPanel::check(const QString &folder)
{
    show();
    raise();
    // Stored before the running test so that a restart picks up the latest folder: if B and then C
    // are asked for while A runs, showReport() goes on with C alone.
    m_folder = folder;
    if (m_watcher.isRunning()) {
        // Started again when the running check has stopped.
        m_restart = true;
        m_stop->store(true);
        return;
    }
    start();
}

void SiteCheckPanel::stop()
{
    if (m_watcher.isRunning() && m_stop)
        m_stop->store(true);
}

void SiteCheckPanel::start()
{
    // The rows go before the report they index into.
    m_list->clear();
    m_report = {};
    if (!QFileInfo(m_folder).isDir()) {
        m_status->setNote(
            tr("文件夹“%1”不存在或无法打开。").arg(QDir::toNativeSeparators(m_folder)));
        m_againButton->setEnabled(!m_folder.isEmpty());
        return;
    }
    m_status->setNote(tr("正在检查“%1”…").arg(QDir::toNativeSeparators(m_folder)));
    m_againButton->setEnabled(false);
    m_stopButton->setEnabled(true);
    // A new flag for each run, as the previous one may already be true. The worker holds its own
    // reference to it. The flag is the way to end a run early, because the future of a plain
    // function given to QtConcurrent::run() cannot be cancelled.
    m_stop = std::make_shared<std::atomic_bool>(false);
    // Progress comes from the workers: a few notes, posted to this dock (dropped with it).
    const auto progress = [this](int done, int total) {
        // With 1000 pages the step is 20, giving about 50 notes; below 100 pages it is 1. max()
        // prevents a modulo by zero for small totals, and done == total lets the last page through
        // when the step does not divide the total, as with 149 pages and a step of 2.
        const int step = std::max(1, total / 50);
        if (done % step != 0 && done != total)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, done, total] {
                // Tested on arrival, since the check may have ended or been stopped after the note
                // was posted; a late note would overwrite the final status.
                if (m_watcher.isRunning() && !m_stop->load())
                    m_status->setNote(tr("正在检查：%1 / %2 个页面").arg(done).arg(total));
            },
            Qt::QueuedConnection);
    };
    // Folder and flag are captured by value, because check() may change m_folder while the worker
    // runs.
    m_watcher.setFuture(QtConcurrent::run([folder = m_folder, stop = m_stop, progress] {
        return SiteCheck::check(folder, stop.get(), progress);
    }));
}

QTreeWidgetItem *SiteCheckPanel::addGroup(const QString &name, int count)
{
    auto *group = new QTreeWidgetItem({tr("%1（%2）").arg(name).arg(count)});
    group->setFirstColumnSpanned(true);
    m_list->addTopLevelItem(group);
    // The view keeps the spanning, so it takes hold once the item is in the tree.
    group->setFirstColumnSpanned(true);
    return group;
}

void SiteCheckPanel::showReport()
{
    m_stopButton->setEnabled(false);
    m_againButton->setEnabled(true);
    // The finished run was given up for a newer request: its result is dropped and checked() is
    // not emitted for it.
    if (m_restart) {
        m_restart = false;
        start();
        return;
    }
    m_report = m_watcher.result();
    m_list->clear();
    if (m_report.stopped) {
        m_status->setNote(tr("检查已停止。"));
        emit checked();
        return;
    }
    const QDir root(m_report.folder);
    const auto relative = [&root](const QString &path) {
        return QDir::toNativeSeparators(root.relativeFilePath(path));
    };

    using Kind = SiteCheck::Problem::Kind;
    int problemCount = 0;
    // The order of this list is the order of the groups. Each pass picks one kind but stores the
    // index in the whole report: for the kinds Dynamic, Broken, Broken, the Broken group holds 1
    // and 2, the Dynamic group 0, and problemCount ends at 2.
    for (const Kind kind : {Kind::Broken, Kind::CaseMismatch, Kind::MissingAnchor, Kind::Dynamic}) {
        QList<QTreeWidgetItem *> items;
        for (qsizetype i = 0; i < m_report.problems.size(); ++i) {
            const SiteCheck::Problem &p = m_report.problems.at(i);
            if (p.kind != kind)
                continue;
            // For two kinds the detail is bare data, a path or an anchor name, and gets its
            // sentence here; for the others it is shown as it stands.
            QString detail = p.detail;
            if (kind == Kind::CaseMismatch)
                detail = tr("磁盘上是 %1").arg(QDir::toNativeSeparators(p.detail));
            else if (kind == Kind::MissingAnchor)
                detail = tr("目标页面没有锚点“%1”").arg(p.detail);
            if (!p.via.isEmpty())
                detail += (detail.isEmpty() ? QString() : tr("；")) +
                          tr("由 %1 包含时").arg(QDir::toNativeSeparators(p.via));
            auto *item = new QTreeWidgetItem({relative(p.path), QString::number(p.line),
                                              QString::number(p.column), p.reference, detail});
            item->setData(0, ProblemRole, int(i));
            items.append(item);
        }
        if (items.isEmpty())
            continue;
        // Dynamic references are listed but not counted as problems in the summary.
        if (kind != Kind::Dynamic)
            problemCount += int(items.size());
        QTreeWidgetItem *group = addGroup(SiteCheck::kindName(kind), int(items.size()));
        group->addChildren(items);
        group->setExpanded(true);
    }
    if (!m_report.unread.isEmpty()) {
        QTreeWidgetItem *group = addGroup(tr("未能读取"), int(m_report.unread.size()));
        for (const auto &[path, reason] : std::as_const(m_report.unread)) {
            auto *item = new QTreeWidgetItem({relative(path), {}, {}, {}, reason});
            item->setData(0, PathRole, path);
            group->addChild(item);
        }
        group->setExpanded(true);
    }
    if (!m_report.orphans.isEmpty()) {
        QTreeWidgetItem *group = addGroup(tr("没有链接到的文件"), int(m_report.orphans.size()));
        QList<QTreeWidgetItem *> items;
        for (const QString &path : std::as_const(m_report.orphans)) {
            auto *item = new QTreeWidgetItem({relative(path)});
            item->setData(0, PathRole, path);
            items.append(item);
        }
        group->addChildren(items);
        group->setExpanded(false);
    }
    m_status->setNote(tr("“%1”：检查了 %2 个页面、%3 个引用，发现 %4 个问题，%5 个文件没有链接到。")
                          .arg(QDir::toNativeSeparators(m_report.folder))
                          .arg(m_report.pages)
                          .arg(m_report.references)
                          .arg(problemCount)
                          .arg(m_report.orphans.size()));
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    emit checked();
}

void SiteCheckPanel::activate(QTreeWidgetItem *item)
{
    // Group rows are the ones without a parent; they stand for no file.
    if (!item || !item->parent())
        return;
    const QVariant problem = item->data(0, ProblemRole);
    if (problem.isValid()) {
        const int index = problem.toInt();
        if (index < 0 || index >= m_report.problems.size())
            return;
        const SiteCheck::Problem &p = m_report.problems.at(index);
        emit openRequested(p.path, p.offset, p.length);
        return;
    }
    // A file nothing links to opens when it is a page; an image or the like is not text.
    const QString path = item->data(0, PathRole).toString();
    if (!path.isEmpty() && QDir::match(SiteSearch::webFilePatterns(), QFileInfo(path).fileName()))
        emit openRequested(path, 0, 0);
}
