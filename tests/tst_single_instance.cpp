// One running program per user and settings file: a second `pagewick FILE...` hands its files
// to the one running and ends; a socket left by a program that is gone, --new-window and
// another settings file each give a program that opens its files itself.
#include "app/SingleInstance.h"
#include "TestKit.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <future>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Starting a window on a busy machine takes its time; this is a deadline, not a measure.
constexpr int ProgramStartMs = 60000;

// A socket at `path` as a program leaves it: bound, then listening (or not) forever, or
// closed without removing the file, as after a kill. Returns the descriptor, or -1.
int bindSocket(const QString &path, bool listening)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return -1;
    std::copy(name.begin(), name.end(), address.sun_path);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        (listening && ::listen(fd, 8) != 0)) {
        ::close(fd);
        return -1;
    }
    if (!listening) {
        ::close(fd);
        return 0;
    }
    return fd;
}

QByteArray message(QByteArrayView magic, quint32 size, const QByteArray &body)
{
    char bigEndian[4];
    qToBigEndian(size, bigEndian);
    return magic.toByteArray() + QByteArray(bigEndian, 4) + body;
}

// The files a program's settings list as recently opened.
QStringList recentFiles(const QString &settingsPath)
{
    return QSettings(settingsPath, QSettings::IniFormat).value(u"files/recent"_s).toStringList();
}

} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void oneSocketPerSettingsFile_data();
    void oneSocketPerSettingsFile();
    void handedFilesArriveAbsoluteAndInOrder();
    void aSecondProgramHandsItsFilesOverAndEnds();
    void programsThatOpenTheirFilesThemselves_data();
    void programsThatOpenTheirFilesThemselves();
    void aProgramThatDoesNotAnswerKeepsItsSocket();
    void messagesThatAreNoHandOverAreDropped_data();
    void messagesThatAreNoHandOverAreDropped();

private:
    QProcess *startProgram(const QStringList &arguments);
    QString page(const QString &name);

    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<std::unique_ptr<QProcess>> m_programs;
};

void SingleInstanceTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Sockets, recovery copies and the like of the programs started here stay in here.
    const QString runtime = m_home.filePath(u"runtime"_s);
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(u"data"_s)));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(u"config"_s)));
}

void SingleInstanceTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void SingleInstanceTest::cleanup()
{
    for (const auto &program : m_programs) {
        program->kill();
        program->waitForFinished();
    }
    m_programs.clear();
}

QProcess *SingleInstanceTest::startProgram(const QStringList &arguments)
{
    auto program = std::make_unique<QProcess>();
    program->setProgram(QStringLiteral(PAGEWICK_PROGRAM));
    program->setArguments(arguments);
    program->setWorkingDirectory(m_dir->path());
    program->setProcessChannelMode(QProcess::ForwardedChannels);
    program->start();
    m_programs.push_back(std::move(program));
    return m_programs.back().get();
}

QString SingleInstanceTest::page(const QString &name)
{
    const QString path = m_dir->filePath(name);
    TestKit::writeFile(path, "<html><body><p>page</p></body></html>\r\n");
    return path;
}

void SingleInstanceTest::oneSocketPerSettingsFile_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");

    QTest::newRow("the same file") << u"site/a.ini"_s << u"site/a.ini"_s << true;
    QTest::newRow("relative and through ..") << u"site/a.ini"_s << u"site/x/../a.ini"_s << true;
    // Not there yet when the first program starts; there when the second does.
    QTest::newRow("through a linked folder") << u"site/new.ini"_s << u"link/new.ini"_s << true;
    QTest::newRow("another file") << u"site/a.ini"_s << u"site/b.ini"_s << false;
    QTest::newRow("another folder") << u"site/a.ini"_s << u"other/a.ini"_s << false;
}

