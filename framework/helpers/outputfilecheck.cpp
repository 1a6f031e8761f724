/*
 * Decides from a path's file type and permissions whether it may be written, and words the Polish
 * messages that go with the answer. checkOutputFile() sorts the path into new, existing or
 * refused, and its refusals are all built by refuse(), so the full sentence and the bare reason
 * agree. The replace question suits a path that came back as an existing file.
 */
#include "framework/helpers/outputfilecheck.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Both texts go into one arg() call; with chained calls a "%2" that happens to stand in the path
// would be replaced too.
OutputFileCheck refuse(const QString &path, const QString &why)
{
    return {OutputFileCheck::Target::Refused,
            QStringLiteral("Nie można zapisać do %1: %2").arg(QDir::toNativeSeparators(path), why), why};
}

} // namespace

OutputFileCheck checkOutputFile(const QString &path)
{
    // Tested first, since stat() fails on an empty name with ENOENT, which would pass for a new
    // file below.
    if (path.isEmpty())
        return refuse(path, QStringLiteral("nie podano nazwy pliku."));
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        // Saved at once, as later calls may overwrite errno.
        const int err = errno;
        // A link pointing nowhere is written through, creating its target: a new file too.
        if (err == ENOENT)
            return {};
        return refuse(path, QStringLiteral("nie można sprawdzić tej ścieżki (%1).").arg(QString::fromLocal8Bit(std::strerror(err))));
    }
    if (S_ISREG(st.st_mode)) {
        // Judged by its mode as well as by access(): the administrator may write anything, but a
        // file nobody may write is one its owner meant to keep.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(name.constData(), W_OK) != 0)
            return refuse(path, QStringLiteral("plik jest tylko do odczytu. Wybierz inną nazwę pliku."));
        return {OutputFileCheck::Target::ExistingFile, {}, {}};
    }
    if (S_ISDIR(st.st_mode))
        return refuse(path, QStringLiteral("to jest folder, a nie plik. Podaj nazwę pliku w tym folderze."));
    if (S_ISFIFO(st.st_mode))
        return refuse(path, QStringLiteral("to jest potok nazwany (FIFO), a nie zwykły plik: zapis czekałby, aż "
                                           "inny program zacznie z niego czytać. Wybierz inną nazwę pliku."));
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return refuse(path, QStringLiteral("to jest urządzenie, a nie zwykły plik. Wybierz inną nazwę pliku."));
    if (S_ISSOCK(st.st_mode))
        return refuse(path, QStringLiteral("to jest gniazdo (socket), a nie zwykły plik. Wybierz inną nazwę pliku."));
    // Catches whatever type the tests above do not name, so an unfamiliar kind is refused.
    return refuse(path, QStringLiteral("to nie jest zwykły plik. Wybierz inną nazwę pliku."));
}

QString replaceFileQuestion(const QString &path)
{
    return QStringLiteral("%1 już istnieje.\nCzy chcesz go zastąpić?").arg(QDir::toNativeSeparators(path));
}
