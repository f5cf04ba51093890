#include "document/RecoveryKeeper.h"

#include "core/RecoveryFile.h"
#include "document/DocumentController.h"
#include "toolkit/SourceEditor.h"
#include "toolkit/UiServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

constexpr auto Suffix = ".pwrecover";

QString lockPathFor(const QString &file)
{
    return file.chopped(qsizetype(qstrlen(Suffix))) + u".lock"_s;
}

std::unique_ptr<QLockFile> tryLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // Only a dead owner makes a lock stale; age never does (an editor runs for weeks).
    lock->setStaleLockTime(std::chrono::hours(24 * 365 * 10));
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

} // namespace

RecoveryKeeper::RecoveryKeeper(DocumentController *document, SourceEditor *editor, UiServices *ui,
                               QWidget *dialogParent, const QString &folder, QObject *parent)
    : QObject(parent), m_document(document), m_editor(editor), m_ui(ui),
      m_dialogParent(dialogParent), m_folder(folder)
{
    m_pool.setMaxThreadCount(1);
    if (QDir().mkpath(folder)) {
        const QString name =
            u"%1-%2"_s.arg(QCoreApplication::applicationPid())
                .arg(uint(QRandomGenerator::global()->generate()), 8, 16, QChar(u'0'));
        m_file = QDir(folder).filePath(name + QLatin1StringView(Suffix));
        m_lock = tryLock(lockPathFor(m_file));
    }
    if (!m_lock) {
        m_file.clear();
        return; // no place for copies: the editor works on without them
    }

    m_pause.setSingleShot(true);
    m_pause.setInterval(PauseMs);
    m_period.setInterval(PeriodMs);
    connect(&m_pause, &QTimer::timeout, this, &RecoveryKeeper::writeNow);
    connect(&m_period, &QTimer::timeout, this, &RecoveryKeeper::writeNow);
    connect(editor, &SourceEditor::textAboutToChange, this, &RecoveryKeeper::onEdited);
    connect(document, &DocumentController::modifiedChanged, this, [this](bool modified) {
        if (modified)
            onEdited(); // e.g. the file vanished: the text in the editor is the only copy
        else
            discard();
    });
    connect(document, &DocumentController::documentReplaced, this, &RecoveryKeeper::discard);
}

RecoveryKeeper::~RecoveryKeeper()
{
    discard();
}

QString RecoveryKeeper::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(u"recovery"_s);
}

void RecoveryKeeper::onEdited()
{
    m_dirty = true;
    m_edited = true;
    m_pause.start(); // restarted by every keystroke: fires once typing pauses
    if (!m_period.isActive())
        m_period.start();
}

void RecoveryKeeper::writeNow()
{
    if (!m_lock || m_writing)
        return; // a write in progress picks the change up when it finishes
    // The editor shows a file still loading, not the text to keep: it waits (the old text
    // comes back if the load does not complete).
    if (m_document->isLoading())
        return;
    if (!m_dirty) {
        m_period.stop(); // nothing new: rest until the next edit
        return;
    }
    if (!m_document->isModified()) {
        discard();
        return;
    }
    startWrite();
}

void RecoveryKeeper::startWrite()
{
    RecoveryInfo info;
    info.path = m_document->filePath();
    info.encoding = m_document->encoding();
    info.lineEnding = m_editor->lineEnding();
    info.stamp = m_document->diskStamp();
    info.written = QDateTime::currentDateTime();
    info.size = m_document->byteSize();
    // One copy of the buffer is the whole cost on this thread (a plain memory copy), into the
    // memory of the copy before: on a large page, fresh memory would cost several times more.
    QByteArray snapshot = std::move(m_spare);
    m_editor->copyInto(snapshot);
    m_dirty = false;
    m_writing = true;
    const QString file = m_file;
    m_pool.start([this, file, info, snapshot = std::move(snapshot)]() mutable {
        const QString error = RecoveryFile::write(file, info, snapshot);
        QMetaObject::invokeMethod(
            this,
            [this, error, used = std::move(snapshot)]() mutable {
                if (m_writing) // not discarded meanwhile
                    m_spare = std::move(used);
                finishWrite(error);
            },
            Qt::QueuedConnection);
    });
}

