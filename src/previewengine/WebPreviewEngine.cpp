// The live preview's browser engine, Qt WebEngine, as a plugin: the program loads it when the
// preview first opens, so it starts without the engine's libraries.
#include "core/PreviewPage.h"
#include "document/PreviewEngine.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QWidget>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray schemeName()
{
    return QString::fromUtf16(PreviewPage::Scheme).toLatin1();
}

// Runs on the engine's IO thread: the folder, the switch and the log are guarded.
class RequestGuard : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        QMutexLocker lock(&m_mutex);
        const QUrl url = info.requestUrl();
        if (url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) == m_page ||
            PreviewPage::mayLoad(url, m_folder, m_allowOutside)) {
            remember(m_allowed, url);
            return;
        }
        info.block(true);
        remember(m_blocked, url);
    }

    void set(const QUrl &page, const QString &folder, bool allowOutside)
    {
        QMutexLocker lock(&m_mutex);
        m_page = page;
        m_folder = folder;
        m_allowOutside = allowOutside;
    }

    void clearLog()
    {
        QMutexLocker lock(&m_mutex);
        m_blocked.clear();
        m_allowed.clear();
    }

    QStringList blocked() const
    {
        QMutexLocker lock(&m_mutex);
        return m_blocked;
    }

    QStringList allowed() const
    {
        QMutexLocker lock(&m_mutex);
        return m_allowed;
    }

private:
    // A session of typing reloads the page often: the log keeps the latest requests only.
    static void remember(QStringList &log, const QUrl &url)
    {
        if (log.size() >= 1000)
            log.removeFirst();
        log.append(url.toString());
    }

    mutable QMutex m_mutex;
    QUrl m_page;
    QString m_folder;
    bool m_allowOutside = false;
    QStringList m_blocked;
    QStringList m_allowed;
};

// Serves the preview's own scheme: the page from memory, and the files beside it from disk
// under the same policy the request guard applies (checked again here, where the file is
// read).
class PageServer : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void set(const QUrl &page, const QByteArray &utf8Html, const QString &folder, bool allowOutside)
    {
        m_page = page;
        m_html = utf8Html;
        m_folder = folder;
        m_allowOutside = allowOutside;
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QUrl url = job->requestUrl().adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery);
        if (url == m_page) {
            auto *buffer = new QBuffer(job);
            buffer->setData(m_html);
            job->reply("text/html;charset=utf-8", buffer);
            return;
        }
        if (!PreviewPage::mayLoad(url, m_folder, m_allowOutside)) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QString path = PreviewPage::localFile(url);
        auto *file = new QFile(path, job);
        if (QFileInfo(path).isDir() || !file->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        const QMimeType type = m_types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
        job->reply(type.name().toLatin1(), file);
    }

private:
    QMimeDatabase m_types;
    QUrl m_page;
    QByteArray m_html;
    QString m_folder;
    bool m_allowOutside = false;
};

// Only the page we set is shown: links, form posts and script navigation go nowhere, and no
// window opens.
class GuardedPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

    void setPageUrl(const QUrl &url) { m_pageUrl = url; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted)
            return false;
        // The main frame shows our page and nothing else; frames obey the loading policy.
        return !isMainFrame || type == NavigationTypeReload ||
               url.adjusted(QUrl::RemoveFragment) == m_pageUrl;
    }

    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

public:
    // While the page's own dialog waits for the user, its renderer waits too, and is not hung.
    bool inDialog() const { return m_dialogs > 0; }

protected:
    void javaScriptAlert(const QUrl &origin, const QString &message) override
    {
        DialogScope scope(m_dialogs);
        QWebEnginePage::javaScriptAlert(origin, message);
    }

    bool javaScriptConfirm(const QUrl &origin, const QString &message) override
    {
        DialogScope scope(m_dialogs);
        return QWebEnginePage::javaScriptConfirm(origin, message);
    }

    bool javaScriptPrompt(const QUrl &origin, const QString &message, const QString &value,
                          QString *result) override
    {
        DialogScope scope(m_dialogs);
        return QWebEnginePage::javaScriptPrompt(origin, message, value, result);
    }

private:
    struct DialogScope
    {
        explicit DialogScope(int &count) : m_count(count) { ++m_count; }
        ~DialogScope() { --m_count; }
        int &m_count;
    };

    QUrl m_pageUrl;
    int m_dialogs = 0;
};

class WebPreview : public QWidget, public PreviewEngine
{
public:
    // How often a busy renderer is asked whether it still answers. Two questions left
    // unanswered in a row make it hung: a script that blocks that long is a loop, not work.
    static constexpr int HangCheckMs = 2000;
    static constexpr int UnansweredForHang = 2;

    explicit WebPreview(QWidget *parent) : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        // A private, in-memory profile: no cookies or cache of the user's pages on disk.
        m_profile = new QWebEngineProfile(this);
        m_guard = new RequestGuard(m_profile);
        m_profile->setUrlRequestInterceptor(m_guard);
        m_server = new PageServer(m_profile);
        m_profile->installUrlSchemeHandler(schemeName(), m_server);
        m_page = new GuardedPage(m_profile, this);
        QWebEngineSettings *settings = m_page->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        m_view = new QWebEngineView(this);
        m_view->setObjectName(u"previewView"_s);
        m_view->setAccessibleName(u"实时预览"_s);
        m_view->setPage(m_page);
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        column->addWidget(m_view);
        setFocusProxy(m_view);