void SingleInstanceTest::oneSocketPerSettingsFile()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);

    QDir dir(m_dir->path());
    QVERIFY(dir.mkpath(u"site/x"_s) && dir.mkpath(u"other"_s));
    QVERIFY(QFile::link(dir.filePath(u"site"_s), dir.filePath(u"link"_s)));
    TestKit::writeFile(dir.filePath(u"site/a.ini"_s), "");
    const QString before = SingleInstance::socketPath(dir.filePath(first));
    TestKit::writeFile(dir.filePath(u"site/new.ini"_s), "");
    QCOMPARE(SingleInstance::socketPath(dir.filePath(second)) == before, same);

    // The user's own runtime folder, a name of the user and the settings.
    QCOMPARE(QFileInfo(before).absolutePath(), m_home.filePath(u"runtime"_s));
    QVERIFY2(QFileInfo(before).fileName().startsWith(u"pagewick-%1-"_s.arg(::geteuid())),
             qPrintable(before));
}

void SingleInstanceTest::handedFilesArriveAbsoluteAndInOrder()
{
    const QString settings = m_dir->filePath(u"pagewick.ini"_s);
    SingleInstance running(settings);
    QVERIFY(running.listen());
    QSignalSpy arrived(&running, &SingleInstance::filesArrived);

    const QStringList paths{u"b.html"_s, m_dir->filePath(u"页面 一.asp"_s), u"sub/../-c.css"_s};
    SingleInstance second(settings);
    // The sender waits for its reply; the running one answers from this thread's event loop.
    auto handedOver = std::async(std::launch::async, [&] { return second.handOver(paths); });
    QTRY_VERIFY_WITH_TIMEOUT(
        handedOver.wait_for(std::chrono::seconds(0)) == std::future_status::ready, ProgramStartMs);
    QVERIFY(handedOver.get());
    QTRY_COMPARE(arrived.size(), 1);
    const QStringList expected{QDir::current().absoluteFilePath(u"b.html"_s),
                               m_dir->filePath(u"页面 一.asp"_s),
                               QDir::current().absoluteFilePath(u"-c.css"_s)};
    QCOMPARE(arrived.constFirst().constFirst().toStringList(), expected);
}

void SingleInstanceTest::aSecondProgramHandsItsFilesOverAndEnds()
{
    const QString settings = m_dir->filePath(u"pagewick.ini"_s);
    SingleInstance running(settings);
    QVERIFY(running.listen());
    QSignalSpy arrived(&running, &SingleInstance::filesArrived);

    // Relative names are the second program's: its working folder is the temporary one.
    QVERIFY(QDir(m_dir->path()).mkpath(u"sub"_s));
    QProcess *second =
        startProgram({u"--config"_s, settings, u"a.html"_s, u"sub/b.asp"_s, u"--"_s, u"-c.css"_s});
    QTRY_COMPARE_WITH_TIMEOUT(second->state(), QProcess::NotRunning, ProgramStartMs);
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QTRY_COMPARE(arrived.size(), 1);
    QCOMPARE(arrived.constFirst().constFirst().toStringList(),
             (QStringList{m_dir->filePath(u"a.html"_s), m_dir->filePath(u"sub/b.asp"_s),
                          m_dir->filePath(u"-c.css"_s)}));
    // It did not take the running program's place.
    QVERIFY(running.isListening());
}

void SingleInstanceTest::programsThatOpenTheirFilesThemselves_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("takesLaterFiles");

    // A socket file whose program was killed: removed, and the new program listens instead.
    QTest::newRow("left by a program that is gone") << u"stale"_s << true;
    QTest::newRow("--new-window") << u"new window"_s << false;
    // A program of other settings is another program's business.
    QTest::newRow("another settings file") << u"other settings"_s << true;
}

