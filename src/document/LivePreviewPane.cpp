#include "document/LivePreviewPane.h"

#include "core/DocumentFile.h"
#include "core/PreviewPage.h"
#include "document/DocumentController.h"
#include "toolkit/SourceEditor.h"
#include "toolkit/UiServices.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

// Runs on the engine's IO thread: the folder and the switch are guarded.
class PreviewRequestGuard : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        QMutexLocker lock(&m_mutex);
        if (PreviewPage::mayLoad(info.requestUrl(), m_folder, m_allowOutside))
            return;
        info.block(true);
        m_blocked.append(info.requestUrl().toString());
    }

    void set(const QString &folder, bool allowOutside)
    {
        QMutexLocker lock(&m_mutex);
        m_folder = folder;
        m_allowOutside = allowOutside;
    }

    QStringList blocked() const
    {
        QMutexLocker lock(&m_mutex);
        return m_blocked;
    }

    void clearBlocked()
    {
        QMutexLocker lock(&m_mutex);
        m_blocked.clear();
    }

private:
    mutable QMutex m_mutex;
    QString m_folder;
    bool m_allowOutside = false;
    QStringList m_blocked;
};

namespace {

// Only the page we set is shown: links, form posts and script navigation go nowhere, and no
// window opens.
class GuardedPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted)
            return false;
        // The page itself arrives as inline data; frames obey the loading policy.
        return !isMainFrame || type == NavigationTypeReload || url.scheme() == u"data";
    }

    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
};

} // namespace

