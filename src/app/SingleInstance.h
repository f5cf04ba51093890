#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One running Pagewick per user and settings file: a second `pagewick FILE...` hands its files
// to the window already running and ends. The two meet at a local socket in the user's runtime
// folder, named after the user id and the settings file, so programs started with different
// --config files never meet. Only a program of the same user is talked to, either way.
//
// A hand-over is one message, the file paths made absolute by the sender (only it knows its
// working folder), and one reply once the running program has taken them. A program that does
// not reply in time is treated as gone: the sender opens the files itself.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // How long a sender waits for the running program, from connecting to its reply.
    static constexpr int HandOverTimeoutMs = 1000;
    // The longest message taken: paths of thousands of selected files fit many times over.
    static constexpr qint64 MaxMessageBytes = 4 << 20;

    // `settingsPath` is the settings file this program uses (--config, or the default one).
    explicit SingleInstance(const QString &settingsPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket's path for a settings file: the same for every way of naming that file.
    static QString socketPath(const QString &settingsPath);
    QString socketPath() const { return m_socketPath; }

    // Hands `paths` (relative ones taken from the working folder) to the program running with
    // the same settings; true once it has taken them. Never waits longer than `timeoutMs`.
    bool handOver(const QStringList &paths, int timeoutMs = HandOverTimeoutMs) const;

    // Starts taking files from later programs. A socket left by a program that is gone is
    // removed first; a program that still runs (even one that does not answer) keeps its
    // socket, and then this one does not listen: false.
    bool listen();
    bool isListening() const;

signals:
    // Files handed over by another program, absolute, in the order it was given them. Emitted
    // after the sender has its reply, from the event loop.
    void filesArrived(const QStringList &paths);

private:
    void takeConnection();
    void readMessage(QLocalSocket *socket);

    QString m_socketPath;
    QLocalServer *m_server;
};
