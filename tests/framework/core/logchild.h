// Starts the logging tests' child process and reads how it ended.
#pragma once

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

struct ChildEnd
{
    bool signaled = false;
    int signal = 0;
    int exitCode = -1;
};

// The child inherits the environment; it dumps no core when it crashes.
inline pid_t startLogChild(const QList<QByteArray> &args)
{
    std::vector<std::string> owned{TARVO_LOGCHILD};
    for (const QByteArray &a : args)
        owned.emplace_back(a.constData(), static_cast<std::size_t>(a.size()));
    std::vector<char *> argv;
    for (std::string &s : owned)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

inline ChildEnd waitLogChild(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return {};
    ChildEnd end;
    end.signaled = WIFSIGNALED(status);
    end.signal = end.signaled ? WTERMSIG(status) : 0;
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}

// True once the child has ended (and been reaped).
inline bool logChildEnded(pid_t pid)
{
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

inline ChildEnd runLogChild(const QList<QByteArray> &args)
{
    return waitLogChild(startLogChild(args));
}