void RecoveryKeeper::finishWrite(const QString &error)
{
    m_writing = false;
    if (!error.isEmpty()) {
        m_dirty = true; // try again with the next change or tick
        if (!m_complained) {
            m_complained = true;
            emit notice(tr("无法写入恢复文件：%1").arg(error));
        }
        return;
    }
    m_complained = false;
    emit written();
    if (m_dirty)
        m_pause.start();
}

void RecoveryKeeper::waitForWrites()
{
    m_pool.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void RecoveryKeeper::discard()
{
    if (!m_lock)
        return;
    m_pause.stop();
    m_period.stop();
    m_dirty = false;
    // A write still on its way would bring the file back after we remove it.
    m_pool.waitForDone();
    m_writing = false;
    m_spare = QByteArray(); // nothing to copy until the next edit
    QFile::remove(m_file);
}

void RecoveryKeeper::offerLeftovers()
{
    QDir dir(m_folder);
    const QFileInfoList found =
        dir.entryInfoList({u"*"_s + QLatin1StringView(Suffix)}, QDir::Files, QDir::Time);
    for (const QFileInfo &entry : found) {
        const QString file = entry.absoluteFilePath();
        if (file == QFileInfo(m_file).absoluteFilePath())
            continue;
        // A live instance holds its file's lock: its copy is not ours to offer.
        const auto lock = tryLock(lockPathFor(file));
        if (!lock)
            continue;
        const auto info = RecoveryFile::readInfo(file);
        if (!info)
            continue; // not a file we can read: leave it be rather than lose it
        const QString where = info->path.isEmpty() ? tr("（未保存过的新文档）")
                                                   : QDir::toNativeSeparators(info->path);
        const QString when = QLocale(QLocale::Chinese, QLocale::China)
                                 .toString(info->written.toLocalTime(), u"yyyy-MM-dd HH:mm:ss"_s);
        const QString text =
            tr("Pagewick 上次没有正常退出，留下了未保存的文本：\n\n"
               "原文件：%1\n保存时间：%2\n大小：%3 字节\n\n"
               "“恢复”打开这份文本（未保存）；“丢弃”删除它；“以后再说”留到下次启动。")
                .arg(where, when, QString::number(info->size));
        const int choice = m_ui->askChoice(m_dialogParent, tr("恢复未保存的文本"), text,
                                           {tr("恢复"), tr("丢弃"), tr("以后再说")});
        if (choice == 1) {
            QFile::remove(file);
            continue;
        }
        if (choice != 0)
            continue;
        if (!m_target) {
            if (recover(file))
                return; // one document: the other leftovers wait for the next start
            continue;
        }
        RecoveryKeeper *into = m_target();
        if (!into)
            return;
        into->recover(file);
    }
}

bool RecoveryKeeper::recover(const QString &file)
{
    QByteArray utf8;
    const auto info = RecoveryFile::read(file, utf8);
    if (!info) {
        m_ui->showError(m_dialogParent, tr("恢复未保存的文本"),
                        tr("无法读取恢复文件“%1”。").arg(QDir::toNativeSeparators(file)));
        return false;
    }
    // The page shown at start-up is nobody's work; anything typed since is.
    if (m_edited && m_document->askToSave())
        return false;
    m_document->restoreRecovered(utf8, info->path, info->encoding, info->lineEnding, info->stamp);
    utf8.clear();
    // The leftover goes only once our own copy of the text is on disk.
    m_dirty = true;
    writeNow();
    waitForWrites();
    if (!m_dirty)
        QFile::remove(file);
    return true;
}
