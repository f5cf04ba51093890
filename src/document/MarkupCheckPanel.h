#pragma once

#include "core/MarkupCheck.h"
#include "toolkit/NoteLabel.h"

#include <QDockWidget>
#include <QFutureWatcher>

class DocumentController;
class QCheckBox;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class SourceEditor;

// The markup check's dock: runs the check on a worker so typing goes on, lists the problems
// by position, and moves the caret to the one the user chooses. Each severity has a count and
// a switch, a list of kinds narrows to one, and many reports of one kind fold into one row so
// they do not bury the others. After a check the first error is chosen.
class MarkupCheckPanel : public QDockWidget
{
    Q_OBJECT

public:
    // More reports of one kind than this are folded into one row.
    static constexpr int GroupAbove = 5;

    MarkupCheckPanel(SourceEditor *editor, DocumentController *document, QWidget *parent = nullptr);
    ~MarkupCheckPanel() override;

    // Shows the dock and checks the text as it is now.
    void checkNow();
    // Checks another document (the window's current one) from now on: the list goes, and
    // while the dock is shown the new document is checked at once.
    void setDocument(SourceEditor *editor, DocumentController *document);
    QTreeWidget *problemList() const { return m_list; }
    QLabel *statusLabel() const { return m_status; }
    // The switch of one severity; its text holds the count.
    QCheckBox *severityFilter(MarkupProblem::Severity severity) const;
    QComboBox *kindFilter() const { return m_kind; }
    const QList<MarkupProblem> &problems() const { return m_problems; }

signals:
    void checked();

private:
    void showResult();
    void fillList();
    void goTo(QTreeWidgetItem *item);

    SourceEditor *m_editor;
    DocumentController *m_document;
    NoteLabel *m_status = nullptr;
    QCheckBox *m_severity[3] = {};
    QComboBox *m_kind = nullptr;
    QTreeWidget *m_list = nullptr;
    QFutureWatcher<QList<MarkupProblem>> m_watcher;
    QList<MarkupProblem> m_problems;
    bool m_again = false;
};
