/*
 * Draws the editor's text as a rendered page beside the source. An edit marks the drawing stale
 * and starts a short timer; when it fires, the text is compared with the bytes last drawn, and a
 * difference is sent to the engine. The buttons, the outside-resources switch and a change of the
 * document's identity skip the timer and redraw directly. Without an engine the pane still keeps
 * its note up to date and can open the page in a browser.
 */
#include "document/LivePreviewPane.h"

#include "core/DocumentFile.h"
#include "core/PreviewPage.h"
#include "document/DocumentController.h"
#include "document/PreviewEngine.h"
#include "document/PreviewEngineLoader.h"
#include "toolkit/Settings.h"
#include "toolkit/SourceEditor.h"
#include "toolkit/UiServices.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LivePreviewPane::LivePreviewPane(SourceEditor *editor, DocumentController *document, UiServices *ui,
                                 Settings *settings, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_document(document), m_ui(ui), m_settings(settings)
{
    setObjectName(u"LivePreviewPane"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 0);
    m_pause = new QCheckBox(tr("暂停"), this);
    m_pause->setObjectName(u"pauseCheck"_s);
    m_allowOutside = new QCheckBox(tr("允许外部资源"), this);
    m_allowOutside->setObjectName(u"allowOutsideCheck"_s);
    m_allowOutside->setToolTip(tr("允许预览读取网络和文档文件夹以外的文件"));
    // Set before the toggled signal is connected below, so restoring the saved choice neither
    // writes it back nor draws before the engine exists. Without settings the box starts
    // unchecked.
    m_allowOutside->setChecked(m_settings && m_settings->previewAllowsOutside());
    m_refresh = new QPushButton(tr("刷新"), this);
    m_refresh->setObjectName(u"refreshButton"_s);
    m_openInBrowser = new QPushButton(tr("在浏览器中打开"), this);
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
    m_reload = new QPushButton(tr("重新加载"), this);
    m_reload->setObjectName(u"reloadButton"_s);
    m_reload->hide();
    noteRow->addWidget(m_note, 1);
    noteRow->addWidget(m_reload);
    column->addLayout(noteRow);

    // The engine starts here, the first time the pane opens. Without it the pane says why
    // and still offers 在浏览器中打开.
    PreviewEngineCheck::Problem problem;
    m_engine = PreviewEngineLoader::create(this, &problem);
    m_error = problem.reason;
    if (m_engine) {
        column->addWidget(m_engine->widget(), 1);
        // The handlers write to the note and show the reload button, so both widgets must exist
        // before this point.
        m_engine->setHandlers({[this](bool ok) { emit refreshed(ok); },
                               [this] { rendererGone(tr("预览的渲染进程意外退出。")); },
                               [this] {
                                   rendererGone(tr("页面的脚本长时间没有响应，预览已停止。"
                                                   "修改文本或按“重新加载”再试。"));
                               }});
    } else {
        auto *failure = new QLabel(problem.headline + problem.reason, this);
        failure->setObjectName(u"previewError"_s);
        failure->setWordWrap(true);
        failure->setAlignment(Qt::AlignCenter);
        failure->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(failure, 1);
        for (QWidget *control :
             {static_cast<QWidget *>(m_pause), static_cast<QWidget *>(m_allowOutside),
              static_cast<QWidget *>(m_refresh)})
            control->setEnabled(false);
    }

    // Starting a running single-shot timer begins its interval again, so a burst of typing leads
    // to one redraw, DebounceMs after the last change.
    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(DebounceMs);
    connect(m_debounce, &QTimer::timeout, this, [this] {
        // A change notice can trail the text it announces (one set before the pane opened):
        // the same text is not drawn twice.
        if (m_editor->utf8Text() == m_shownText)
            m_stale = false;
        else
            refresh();
    });
    watchDocument();
    // Changes made during the pause left m_stale set; without any, the page on show is still right
    // and is left alone. This also draws a page above ManualRefreshBytes.
    connect(m_pause, &QCheckBox::toggled, this, [this](bool paused) {
        if (!paused && m_stale)
            refresh();
    });
    connect(m_allowOutside, &QCheckBox::toggled, this, [this](bool allow) {
        if (m_settings)
            m_settings->setPreviewAllowsOutside(allow);
        refresh();
    });
    connect(m_refresh, &QPushButton::clicked, this, &LivePreviewPane::refresh);
    connect(m_reload, &QPushButton::clicked, this, &LivePreviewPane::refresh);
    connect(m_openInBrowser, &QPushButton::clicked, this, &LivePreviewPane::openInBrowser);
    updateNote();
    refresh();
}

LivePreviewPane::~LivePreviewPane() = default;

void LivePreviewPane::watchDocument()
{
    connect(m_editor, &SourceEditor::contentChanged, this, &LivePreviewPane::textChanged);
    // The file path is handed to the engine with the page, so a new path needs a redraw even if
    // the text is the same. The timer's comparison would skip that case, hence the direct call.
    connect(m_document, &DocumentController::identityChanged, this, [this] {
        updateNote();
        refresh();
    });
}

