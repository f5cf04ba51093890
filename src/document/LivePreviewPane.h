#pragma once

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

class DocumentController;
class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class QWebEngineProfile;
class QWebEngineView;
class PreviewRequestGuard;
class SourceEditor;
class UiServices;

// The page as the browser engine draws it, beside the editor: follows typing after a short
// pause, keeps its scroll position, loads nothing from outside the document's folder unless
// allowed, runs no ASP and opens no other page or window.
class LivePreviewPane : public QWidget
{
    Q_OBJECT

public:
    // Pages larger than this refresh only on 刷新.
    static constexpr qsizetype ManualRefreshBytes = 5 * 1024 * 1024;
    static constexpr int DebounceMs = 300;

    LivePreviewPane(SourceEditor *editor, DocumentController *document, UiServices *ui,
                    QWidget *parent = nullptr);
    ~LivePreviewPane() override;

    QWebEngineView *view() const { return m_view; }
    // Requests refused by the loading policy, for the pane's note and for tests.
    QStringList blockedRequests() const;
    bool allowsOutside() const;
    void setAllowOutside(bool allow);
    bool isPaused() const;

    // Draws the current text now.
    void refresh();

signals:
    void refreshed(bool ok);

private:
    void textChanged();
    void updateNote();
    void openInBrowser();
    void rendererGone();

    SourceEditor *m_editor;
    DocumentController *m_document;
    UiServices *m_ui;
    QWebEngineProfile *m_profile = nullptr;
    PreviewRequestGuard *m_guard = nullptr;
    QWebEngineView *m_view = nullptr;
    QLabel *m_note = nullptr;
    QCheckBox *m_pause = nullptr;
    QCheckBox *m_allowOutside = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_reload = nullptr;
    QPushButton *m_openInBrowser = nullptr;
    QTimer *m_debounce = nullptr;
    QPointF m_scroll;
    bool m_stale = false;
    std::unique_ptr<QTemporaryDir> m_browserCopies;
};
