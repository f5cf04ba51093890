#pragma once

#include <QByteArray>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a piece of a test in a forked child, under limits the test process itself must not
// take on: a file-size limit (how a full disk looks to a writer) or, when the tests run as
// root, an unprivileged user for whom permissions count. Returns what `work` returned, or
// "<child failed>" when the child did not get that far.
struct ChildLimits
{
    rlim_t fileSizeLimit = RLIM_INFINITY;
    bool unprivileged = false;
};

// The user an unprivileged child runs as when the tests run as root.
constexpr uid_t NobodyId = 65534;

template <typename Work> QByteArray runInChild(const ChildLimits &limits, Work work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "<child failed>";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "<child failed>";
    if (pid == 0) {
        ::close(fds[0]);
        if (limits.unprivileged && ::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0)
                ::_exit(3);
        }
        if (limits.fileSizeLimit != RLIM_INFINITY) {
            // Past the limit a write fails with EFBIG instead of the process being killed.
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit;
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = limits.fileSizeLimit;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(3);
        }
        const QByteArray out = work();
        qsizetype at = 0;
        while (at < out.size()) {
            const ssize_t n = ::write(fds[1], out.constData() + at, size_t(out.size() - at));
            if (n <= 0)
                ::_exit(3);
            at += n;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<child failed>";
    return out;
}
