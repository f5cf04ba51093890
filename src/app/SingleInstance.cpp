#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QtEndian>
#include <QTimer>

#include <optional>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A message: the magic, the body's length (32 bits, big-endian), then each path in UTF-8
// followed by a NUL, which no path holds. The reply is one fixed word.
constexpr QByteArrayView Magic = "PWK1";
constexpr qsizetype HeaderBytes = 8;
constexpr QByteArrayView Taken = "PWK1 taken";
// A connection that has not sent its whole message by then is dropped.
constexpr int MessageTimeoutMs = 5000;
// Long enough for a live program's kernel to accept the connection, which needs no answer.
constexpr int ProbeTimeoutMs = 250;

QByteArray message(const QStringList &paths)
{
    QByteArray body;
    for (const QString &path : paths) {
        body += QFileInfo(path).absoluteFilePath().toUtf8();
        body += '\0';
    }
    QByteArray out(Magic.data(), Magic.size());
    char size[4];
    qToBigEndian(quint32(body.size()), size);
    out.append(size, 4);
    return out + body;
}

// The paths of a message's body; nothing when it is not one a sender would write.
std::optional<QStringList> pathsOf(const QByteArray &body)
{
    if (!body.isEmpty() && !body.endsWith('\0'))
        return std::nullopt;
    QStringList paths;
    qsizetype from = 0;
    while (from < body.size()) {
        const qsizetype end = body.indexOf('\0', from);
        const QString path = QString::fromUtf8(body.constData() + from, end - from);
        if (!QDir::isAbsolutePath(path))
            return std::nullopt;
        paths << path;
        from = end + 1;
    }
    return paths;
}

// The other end runs as this user: no other user's program is handed files or takes them.
bool sameUser(qintptr descriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

int msLeft(const QDeadlineTimer &deadline)
{
    return int(qMax<qint64>(0, deadline.remainingTime()));
}

// Someone listens at `path`: a running program, answering or not.
bool someoneListens(const QString &path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(ProbeTimeoutMs))
        return true;
    // A program too busy to take connections still owns its socket.
    return probe.error() == QLocalSocket::SocketTimeoutError;
}

void drop(QLocalSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

SingleInstance::SingleInstance(const QString &settingsPath, QObject *parent)
    : QObject(parent), m_socketPath(socketPath(settingsPath)), m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::takeConnection);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath(const QString &settingsPath)
{
    // The folder resolved (links, "..") while the file itself may not exist yet: the first
    // program creates it, and later ones must still arrive at the same name.
    const QFileInfo file(settingsPath);
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    const QString settings = folder.isEmpty() ? QDir::cleanPath(file.absoluteFilePath())
                                              : folder + u'/' + file.fileName();
    const QByteArray hash =
        QCryptographicHash::hash(settings.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    // The runtime folder is the user's own (mode 0700); the temporary folder is the fallback,
    // where the user id in the name and the peer check keep users apart.
    QString folderOfSockets = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folderOfSockets.isEmpty())
        folderOfSockets = QDir::tempPath();
    return QDir(folderOfSockets)
        .filePath(u"pagewick-%1-%2"_s.arg(::geteuid()).arg(QString::fromLatin1(hash)));
}

bool SingleInstance::handOver(const QStringList &paths, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(msLeft(deadline)) || !sameUser(socket.socketDescriptor()))
        return false;
    socket.write(message(paths));
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(msLeft(deadline)))
            return false;
    }
    QByteArray reply;
    while (reply.size() < Taken.size()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(msLeft(deadline)))
            return false;
        reply += socket.readAll();
    }
    return reply == Taken;
}

bool SingleInstance::listen()
{
    if (m_server->isListening())
        return true;
    // Two programs starting at once must not both take the name: listening puts the socket
    // in place by renaming, which would replace the other's.
    QLockFile lock(m_socketPath + u".lock"_s);
    if (!lock.tryLock(HandOverTimeoutMs))
        return false;
    if (someoneListens(m_socketPath))
        return false;
    // Left by a program that ended without closing it (killed, crashed).
    QLocalServer::removeServer(m_socketPath);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    return m_server->listen(m_socketPath);
}

bool SingleInstance::isListening() const
{
    return m_server->isListening();
}

void SingleInstance::takeConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!sameUser(socket->socketDescriptor())) {
            drop(socket);
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        QTimer::singleShot(MessageTimeoutMs, socket, [socket] { drop(socket); });
        readMessage(socket); // the message may have come with the connection
    }
}

void SingleInstance::readMessage(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < HeaderBytes)
        return;
    const QByteArray header = socket->peek(HeaderBytes);
    const quint32 size = qFromBigEndian<quint32>(header.constData() + Magic.size());
    if (!header.startsWith(Magic) || size > MaxMessageBytes) {
        drop(socket);
        return;
    }
    if (socket->bytesAvailable() < HeaderBytes + qint64(size))
        return;
    socket->skip(HeaderBytes);
    const std::optional<QStringList> paths = pathsOf(socket->read(size));
    if (!paths) {
        drop(socket);
        return;
    }
    socket->disconnect(this);
    socket->write(Taken.data(), Taken.size());
    socket->flush();
    socket->disconnectFromServer();
    // The sender has its answer before the files open: opening one may ask the user.
    QTimer::singleShot(0, this, [this, files = *paths] { emit filesArrived(files); });
}