void LivePreviewPane::setDocument(SourceEditor *editor, DocumentController *document)
{
    if (editor == m_editor)
        return;
    // Has to run while the members still point to the old pair, and both objects must still be
    // alive. Otherwise edits in the old document would go on triggering this pane.
    disconnect(m_editor, nullptr, this, nullptr);
    disconnect(m_document, nullptr, this, nullptr);
    m_editor = editor;
    m_document = document;
    watchDocument();
    // Hidden, the pane draws the new page when it shows again.
    if (isVisible() && !m_pause->isChecked()) {
        refresh();
    } else {
        // The stale mark makes ending the pause draw the new document. The note is renewed at once
        // because it depends on the new document's path and length.
        m_stale = true;
        updateNote();
    }
}

QStringList LivePreviewPane::blockedRequests() const
{
    return m_engine ? m_engine->blockedRequests() : QStringList();
}

QStringList LivePreviewPane::allowedRequests() const
{
    return m_engine ? m_engine->allowedRequests() : QStringList();
}

void LivePreviewPane::clearRequestLog()
{
    if (m_engine)
        m_engine->clearRequestLog();
}

bool LivePreviewPane::allowsOutside() const
{
    return m_allowOutside->isChecked();
}

void LivePreviewPane::setAllowOutside(bool allow)
{
    // A checkbox emits toggled on a real change, so setting the present value again neither saves
    // nor redraws.
    m_allowOutside->setChecked(allow);
}

bool LivePreviewPane::isPaused() const
{
    return m_pause->isChecked();
}

void LivePreviewPane::textChanged()
{
    // Marked before the early returns, so that an edit made while paused, hidden or above the size
    // limit is remembered as not drawn.
    m_stale = true;
    if (m_pause->isChecked() || !isVisible())
        return;
    // Above the limit no timer is started and the note asks for a manual refresh; a page of
    // exactly ManualRefreshBytes still refreshes by itself.
    if (m_editor->length() > ManualRefreshBytes) {
        updateNote();
        return;
    }
    m_debounce->start();
}

void LivePreviewPane::updateNote()
{
    // Both notes can apply at once: an unsaved page above the limit gets the two sentences joined
    // by a space.
    QStringList notes;
    if (m_document->filePath().isEmpty())
        notes << tr("文档尚未保存，相对链接无法解析。");
    if (m_editor->length() > ManualRefreshBytes)
        notes << tr("页面超过 5 MB，请按“刷新”更新预览。");
    m_note->setText(notes.join(u' '));
    m_note->setVisible(!notes.isEmpty() || m_reload->isVisible());
}

void LivePreviewPane::refresh()
{
    // Stopping the timer drops a pending redraw that this one makes needless. The reload button is
    // hidden before updateNote(), which looks at its visibility and would otherwise keep an empty
    // note on show.
    m_debounce->stop();
    m_stale = false;
    m_reload->hide();
    updateNote();
    if (!m_engine)
        return;
    // Holds the editor's bytes as they were before placeholders are put in, because the timer
    // compares them with the editor's raw text. Comparing with the converted page could see a
    // difference where nothing was edited.
    m_shownText = m_editor->utf8Text().toByteArray();
    const QString html = PreviewPage::withAspPlaceholders(QString::fromUtf8(m_shownText));
    m_engine->showPage(html, m_document->filePath(), m_allowOutside->isChecked());
}

// Replaces whatever note was there. The reload button leads to refresh(), which hides the button
// again and restores the usual notes.
void LivePreviewPane::rendererGone(const QString &why)
{
    m_note->setText(why);
    m_note->show();
    m_reload->show();
}

void LivePreviewPane::openInBrowser()
{
    // A document with a path is opened from disk as last saved, so edits still in the editor do
    // not appear in the browser.
    QString path = m_document->filePath();
    if (path.isEmpty()) {
        // An unsaved page goes out as a temporary copy, removed when the program ends.
        if (!m_browserCopies)
            m_browserCopies = std::make_unique<QTemporaryDir>();
        path = m_browserCopies->filePath(u"preview.html"_s);
        // QSaveFile writes beside the target and moves the result into place on commit, so a
        // browser that has an earlier copy open does not read a half-written page.
        QSaveFile file(path);
        // The same bytes a save would write, byte-order mark included.
        const QByteArray bytes = DocumentFile::encode(m_editor->utf8Text(), m_document->encoding());
        // The checks run left to right and stop at the first failure, so nothing is written to a
        // file that did not open. A short write counts as a failure and leaves the previous copy
        // as it was.
        if (!m_browserCopies->isValid() || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes) != bytes.size() || !file.commit()) {
            m_ui->showError(this, tr("在浏览器中打开"),
                            tr("无法写入临时文件 %1：%2").arg(path, file.errorString()));
            return;
        }
    }
    if (!m_ui->openWithDesktop(path))
        m_ui->showError(this, tr("在浏览器中打开"), tr("无法用浏览器打开 %1。").arg(path));
}
