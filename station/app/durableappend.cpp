/*
 * Appends bytes to an open file descriptor and flushes them, cutting the file back to its former
 * length when either step fails.
 */
#include "station/app/durableappend.h"

#include <cerrno>

#include <unistd.h>

namespace DurableAppend {

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool append(int fd, QByteArrayView bytes, qint64 *size, bool *cutBack)
{
    if (cutBack)
        *cutBack = true;
    if (writeAll(fd, bytes.data(), bytes.size()) && ::fdatasync(fd) == 0) {
        *size += bytes.size();
        return true;
    }
    // Kept because ftruncate may overwrite errno, and the caller should see why the write or flush
    // failed.
    const int writeError = errno;
    const bool cut = ::ftruncate(fd, *size) == 0;
    if (cutBack)
        *cutBack = cut;
    errno = writeError;
    return false;
}

} // namespace DurableAppend