void SingleInstanceTest::programsThatOpenTheirFilesThemselves()
{
    QFETCH(QString, situation);
    QFETCH(bool, takesLaterFiles);

    const QString settings = m_dir->filePath(u"pagewick.ini"_s);
    SingleInstance running(situation == u"other settings"_s ? m_dir->filePath(u"other.ini"_s)
                                                            : settings);
    QSignalSpy arrived(&running, &SingleInstance::filesArrived);
    QStringList options{u"--config"_s, settings};
    if (situation == u"stale"_s)
        QCOMPARE(bindSocket(running.socketPath(), false), 0);
    else
        QVERIFY(running.listen());
    if (situation == u"new window"_s)
        options << u"--new-window"_s;

    const QString first = page(u"first.html"_s);
    QProcess *program = startProgram(options + QStringList{first});
    // It opened the page in a window of its own: the page is among its recent files.
    QTRY_VERIFY_WITH_TIMEOUT(recentFiles(settings).contains(first), ProgramStartMs);
    QCOMPARE(program->state(), QProcess::Running);
    QCOMPARE(arrived.size(), 0);

    if (!takesLaterFiles)
        return;
    // It took the socket: the next program hands its page to it and ends.
    const QString second = page(u"second.html"_s);
    QProcess *next = startProgram({u"--config"_s, settings, second});
    QTRY_COMPARE_WITH_TIMEOUT(next->state(), QProcess::NotRunning, ProgramStartMs);
    QCOMPARE(next->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(recentFiles(settings).contains(second), ProgramStartMs);
    QCOMPARE(program->state(), QProcess::Running);
}

void SingleInstanceTest::aProgramThatDoesNotAnswerKeepsItsSocket()
{
    // Listening without ever taking a connection: a program that hangs.
    SingleInstance second(m_dir->filePath(u"pagewick.ini"_s));
    const int hung = bindSocket(second.socketPath(), true);
    QVERIFY(hung > 0);

    QVERIFY(!second.handOver({u"page.html"_s}));
    // Its socket is not taken away: it may come back to life, and its files are its own.
    QVERIFY(!second.listen());
    QVERIFY(QFileInfo::exists(second.socketPath()));
    ::close(hung);
    QLocalServer::removeServer(second.socketPath());
}

void SingleInstanceTest::messagesThatAreNoHandOverAreDropped_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("taken");

    const QByteArray body = "/srv/www/a.html\0/srv/www/b.css\0"_ba;
    QTest::newRow("a hand-over") << message("PWK1", quint32(body.size()), body) << true;
    QTest::newRow("no file: the window only comes to the front") << message("PWK1", 0, {}) << true;
    QTest::newRow("another program's greeting") << "GET / HTTP/1.0\r\n\r\n"_ba << false;
    QTest::newRow("longer than any hand-over")
        << message("PWK1", quint32(SingleInstance::MaxMessageBytes + 1), body) << false;
    QTest::newRow("a relative path") << message("PWK1", 7, "a.html\0"_ba) << false;
    QTest::newRow("a path cut off") << message("PWK1", 8, "/a.html/"_ba) << false;
}

void SingleInstanceTest::messagesThatAreNoHandOverAreDropped()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, taken);

    SingleInstance running(m_dir->filePath(u"pagewick.ini"_s));
    QVERIFY(running.listen());
    QSignalSpy arrived(&running, &SingleInstance::filesArrived);

    QLocalSocket sender;
    QByteArray reply;
    connect(&sender, &QLocalSocket::readyRead, this, [&] { reply += sender.readAll(); });
    sender.connectToServer(running.socketPath());
    QVERIFY(sender.waitForConnected());
    sender.write(bytes);
    // Either way the running program ends the connection; a reply only for a hand-over.
    QTRY_COMPARE(sender.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(reply, taken ? "PWK1 taken"_ba : QByteArray());
    QTRY_COMPARE(arrived.size(), taken ? 1 : 0);
    QCoreApplication::processEvents();
    QCOMPARE(arrived.size(), taken ? 1 : 0);
    QVERIFY(running.isListening());
}

QTEST_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