        connect(m_page, &QWebEnginePage::scrollPositionChanged, this,
                [this](const QPointF &position) { m_scroll = position; });
        connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            // Each update is a new load: put the reader back where they were.
            if (ok && !m_scroll.isNull())
                m_page->runJavaScript(
                    u"window.scrollTo(%1, %2);"_s.arg(m_scroll.x()).arg(m_scroll.y()));
            if (m_handlers.loaded)
                m_handlers.loaded(ok);
        });
        connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
                [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                    if (m_replacing) {
                        m_replacing = false;
                        replaced();
                    } else if (status != QWebEnginePage::NormalTerminationStatus &&
                               m_handlers.rendererGone) {
                        m_handlers.rendererGone();
                    }
                });

        m_watch = new QTimer(this);
        m_watch->setSingleShot(true);
        m_watch->setInterval(HangCheckMs);
        connect(m_watch, &QTimer::timeout, this, &WebPreview::checkRenderer);
    }

    ~WebPreview() override
    {
        // The page must go before its profile.
        m_handlers = {};
        delete m_view;
        delete m_page;
    }

    QWidget *widget() override { return this; }

    void setHandlers(Handlers handlers) override { m_handlers = std::move(handlers); }

    void showPage(const QString &html, const QString &documentPath, bool allowOutside) override
    {
        const QString folder =
            documentPath.isEmpty() ? QString() : QFileInfo(documentPath).absolutePath();
        // Served under our own scheme rather than as inline data, which stops at 2 MB;
        // relative addresses resolve under the same scheme, to the files beside the page.
        const QUrl page = PreviewPage::pageUrl(documentPath);
        m_guard->set(page, folder, allowOutside);
        m_server->set(page, html.toUtf8(), folder, allowOutside);
        m_page->setPageUrl(page);
        m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                                         allowOutside);
        m_pageUrl = page;
        m_freshTries = 0;
        load();
    }

    QStringList blockedRequests() const override { return m_guard->blocked(); }
    QStringList allowedRequests() const override { return m_guard->allowed(); }
    void clearRequestLog() override { m_guard->clearLog(); }

    void runJavaScript(const QString &script,
                       const std::function<void(const QVariant &)> &done) override
    {
        m_page->runJavaScript(script, done);
    }

private:
    void load()
    {
        // Watched: a renderer still stuck in the last page's script never takes the new one.
        m_page->load(m_pageUrl);
        watch();
    }

    void watch()
    {
        ++m_probe; // answers to older questions no longer count
        m_unanswered = 0;
        m_watch->start();
    }

    void checkRenderer()
    {
        if (m_replacing)
            return;
        if (m_page->inDialog()) {
            m_unanswered = 0;
            m_watch->start();
            return;
        }
        if (m_unanswered >= UnansweredForHang) {
            replaceRenderer();
            return;
        }
        ++m_unanswered;
        const int probe = ++m_probe;
        QPointer<WebPreview> self(this);
        m_page->runJavaScript(u"0"_s, QWebEngineScript::ApplicationWorld,
                              [self, probe](const QVariant &) {
                                  if (self && self->m_probe == probe)
                                      self->m_watch->stop(); // it answers: alive
                              });
        m_watch->start();
    }

    // Ends the hung renderer; the page comes back on a fresh one.
    void replaceRenderer()
    {
        const qint64 pid = m_page->renderProcessPid();
        if (pid <= 0 || pid == ::getpid()) {
            // A renderer inside this very process cannot be ended on its own.
            if (m_handlers.scriptHung)
                m_handlers.scriptHung();
            return;
        }
        m_replacing = true;
        ::kill(pid_t(pid), SIGKILL);
    }

    void replaced()
    {
        // Once more on a fresh renderer: the last text may only have waited behind the hung
        // one. A text that hangs a fresh renderer itself stays off until the next change.
        if (m_freshTries++ == 0) {
            load();
            return;
        }
        if (m_handlers.scriptHung)
            m_handlers.scriptHung();
    }

    QWebEngineProfile *m_profile = nullptr;
    RequestGuard *m_guard = nullptr;
    PageServer *m_server = nullptr;
    GuardedPage *m_page = nullptr;
    QWebEngineView *m_view = nullptr;
    QPointF m_scroll;
    Handlers m_handlers;
    QUrl m_pageUrl;
    QTimer *m_watch = nullptr;
    int m_probe = 0;
    int m_unanswered = 0;
    int m_freshTries = 0;
    bool m_replacing = false;
};

} // namespace

class WebPreviewPlugin : public QObject, public PreviewEngineFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PAGEWICK_PREVIEW_ENGINE_IID)
    Q_INTERFACES(PreviewEngineFactory)

public:
    WebPreviewPlugin()
    {
        // The view draws through the software scene graph: a GPU-composited view would switch
        // the whole main window to GPU composition, which Qt does by destroying and re-creating
        // its native window (a flicker, and keys typed meanwhile are lost). It also keeps the
        // engine's GPU work, which runs inside this process, from starting at all.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        // Schemes must be known before the engine starts, that is before the first profile.
        QWebEngineUrlScheme scheme(schemeName());
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        // Like file: a local page that may read local files, and the network only when the
        // page's settings allow it.
        scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
        QWebEngineUrlScheme::registerScheme(scheme);
    }

    PreviewEngine *create(QWidget *parent, QString *) override { return new WebPreview(parent); }
};

#include "WebPreviewEngine.moc"
