/*
 * Holds the supervisors' counters, their event and hourly lists and a queue of commands, and saves
 * the counters to disk and loads them back. Methods ending in Locked expect the caller to hold
 * m_lock, so several of them can run as one step; the methods of the same name without the suffix
 * take the lock and forward. Disk work is serialised by m_fileLock and goes through the shared
 * buffers m_fileCopy and m_image. Where both locks are needed, m_fileLock is taken first, and
 * m_lock is held only while the counters are copied.
 */
#include "station/engine/tsvbase.h"

#include "framework/helpers/clock.h"
#include "framework/helpers/foldersync.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Slot 0 is refused here, although stanLocked() and stan() accept it.
bool validSv(int sv) { return sv >= 1 && sv <= SupervisorCount; }

// Create or truncate, write everything, flush to the disk, close: true only when every step worked.
bool writeFileDurably(const QString &path, const char *data, qint64 size)
{
    const QByteArray name = QFile::encodeName(path);
    // O_TRUNC empties an existing file at once, so a failure after this point leaves it short.
    // writeImage() is built around that.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = true;
    qint64 done = 0;
    while (ok && done < size) {
        // write() may take less than it was given: after 600 of 1000 bytes the next round offers
        // the remaining 400. An interrupted call is repeated, while a result of 0 counts as a
        // failure, so the loop cannot spin without progress.
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n > 0)
            done += n;
        else if (!(n < 0 && errno == EINTR))
            ok = false;
    }
    ok = ok && ::fsync(fd) == 0;
    // close() stands first so that the descriptor is released even when an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    return ok;
}

// Reads exactly `size` bytes from the start of the file; false when it cannot be opened or is shorter.
bool readFileStart(const QString &path, char *data, qint64 size)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = true;
    qint64 done = 0;
    while (ok && done < size) {
        // Short reads are continued at the new offset. On failure the buffer may already be partly
        // overwritten, so the caller must not use it.
        const ssize_t n = ::read(fd, data + done, size_t(size - done));
        if (n > 0)
            done += n;
        else if (!(n < 0 && errno == EINTR))
            ok = false; // end of file before one whole record, or a read error
    }
    ::close(fd);
    return ok;
}

} // namespace

QString TSVBase::loadFailedMessage()
{
    return QStringLiteral("Błąd odczytu pliku bazy podręcznej!!<br>Prawdopodobnie uszkodzony został plik <b>svdb.dat</b>"
                          "<br>Jesli po ponownym uruchomieniu błąd się powtórzy usuń pliki<br> msvdb.dat i _msvdb.dat");
}

QString TSVBase::counterFileName() { return QStringLiteral("msvdb.dat"); }

QString TSVBase::fallbackFileName() { return QStringLiteral("_msvdb.dat"); }

