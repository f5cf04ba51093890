#pragma once

#include "core/SiteCheck.h"
#include "toolkit/NoteLabel.h"

#include <QDockWidget>
#include <QFutureWatcher>

#include <atomic>
#include <memory>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The site check's dock: checks a site folder on worker threads, lists what it found grouped
// by kind with a count each (the files nothing links to in a group of their own, folded), and
// asks for the page of the chosen reference to be opened with the reference selected.
class SiteCheckPanel : public QDockWidget
{
    Q_OBJECT

public:
    explicit SiteCheckPanel(QWidget *parent = nullptr);
    ~SiteCheckPanel() override; // stops the check and waits for it

    // Shows the dock and checks `folder`; a check still running is stopped first.
    void check(const QString &folder);
    void stop();
    bool isRunning() const { return m_watcher.isRunning(); }
    QString folder() const { return m_folder; }

    QTreeWidget *resultList() const { return m_list; }
    QLabel *statusLabel() const { return m_status; }
    QPushButton *againButton() const { return m_againButton; }
    QPushButton *stopButton() const { return m_stopButton; }
    const SiteCheck::Report &report() const { return m_report; }

signals:
    void openRequested(const QString &path, qsizetype offset, qsizetype length);
    void checked();

private:
    void start();
    void showReport();
    void activate(QTreeWidgetItem *item);
    QTreeWidgetItem *addGroup(const QString &name, int count);

    NoteLabel *m_status = nullptr;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_againButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QFutureWatcher<SiteCheck::Report> m_watcher;
    std::shared_ptr<std::atomic_bool> m_stop;
    QString m_folder;
    bool m_restart = false; // another folder was asked for while a check ran
    SiteCheck::Report m_report;
};