LivePreviewPane::LivePreviewPane(SourceEditor *editor, DocumentController *document, UiServices *ui,
                                 QWidget *parent)
    : QWidget(parent), m_editor(editor), m_document(document), m_ui(ui)
{
    setObjectName(u"LivePreviewPane"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 0);
    m_pause = new QCheckBox(u"暂停"_s, this);
    m_pause->setObjectName(u"pauseCheck"_s);
    m_allowOutside = new QCheckBox(u"允许外部资源"_s, this);
    m_allowOutside->setObjectName(u"allowOutsideCheck"_s);
    m_allowOutside->setToolTip(u"允许预览读取网络和文档文件夹以外的文件"_s);
    m_refresh = new QPushButton(u"刷新"_s, this);
    m_refresh->setObjectName(u"refreshButton"_s);
    m_openInBrowser = new QPushButton(u"在浏览器中打开"_s, this);
    m_openInBrowser->setObjectName(u"openInBrowserButton"_s);
    bar->addWidget(m_pause);
    bar->addWidget(m_allowOutside);
    bar->addStretch(1);
    bar->addWidget(m_refresh);
    bar->addWidget(m_openInBrowser);
    column->addLayout(bar);

    auto *noteRow = new QHBoxLayout;
    noteRow->setContentsMargins(4, 0, 4, 0);
    m_note = new QLabel(this);
    m_note->setObjectName(u"previewNote"_s);
    m_note->setWordWrap(true);
    m_reload = new QPushButton(u"重新加载"_s, this);
    m_reload->setObjectName(u"reloadButton"_s);
    m_reload->hide();
    noteRow->addWidget(m_note, 1);
    noteRow->addWidget(m_reload);
    column->addLayout(noteRow);

    // A private, in-memory profile: no cookies or cache of the user's pages on disk.
    m_profile = new QWebEngineProfile(this);
    m_guard = new PreviewRequestGuard(m_profile);
    m_profile->setUrlRequestInterceptor(m_guard);
    auto *page = new GuardedPage(m_profile, this);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    m_view = new QWebEngineView(this);
    m_view->setObjectName(u"previewView"_s);
    m_view->setAccessibleName(u"实时预览"_s);
    m_view->setPage(page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    column->addWidget(m_view, 1);

    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(DebounceMs);
    connect(m_debounce, &QTimer::timeout, this, &LivePreviewPane::refresh);
    connect(m_editor, &SourceEditor::contentChanged, this, &LivePreviewPane::textChanged);
    connect(m_document, &DocumentController::identityChanged, this, [this] {
        updateNote();
        refresh();
    });
    connect(m_pause, &QCheckBox::toggled, this, [this](bool paused) {
        if (!paused && m_stale)
            refresh();
    });
    connect(m_allowOutside, &QCheckBox::toggled, this, [this] { refresh(); });
    connect(m_refresh, &QPushButton::clicked, this, &LivePreviewPane::refresh);
    connect(m_reload, &QPushButton::clicked, this, &LivePreviewPane::refresh);
    connect(m_openInBrowser, &QPushButton::clicked, this, &LivePreviewPane::openInBrowser);
    connect(page, &QWebEnginePage::scrollPositionChanged, this,
            [this](const QPointF &position) { m_scroll = position; });
    connect(page, &QWebEnginePage::loadFinished, this, [this, page](bool ok) {
        if (ok && !m_scroll.isNull())
            page->runJavaScript(u"window.scrollTo(%1, %2);"_s.arg(m_scroll.x()).arg(m_scroll.y()));
        emit refreshed(ok);
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                if (status != QWebEnginePage::NormalTerminationStatus)
                    rendererGone();
            });

    updateNote();
    refresh();
}

LivePreviewPane::~LivePreviewPane()
{
    // The page must go before its profile.
    QWebEnginePage *page = m_view->page();
    delete m_view;
    delete page;
}

QStringList LivePreviewPane::blockedRequests() const
{
    return m_guard->blocked();
}

bool LivePreviewPane::allowsOutside() const
{
    return m_allowOutside->isChecked();
}

void LivePreviewPane::setAllowOutside(bool allow)
{
    m_allowOutside->setChecked(allow);
}

bool LivePreviewPane::isPaused() const
{
    return m_pause->isChecked();
}

void LivePreviewPane::textChanged()
{
    m_stale = true;
    if (m_pause->isChecked() || !isVisible())
        return;
    if (m_editor->utf8Text().size() > ManualRefreshBytes) {
        updateNote();
        return;
    }
    m_debounce->start();
}

void LivePreviewPane::updateNote()
{
    QStringList notes;
    if (m_document->filePath().isEmpty())
        notes << u"文档尚未保存，相对链接无法解析。"_s;
    if (m_editor->utf8Text().size() > ManualRefreshBytes)
        notes << u"页面超过 5 MB，请按“刷新”更新预览。"_s;
    m_note->setText(notes.join(u' '));
    m_note->setVisible(!notes.isEmpty() || m_reload->isVisible());
}

void LivePreviewPane::refresh()
{
    m_debounce->stop();
    m_stale = false;
    m_reload->hide();
    const QString path = m_document->filePath();
    const QString folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    m_guard->set(folder, m_allowOutside->isChecked());
    m_view->page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                                             m_allowOutside->isChecked());
    m_guard->clearBlocked();
    updateNote();
    const QString html = PreviewPage::withAspPlaceholders(QString::fromUtf8(m_editor->utf8Text()));
    // Relative links resolve against the document itself; an unsaved one has no place.
    const QUrl base = path.isEmpty() ? QUrl(u"about:blank"_s) : QUrl::fromLocalFile(path);
    m_view->page()->setHtml(html, base);
}

void LivePreviewPane::rendererGone()
{
    m_note->setText(u"预览的渲染进程意外退出。"_s);
    m_note->show();
    m_reload->show();
}

void LivePreviewPane::openInBrowser()
{
    QString path = m_document->filePath();
    if (path.isEmpty()) {
        // An unsaved page goes out as a temporary copy, removed when the program ends.
        if (!m_browserCopies)
            m_browserCopies = std::make_unique<QTemporaryDir>();
        path = m_browserCopies->filePath(u"preview.html"_s);
        QSaveFile file(path);
        // The same bytes a save would write, byte-order mark included.
        const QByteArray bytes = DocumentFile::encode(m_editor->utf8Text(), m_document->encoding());
        if (!m_browserCopies->isValid() || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes) != bytes.size() || !file.commit()) {
            m_ui->showError(this, u"在浏览器中打开"_s,
                            u"无法写入临时文件 %1：%2"_s.arg(path, file.errorString()));
            return;
        }
    }
    if (!m_ui->openWithDesktop(path))
        m_ui->showError(this, u"在浏览器中打开"_s, u"无法用浏览器打开 %1。"_s.arg(path));
}
