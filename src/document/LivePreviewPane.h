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
class PreviewEngine;
class Settings;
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

    // `settings` keeps the 允许外部资源 switch; without it the switch starts off.
    LivePreviewPane(SourceEditor *editor, DocumentController *document, UiServices *ui,
                    Settings *settings, QWidget *parent = nullptr);
    ~LivePreviewPane() override;

    // The browser engine; null when it could not start or was not started because it would
    // have ended the program (errorText() says why).
    PreviewEngine *engine() const { return m_engine; }
    QString errorText() const { return m_error; }
    // The engine's requests, refused and let through by the policy, since the pane opened or
    // clearRequestLog().
    QStringList blockedRequests() const;
    QStringList allowedRequests() const;
    void clearRequestLog();
    bool allowsOutside() const;
    void setAllowOutside(bool allow);
    bool isPaused() const;

    // Draws the current text now.
    void refresh();
    // Shows another document (the window's current one) from now on.
    void setDocument(SourceEditor *editor, DocumentController *document);

signals:
    void refreshed(bool ok);

private:
    void watchDocument();
    void textChanged();
    void updateNote();
    void openInBrowser();
    void rendererGone(const QString &why);

    SourceEditor *m_editor;
    DocumentController *m_document;
    UiServices *m_ui;
    Settings *m_settings;
    PreviewEngine *m_engine = nullptr;
    QString m_error;
    QLabel *m_note = nullptr;
    QCheckBox *m_pause = nullptr;
    QCheckBox *m_allowOutside = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_reload = nullptr;
    QPushButton *m_openInBrowser = nullptr;
    QTimer *m_debounce = nullptr;
    bool m_stale = false;
    QByteArray m_shownText;
    std::unique_ptr<QTemporaryDir> m_browserCopies;
};