TSVBase::TSVBase(const QString &programFolder, const Clock &clock, Lampy &lampy)
    : m_folder(programFolder)
    , m_clock(clock)
    , m_lampy(lampy)
    , m_fileCopy(std::make_unique<StanyNadzorcow>())
    , m_image(StanyNadzorcowSize, '\0')
{
    // File names are appended directly to the folder, hence the slash. An empty folder stays empty
    // and gives paths relative to the working directory; a slash there would point to the root.
    if (!m_folder.isEmpty() && !m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
}

TSVBase::~TSVBase() = default;

// --- Lock held by the caller ---

TSVStan &TSVBase::stanLocked(int sv) noexcept
{
    Q_ASSERT(sv >= 0 && sv <= SupervisorCount);
    return m_stany[size_t(sv)];
}

qint32 TSVBase::timerykolejkiLocked(int sv) const noexcept
{
    return validSv(sv) ? m_timerykolejki[size_t(sv)] : 0;
}

// Stops at 0. Each call takes off one unit, so the real length of the hold-off depends on how
// regularly the caller comes here.
void TSVBase::decrementHoldOffLocked(int sv) noexcept
{
    if (validSv(sv) && m_timerykolejki[size_t(sv)] > 0)
        --m_timerykolejki[size_t(sv)];
}

void TSVBase::do_kolejkiLocked(int sv, int command, qint32 value) noexcept
{
    if (!validSv(sv))
        return;
    // Commands 1 and 2 share one hold-off per supervisor: after a queued 1, a 2 is also ignored
    // until the timer is back at 0. Such an ignored command is not counted in m_dropped. Other
    // commands pass regardless of the timer.
    const bool switching = command == 1 || command == 2;
    if (switching && m_timerykolejki[size_t(sv)] > 0)
        return;
    if (m_kolejka_id >= KolejkaCapacity) {
        // Drop the newest: the entries already queued are older and were shown nowhere yet.
        m_dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // m_kolejka_id is both the number of entries and the index of the newest one. Entries start at
    // slot 1, so it is raised before the write, and the check above keeps it within
    // KolejkaCapacity.
    ++m_kolejka_id;
    m_kolejka[size_t(m_kolejka_id)] = TKolejkaItem{quint16(sv), quint8(command), value, m_clock.now()};
    // Set only once the command is queued. A switch lost to a full queue starts no hold-off and
    // can be tried again at once.
    if (switching)
        m_timerykolejki[size_t(sv)] = HoldOffSeconds;
}

void TSVBase::doeventlistLocked(int sv, int kind, qint32 value) noexcept
{
    doeventlistLocked(sv, kind, value, m_clock.now());
}

void TSVBase::doeventlistLocked(int sv, int kind, qint32 value, TDateTime czas) noexcept
{
    if (!validSv(sv))
        return;
    auto &list = m_stany[size_t(sv)].eventlist;
    // The list keeps a fixed length with the oldest entry in front: a, b, c becomes b, c, new.
    std::move(list.begin() + 1, list.end(), list.begin());
    list.back() = TEventListItem{quint8(kind), value, czas};
}

void TSVBase::dolisty24hLocked(int sv) noexcept
{
    if (!validSv(sv))
        return;
    TSVStan &s = m_stany[size_t(sv)];
    auto &list = s.lista24h;
    std::move(list.begin() + 1, list.end(), list.begin());
    // The hour is that of the call, not of the period counted. Only the working time is capped,
    // and h_praca and h_cykle are not cleared here, so that is left to the caller.
    list.back() = TLista24hItem{true, quint8(m_clock.now().hour()), std::min(s.h_praca, MaxPracaPerHour), s.h_cykle};
}

void TSVBase::reset_all_mcLocked(int sv) noexcept
{
    if (!validSv(sv))
        return;
    TSVStan &s = m_stany[size_t(sv)];
    s.cykle_mc = 0;
    s.sztuki_mc = 0;
    s.praca_mc = 0;
    s.mp_mc = 0;
    s.postoj_mc = 0;
}

void TSVBase::reset_all_zmLocked(int sv) noexcept
{
    if (!validSv(sv))
        return;
    TSVStan &s = m_stany[size_t(sv)];
    s.cykle_zm = 0;
    s.sztuki_zm = 0;
    s.praca_zm = 0;
    s.mp_zm = 0;
    s.postoj_zm = 0;
}

// Unlike the _mc and _zm resets, this one also records the time of the reset and marks the lamp,
// so the trend sampler can notice it.
void TSVBase::reset_all_prLocked(int sv) noexcept
{
    if (!validSv(sv))
        return;
    TSVStan &s = m_stany[size_t(sv)];
    s.cykle_pr = 0;
    s.sztuki_pr = 0;
    s.praca_pr = 0;
    s.mp_pr = 0;
    s.postoj_pr = 0;
    s.t_reset = m_clock.now();
    m_lampy[size_t(sv)].reset_mark.store(true, std::memory_order_relaxed);
}

void TSVBase::reset_all_deltaLocked(int sv) noexcept
{
    if (!validSv(sv))
        return;
    TSVStan &s = m_stany[size_t(sv)];
    s.d_l = 0;
    s.d_g = 0;
    s.d_tmp = 0;
    s.d_time = 0;
    s.d_none = 0;
}

// --- Taking the lock ---

void TSVBase::do_kolejki(int sv, int command, qint32 value)
{
    std::lock_guard<CountersLock> guard(m_lock);
    do_kolejkiLocked(sv, command, value);
}

// Takes the newest entry, so repeated calls return the queue in reverse order, whereas
// drain_kolejki() gives the oldest first. The result is left in the m_k_ fields, which the next
// successful call overwrites and an empty queue leaves unchanged.
bool TSVBase::z_kolejki()
{
    std::lock_guard<CountersLock> guard(m_lock);
    if (m_kolejka_id == 0)
        return false;
    const TKolejkaItem &item = m_kolejka[size_t(m_kolejka_id)];
    m_k_sv = item.sv;
    m_k_command = item.command;
    m_k_val = item.val;
    m_k_czas = item.czas;
    --m_kolejka_id;
    return true;
}

int TSVBase::drain_kolejki(std::vector<TKolejkaItem> &out)
{
    // Room for a full queue is reserved before locking, so the insert below never allocates while
    // other threads wait for the lock.
    out.reserve(out.size() + KolejkaCapacity);
    std::lock_guard<CountersLock> guard(m_lock);
    const int taken = m_kolejka_id;
    // Appends behind whatever out already holds. With three entries queued, slots 1 to 3 are
    // copied in that order. The hold-off timers keep running.
    out.insert(out.end(), m_kolejka.begin() + 1, m_kolejka.begin() + 1 + taken);
    m_kolejka_id = 0;
    return taken;
}

int TSVBase::kolejka_id() const
{
    std::lock_guard<CountersLock> guard(m_lock);
    return m_kolejka_id;
}

void TSVBase::doeventlist(int sv, int kind, qint32 value)
{
    std::lock_guard<CountersLock> guard(m_lock);
    doeventlistLocked(sv, kind, value);
}

void TSVBase::doeventlist(int sv, int kind, qint32 value, TDateTime czas)
{
    std::lock_guard<CountersLock> guard(m_lock);
    doeventlistLocked(sv, kind, value, czas);
}

void TSVBase::dolisty24h(int sv)
{
    std::lock_guard<CountersLock> guard(m_lock);
    dolisty24hLocked(sv);
}

void TSVBase::reset_all_mc(int sv)
{
    std::lock_guard<CountersLock> guard(m_lock);
    reset_all_mcLocked(sv);
}

void TSVBase::reset_all_zm(int sv)
{
    std::lock_guard<CountersLock> guard(m_lock);
    reset_all_zmLocked(sv);
}

void TSVBase::reset_all_pr(int sv)
{
    std::lock_guard<CountersLock> guard(m_lock);
    reset_all_prLocked(sv);
}

void TSVBase::reset_all_delta(int sv)
{
    std::lock_guard<CountersLock> guard(m_lock);
    reset_all_deltaLocked(sv);
}

// Returns a copy that stays consistent after the lock is released. An sv outside 0..64 gives a
// default record.
TSVStan TSVBase::stan(int sv) const
{
    std::lock_guard<CountersLock> guard(m_lock);
    return sv >= 0 && sv <= SupervisorCount ? m_stany[size_t(sv)] : TSVStan{};
}

// Reads both bits under one lock, so they belong to the same moment, without copying the whole
// record. An invalid sv gives false for both.
std::pair<bool, bool> TSVBase::signalBits(int sv) const
{
    std::lock_guard<CountersLock> guard(m_lock);
    return validSv(sv) ? std::pair<bool, bool>{m_stany[size_t(sv)].b0, m_stany[size_t(sv)].b1} : std::pair<bool, bool>{};
}

// --- The counters file ---

bool TSVBase::SaveOnDisc()
{
    // Held until the files are written, because the buffers and the temporary file name are shared
    // by all saves.
    std::lock_guard<std::mutex> fileGuard(m_fileLock);
    {
        // Only the copy is made under this lock. Encoding and flushing to disk can be slow and
        // must not hold up the counting.
        std::lock_guard<CountersLock> guard(m_lock);
        *m_fileCopy = m_stany;
    }
    encodeStanyNadzorcow(*m_fileCopy, m_image.data());
    return writeImage();
}

std::unique_ptr<StanyNadzorcow> TSVBase::copyForSave() const
{
    // Allocated before locking, to keep the locked part down to the copy itself.
    auto copy = std::make_unique<StanyNadzorcow>();
    std::lock_guard<CountersLock> guard(m_lock);
    *copy = m_stany;
    return copy;
}

// Writes a copy taken earlier, for example by copyForSave(), and never touches m_lock. The last
// call wins, so the caller must not save an older copy after a newer one.
bool TSVBase::SaveOnDisc(const StanyNadzorcow &stany)
{
    std::lock_guard<std::mutex> fileGuard(m_fileLock);
    encodeStanyNadzorcow(stany, m_image.data());
    return writeImage();
}

// Needs m_fileLock held and m_image filled. The fallback is written and flushed first, while
// msvdb.dat still holds the previous save, so a crash at any point leaves one complete file. A
// false result can still mean that the fallback already has the new state.
bool TSVBase::writeImage()
{
    if (!writeFileDurably(m_folder + fallbackFileName(), m_image.constData(), m_image.size()))
        return false;

    // msvdb.dat is replaced by a rename, so a crash mid-save leaves the old image or the new
    // one there, never a mix; the temporary name is fixed so a crash leaves at most one stray file.
    const QString target = m_folder + counterFileName();
    const QString temporary = target + QStringLiteral(".tmp");
    // The rename is reached only after the temporary file is completely on disk, so an incomplete
    // image never takes the place of msvdb.dat.
    if (!writeFileDurably(temporary, m_image.constData(), m_image.size())
        || ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    // A failure here does not undo the save.
    syncFolderOf(target);
    return true;
}

bool TSVBase::readRecordFile(const QString &path)
{
    return readFileStart(path, m_image.data(), m_image.size());
}

TSVBase::LoadResult TSVBase::LoadFromDisc()
{
    std::lock_guard<std::mutex> fileGuard(m_fileLock);
    const QString target = m_folder + counterFileName();
    // A dangling link counts as present: it is a file that cannot be read.
    const QFileInfo info(target);
    // The fallback is not consulted here: without msvdb.dat the result is Missing even if
    // _msvdb.dat exists.
    if (!info.exists() && !info.isSymLink())
        return LoadResult::Missing;
    // A file shorter than the image counts as unreadable. The second read starts again at the
    // beginning of m_image, so nothing of a failed first read remains.
    if (!readRecordFile(target) && !readRecordFile(m_folder + fallbackFileName()))
        return LoadResult::Failed;

    // Decoded outside m_lock and then copied over in one step, so other threads see either the old
    // counters or the loaded ones. Missing and Failed return earlier and leave the counters as
    // they were.
    decodeStanyNadzorcow(m_image.constData(), *m_fileCopy);
    std::lock_guard<CountersLock> guard(m_lock);
    m_stany = *m_fileCopy;
    return LoadResult::Loaded;
}
