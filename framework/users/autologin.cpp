#include "framework/users/autologin.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AutoLogin {

namespace {

// Closes the descriptor on every way out.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

bool markerAllows(const QString &markerPath)
{
    // The checks are made on the file actually opened, never on the name: a name checked first
    // and opened after could be swapped in between. A link is not followed, and a FIFO or a
    // device at the name neither blocks the open nor is read.
    const QByteArray path = QFile::encodeName(markerPath);
    const Descriptor fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || st.st_size != 1)
        return false;
    char content[2] = {};
    ssize_t n = 0;
    do {
        n = ::read(fd.get(), content, sizeof content);
    } while (n < 0 && errno == EINTR);
    return n == 1 && content[0] == 1;
}

} // namespace AutoLogin
