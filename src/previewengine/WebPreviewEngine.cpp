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
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QWidget>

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

private:
    QUrl m_pageUrl;
};

class WebPreview : public QWidget, public PreviewEngine
{
public:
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
                    if (status != QWebEnginePage::NormalTerminationStatus &&
                        m_handlers.rendererGone)
                        m_handlers.rendererGone();
                });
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
        m_page->load(page);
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
    QWebEngineProfile *m_profile = nullptr;
    RequestGuard *m_guard = nullptr;
    PageServer *m_server = nullptr;
    GuardedPage *m_page = nullptr;
    QWebEngineView *m_view = nullptr;
    QPointF m_scroll;
    Handlers m_handlers;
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
