#include "framework/dbtools/dbbackupservice.h"

#include "framework/helpers/foldersync.h"
#include "framework/helpers/outputfilecheck.h"
#include "framework/helpers/tmytime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <ibase.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

DbConnectionName DbConnectionName::split(const QString &connectionName)
{
    const qsizetype colon = connectionName.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return DbConnectionName{QString(), connectionName};
    return DbConnectionName{connectionName.left(colon), connectionName.mid(colon + 1)};
}

DbServiceLogin DbServiceLogin::fromLines(const QString &loginLine, const QString &passwordLine)
{
    const auto valueOf = [](const QString &line, QLatin1StringView key) {
        return line.startsWith(key, Qt::CaseInsensitive) ? line.mid(key.size()) : QString();
    };
    return DbServiceLogin{valueOf(loginLine, QLatin1StringView("user_name=")),
                          valueOf(passwordLine, QLatin1StringView("password="))};
}

QString backupFileNameFor(const QString &databasePath, TDateTime now)
{
    const qsizetype cut = std::max(databasePath.lastIndexOf(QLatin1Char('/')), databasePath.lastIndexOf(QLatin1Char('\\')));
    const QString folder = databasePath.left(cut + 1);
    QString name = databasePath.mid(cut + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return folder + name + QLatin1Char('_') + Tmytime::DateFileName(now, false) + QStringLiteral(".gbk");
}

namespace {

// A service parameter block: one-byte tags, then lengths of one byte (attach) or two (start).
class Spb
{
public:
    explicit Spb(std::initializer_list<char> head) : m_bytes(head.begin(), qsizetype(head.size())) {}
    void tag(char t) { m_bytes.append(t); }
    void string1(char t, const QByteArray &v)
    {
        m_bytes.append(t);
        m_bytes.append(char(std::min<qsizetype>(v.size(), 255)));
        m_bytes.append(v.left(255));
    }
    void string2(char t, const QByteArray &v)
    {
        m_bytes.append(t);
        m_bytes.append(char(v.size() & 0xff));
        m_bytes.append(char((v.size() >> 8) & 0xff));
        m_bytes.append(v.left(0xffff));
    }
    void int4(char t, quint32 v)
    {
        m_bytes.append(t);
        for (int i = 0; i < 4; ++i)
            m_bytes.append(char((v >> (8 * i)) & 0xff));
    }
    const QByteArray &bytes() const { return m_bytes; }
    // Wipes what it held (the login) once the service has it.
    ~Spb() { m_bytes.fill('\0'); }

private:
    QByteArray m_bytes;
};

QString statusText(const ISC_STATUS *status)
{
    QString text;
    std::array<char, 1024> buffer{};
    const ISC_STATUS *cursor = status;
    while (fb_interpret(buffer.data(), buffer.size(), &cursor) > 0) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QString::fromUtf8(buffer.data());
    }
    return text.isEmpty() ? QStringLiteral("unknown service error") : text;
}

// One attachment to a service manager, detached when it goes.
class ServiceAttachment
{
public:
    DbServiceResult attach(const QString &server, const DbServiceLogin &login)
    {
        const QByteArray name =
            (server.isEmpty() ? QString() : server + QLatin1Char(':')).toUtf8() + QByteArrayLiteral("service_mgr");
        Spb spb{isc_spb_version, isc_spb_current_version};
        if (!login.user.isEmpty())
            spb.string1(isc_spb_user_name, login.user.toUtf8());
        if (!login.password.isEmpty())
            spb.string1(isc_spb_password, login.password.toUtf8());
        ISC_STATUS_ARRAY status{};
        if (isc_service_attach(status, 0, name.constData(), &m_handle, quint16(spb.bytes().size()),
                               spb.bytes().constData()))
            return {false, statusText(status)};
        return {true, {}};
    }

    DbServiceResult start(const Spb &request)
    {
        ISC_STATUS_ARRAY status{};
        if (isc_service_start(status, &m_handle, nullptr, quint16(request.bytes().size()), request.bytes().constData()))
            return {false, statusText(status)};
        return {true, {}};
    }

    // Reads the verbose output to its end. A failure of the running service comes back as the
    // query's status; gbak's own error lines are taken as a failure too.
    DbServiceResult readLines(const DbBackupService::LineSink &sink)
    {
        const char items[] = {isc_info_svc_line};
        std::array<char, 4096> buffer{};
        QString gbakError;
        for (;;) {
            ISC_STATUS_ARRAY status{};
            if (isc_service_query(status, &m_handle, nullptr, 0, nullptr, sizeof items, items, buffer.size(),
                                  buffer.data()))
                return {false, statusText(status)};
            const char *p = buffer.data();
            if (*p++ != isc_info_svc_line)
                return {false, QStringLiteral("unexpected service answer")};
            const int length = isc_vax_integer(p, 2);
            p += 2;
            if (length <= 0)
                break;
            const QString line = QString::fromUtf8(p, length);
            if (line.contains(QLatin1StringView("ERROR:")) && gbakError.isEmpty())
                gbakError = line.trimmed();
            if (sink)
                sink(line);
        }
        if (!gbakError.isEmpty())
            return {false, gbakError};
        return {true, {}};
    }

    ~ServiceAttachment()
    {
        if (m_handle) {
            ISC_STATUS_ARRAY status{};
            isc_service_detach(status, &m_handle);
        }
    }

private:
    isc_svc_handle m_handle = 0;
};

// A server named by a loopback name runs on this machine: its paths are this machine's paths.
bool isLocalServer(const QString &server)
{
    QString host = server;
    const qsizetype port = host.indexOf(QLatin1Char('/'));
    if (port >= 0)
        host.truncate(port);
    return host.compare(QLatin1StringView("localhost"), Qt::CaseInsensitive) == 0
        || host.startsWith(QLatin1StringView("127.")) || host == QLatin1StringView("::1")
        || host == QLatin1StringView("[::1]");
}

// A backup being written lives beside its target as "<target>.<pid>.<six letters or digits>",
// <pid> the process that started it: one whose process is gone was killed half way, and nothing
// else in the folder is ever named so.
QString temporaryNameStem(const QString &target)
{
    return target + QLatin1Char('.') + QString::number(::getpid()) + QLatin1Char('.');
}

QString unusedNameBeside(const QString &target)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        QString name = temporaryNameStem(target);
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))]);
        if (!QFileInfo::exists(name))
            return name;
    }
}

// Removes what killed backups of the same database left beside target: the temporary files of
// any minute's backup of it (of target itself when its name does not follow backupFileNameFor)
// whose process no longer runs. A process that still runs (this one among them) may be writing
// its file, so that file stays; a process number taken again by another program keeps a leftover
// until a later backup.
void removeLeftoversBeside(const QString &target)
{
    const QFileInfo fi(target);
    static const QRegularExpression dated(QStringLiteral("^(.*)_\\d+_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.gbk$"));
    const QRegularExpressionMatch m = dated.match(fi.fileName());
    const QString backups = m.hasMatch()
        ? QRegularExpression::escape(m.captured(1)) + QStringLiteral("_\\d+_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.gbk")
        : QRegularExpression::escape(fi.fileName());
    const QRegularExpression leftover(QStringLiteral("^") + backups + QStringLiteral("\\.(\\d+)\\.[A-Za-z0-9]{6}$"));
    const QDir folder = fi.absoluteDir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch l = leftover.match(name);
        if (!l.hasMatch())
            continue;
        bool ok = false;
        const qlonglong pid = l.captured(1).toLongLong(&ok);
        if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == ::getpid())
            continue;
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QFile::remove(folder.filePath(name));
    }
}

// Whether this process may make and rename files in folder, judged by its effective ids as the
// rename itself is (access() would ask for the real ones).
bool mayReplaceIn(const QString &folder)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// True only when the file is known to be there; a folder this process cannot look into says
// nothing either way.
bool knownToExist(const QString &file)
{
    struct stat st{};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0;
}

// The backup holds the whole database, every user's password hashes with it: owner only. A file
// a server made as a user of its own stays as that server made it; this process may not change
// it, and a copy of its own would be closed to that server when it restores.
void makeOwnerOnly(const QString &file)
{
    ::chmod(QFile::encodeName(file).constData(), S_IRUSR | S_IWUSR);
}

// Flushed to disk, then renamed over the target in one step: a reader finds the old backup or
// the new one, never part of either.
DbServiceResult replaceWith(const QString &written, const QString &target)
{
    const QByteArray from = QFile::encodeName(written);
    // A file a server made as a user of its own may be closed to this one: the rename still
    // replaces the target in one step, only the flush is the server's.
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        const bool synced = ::fsync(fd) == 0;
        const int syncError = errno;
        ::close(fd);
        if (!synced)
            return {false, QString::fromLocal8Bit(std::strerror(syncError)) + QStringLiteral(": ") + written};
    }
    if (::rename(from.constData(), QFile::encodeName(target).constData()) != 0)
        return {false, QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ") + target};
    // The backup is whole once its name is on disk too; a failure here does not undo the rename.
    syncFolderOf(target);
    return {true, {}};
}

DbServiceResult run(const QString &server, const DbServiceLogin &login, const Spb &request,
                    const DbBackupService::LineSink &line)
{
    ServiceAttachment service;
    DbServiceResult r = service.attach(server, login);
    if (r.ok)
        r = service.start(request);
    if (r.ok)
        r = service.readLines(line);
    return r;
}

} // namespace

DbServiceResult DbBackupService::backup(const DbConnectionName &database, const DbServiceLogin &login,
                                        const QString &backupFile, const LineSink &line)
{
    // The service writes the file itself, by name. It gets a temporary name beside the target,
    // renamed over the target only once the backup is whole: a backup of the same minute that
    // was good stays until a good one replaces it. A remote server's folder is out of reach from
    // here, so a remote server writes the target by its own name.
    // A server on this machine writes into a folder this process may not be allowed to change:
    // it too then writes the target by name.
    const bool onThisMachine = database.embedded() || isLocalServer(database.server);
    // A pipe at the name would hold a server writing it by name until something reads it; a
    // rename would swap it, or a device node, for the backup. Only this machine's names can be seen.
    if (onThisMachine) {
        if (const OutputFileCheck target = checkOutputFile(backupFile); target.refused())
            return {false, target.refusal};
    }
    const bool local = database.embedded()
        || (onThisMachine && mayReplaceIn(QFileInfo(backupFile).absolutePath()));
    // A server's gbak removes its file when it fails, so written by name over a good backup of
    // the same minute it would lose that one too: on this machine, where the file can be seen,
    // it is never asked to.
    if (onThisMachine && !local && knownToExist(backupFile))
        return {false, QStringLiteral("Plik kopii już istnieje: %1. Stacja nie może zmieniać plików w tym "
                                      "katalogu, więc serwer bazy zapisałby nową kopię wprost na ten plik i "
                                      "usunąłby go, gdyby kopia się nie udała. Kopii nie rozpoczęto; za minutę "
                                      "kopia dostanie nową nazwę.")
                           .arg(backupFile)};
    if (local)
        removeLeftoversBeside(backupFile);
    QString writeTo = backupFile;
    std::unique_ptr<QTemporaryFile> temporary;
    if (database.embedded()) {
        // The engine of this process writes the file: made owner-only before it starts, since
        // it carries every user's password hashes; the engine truncates it and keeps the mode.
        temporary = std::make_unique<QTemporaryFile>(temporaryNameStem(backupFile) + QStringLiteral("XXXXXX"));
        if (!temporary->open())
            return {false, temporary->errorString()};
        temporary->close();
        writeTo = temporary->fileName();
    } else if (local) {
        // A server on this machine runs as a user of its own and must create the file itself.
        writeTo = unusedNameBeside(backupFile);
    }
    Spb request{isc_action_svc_backup};
    request.string2(isc_spb_dbname, database.path.toUtf8());
    request.string2(isc_spb_bkp_file, writeTo.toUtf8());
    request.tag(isc_spb_verbose);
    request.int4(isc_spb_options, isc_spb_bkp_ignore_limbo);
    DbServiceResult r = run(database.server, login, request, line);
    if (r.ok && onThisMachine)
        makeOwnerOnly(writeTo);
    if (writeTo == backupFile)
        return r;
    if (r.ok)
        r = replaceWith(writeTo, backupFile);
    if (r.ok && temporary)
        temporary->setAutoRemove(false);
    else if (!r.ok && !temporary)
        QFile::remove(writeTo);
    return r;
}

DbServiceResult DbBackupService::restore(const DbConnectionName &target, const DbServiceLogin &login,
                                         const QString &backupFile, const LineSink &line)
{
    Spb request{isc_action_svc_restore};
    request.string2(isc_spb_bkp_file, backupFile.toUtf8());
    request.string2(isc_spb_dbname, target.path.toUtf8());
    request.tag(isc_spb_verbose);
    request.int4(isc_spb_options, isc_spb_res_create);
    return run(target.server, login, request, line);
}
