#include "framework/cab/tcabfile.h"

#include "framework/helpers/outputfilecheck.h"

// GLib's headers use "signals" as a member name, which Qt may define as a keyword.
#ifdef signals
#undef signals
#endif
#include <libgcab.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct GObjectUnref {
    void operator()(gpointer p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template<typename T>
using GRef = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
    void operator()(GError *e) const
    {
        if (e)
            g_error_free(e);
    }
};

QString gerrorText(GError *e)
{
    return e ? QString::fromUtf8(e->message) : QString();
}

QString sysError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString fileNamePart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// A cabinet keeps DOS times: local time, two-second steps, years 1980..2107. libgcab writes the
// fields of the GDateTime it is given and reads them back as such, so the local fields travel in a
// UTC-labelled value and no zone conversion happens on either side.
GDateTime *dosDateTime(const QDateTime &local)
{
    QDateTime t = local.toLocalTime();
    const QDate d = t.date();
    if (!t.isValid() || d.year() < 1980)
        return g_date_time_new_utc(1980, 1, 1, 0, 0, 0);
    if (d.year() > 2107)
        return g_date_time_new_utc(2107, 12, 31, 23, 59, 58);
    const QTime tm = t.time();
    return g_date_time_new_utc(d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second() & ~1);
}

QDateTime fromDosDateTime(GDateTime *dt)
{
    if (!dt)
        return {};
    const QDate d(g_date_time_get_year(dt), g_date_time_get_month(dt), g_date_time_get_day_of_month(dt));
    const QTime t(g_date_time_get_hour(dt), g_date_time_get_minute(dt), g_date_time_get_second(dt));
    return QDateTime(d, t, Qt::LocalTime);
}

// Names flagged as UTF-8 are UTF-8; others come from the writer's 8-bit code page, which for this
// station's archives is Windows-1250.
QString archiveName(GCabFile *file)
{
    const QByteArray raw(gcab_file_get_name(file));
    if (gcab_file_get_attributes(file) & GCAB_FILE_ATTRIBUTE_NAME_IS_UTF)
        return QString::fromUtf8(raw);
    auto utf8 = QStringDecoder(QStringDecoder::Utf8);
    const QString asUtf8 = utf8.decode(raw);
    if (!utf8.hasError())
        return asUtf8;
    auto cp = QStringDecoder("windows-1250");
    return cp.isValid() ? QString(cp.decode(raw)) : QString::fromLatin1(raw);
}

bool isInside(const QString &canonical, const QString &root)
{
    return canonical == root || canonical.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

// The deepest folder of path that exists, links followed; empty when something on the way is not a
// folder.
QString existingCanonicalAncestor(QString path)
{
    while (true) {
        const QFileInfo fi(path);
        if (fi.exists())
            return fi.isDir() ? fi.canonicalFilePath() : QString();
        if (fi.isSymLink())
            return QString(); // a dangling link would be followed by the folder creation
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return QString();
        path = parent;
    }
}

bool existsNoFollow(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

void removeTree(const QString &path)
{
    if (!path.isEmpty())
        QDir(path).removeRecursively();
}


quint32 le16(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8;
}

quint32 le32(const QByteArray &b, qsizetype at)
{
    return le16(b, at) | le16(b, at + 2) << 16;
}

// One data block's header as the walk below finds it.
struct DataBlock
{
    int folder;
    qint64 at;          // offset of the block's header
    QByteArray head;    // checksum, compressed size, unpacked size
    qint64 dataAt;      // offset of its data, past the reserved area
};

// What the cabinet header says about the data blocks: where each folder's blocks start and how
// many there are, with the reserved bytes each block header carries.
struct BlockLayout
{
    struct Folder
    {
        qint64 firstBlock;
        int blocks;
    };
    std::vector<Folder> folders;
    int dataReserve = 0;
    qint64 fileSize = 0;
};

enum class LayoutRead { Read, NotACabinet, CountsTooLarge };

// Reads the header and the folder table. Counts that the file cannot hold are refused before
// anything is allocated for them or walked: the folder table must lie within the file, and every
// data block takes at least its header's bytes of the file, so all folders' blocks together fit
// in its size. Without this bound a few kilobytes of folders that all claim one long chain of
// blocks make a walk per folder over the whole chain.
LayoutRead readBlockLayout(QFile &f, BlockLayout *layout)
{
    auto readAt = [&](qint64 pos, qint64 n) { return f.seek(pos) ? f.read(n) : QByteArray(); };
    const qint64 fileSize = f.size();
    const QByteArray head = readAt(0, 36);
    if (head.size() != 36 || !head.startsWith("MSCF"))
        return LayoutRead::NotACabinet;
    const int folders = int(le16(head, 26));
    const int flags = int(le16(head, 30));
    qint64 pos = 36;
    int folderReserve = 0, dataReserve = 0;
    if (flags & 0x0004) { // reserved areas present
        const QByteArray r = readAt(pos, 4);
        if (r.size() != 4)
            return LayoutRead::NotACabinet;
        folderReserve = quint8(r[2]);
        dataReserve = quint8(r[3]);
        pos += 4 + le16(r, 0);
    }
    // The names of a previous and a next cabinet, each two NUL-ended strings.
    const int strings = (flags & 0x0001 ? 2 : 0) + (flags & 0x0002 ? 2 : 0);
    for (int i = 0; i < strings; ++i) {
        const QByteArray rest = readAt(pos, 512);
        const qsizetype end = rest.indexOf('\0');
        if (end < 0)
            return LayoutRead::NotACabinet;
        pos += end + 1;
    }
    const qint64 folderSize = 8 + folderReserve;
    if (pos + qint64(folders) * folderSize > fileSize)
        return LayoutRead::CountsTooLarge;
    const QByteArray table = readAt(pos, qint64(folders) * folderSize);
    if (table.size() != qint64(folders) * folderSize)
        return LayoutRead::NotACabinet;
    qint64 blocks = 0;
    for (int i = 0; i < folders; ++i)
        blocks += le16(table, i * folderSize + 4);
    if (blocks * (8 + dataReserve) > fileSize)
        return LayoutRead::CountsTooLarge;
    layout->folders.clear();
    layout->folders.reserve(size_t(folders));
    for (int i = 0; i < folders; ++i)
        layout->folders.push_back({qint64(le32(table, i * folderSize)), int(le16(table, i * folderSize + 4))});
    layout->dataReserve = dataReserve;
    layout->fileSize = fileSize;
    return LayoutRead::Read;
}

// Walks the data block headers of every folder, straight from the file. False when the headers
// cannot be walked, or when visit returned false. The blocks of a cabinet never share bytes, so
// the blocks walked span no more than the file holds, whatever their headers claim: a walk that
// would go past that stops, and the reads stay within the file's size in count and in bytes.
bool walkDataBlocks(QFile &f, const BlockLayout &layout, const std::function<bool(const DataBlock &)> &visit)
{
    qint64 spanLeft = layout.fileSize;
    for (std::size_t i = 0; i < layout.folders.size(); ++i) {
        qint64 block = layout.folders[i].firstBlock;
        for (int b = 0; b < layout.folders[i].blocks; ++b) {
            const QByteArray h = f.seek(block) ? f.read(8) : QByteArray();
            if (h.size() != 8)
                return false;
            const qint64 span = 8 + layout.dataReserve + le16(h, 4);
            spanLeft -= span;
            if (spanLeft < 0)
                return false;
            if (!visit(DataBlock{int(i), block, h, block + 8 + layout.dataReserve}))
                return false;
            block += span;
        }
    }
    return true;
}

// The unpacked length of each folder's data, summed from the data block headers. libgcab takes
// each file's bytes by its declared offset and size and passes over the rest, so data running past
// the files would go unnoticed without this. Empty when the headers cannot be walked.
std::vector<qint64> folderDataLengths(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    BlockLayout layout;
    if (readBlockLayout(f, &layout) != LayoutRead::Read)
        return {};
    std::vector<qint64> lengths(layout.folders.size(), 0);
    const bool walked = walkDataBlocks(f, layout, [&](const DataBlock &b) {
        lengths[size_t(b.folder)] += le16(b.head, 6);
        return true;
    });
    if (!walked)
        return {};
    return lengths;
}

// The checksum of a data block: 32-bit little-endian words XORed, the one to three bytes left
// over taken high byte first, seeded with the sum of what came before. The stored value covers
// the data, then the two size fields, as libgcab computes it.
quint32 cabChecksum(const QByteArray &b, quint32 seed)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData());
    const qsizetype n = b.size();
    quint32 sum = seed;
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4)
        sum ^= quint32(p[i]) | quint32(p[i + 1]) << 8 | quint32(p[i + 2]) << 16 | quint32(p[i + 3]) << 24;
    quint32 tail = 0;
    for (; i < n; ++i)
        tail = tail << 8 | p[i];
    return sum ^ tail;
}

struct MissingChecksum
{
    qint64 at; // offset of the block's checksum field
    quint32 sum;
};

// Data blocks whose checksum field is 0, which the format defines as "no checksum" and libgcab
// takes for a wrong one, with the sums they would carry. A file that does not walk gives what was
// found so far: libgcab then judges the rest as it is.
std::vector<MissingChecksum> blocksWithoutChecksum(QFile &f, const BlockLayout &layout)
{
    constexpr qint64 mostData = 0x8000 + 6144; // the format's largest compressed block
    std::vector<MissingChecksum> out;
    walkDataBlocks(f, layout, [&](const DataBlock &b) {
        if (le32(b.head, 0) != 0)
            return true;
        const qint64 size = le16(b.head, 4);
        if (size > mostData || !f.seek(b.dataAt))
            return false;
        const QByteArray data = f.read(size);
        if (data.size() != size)
            return false;
        const quint32 sum = cabChecksum(b.head.mid(4, 4), cabChecksum(data, 0));
        if (sum != 0)
            out.push_back({b.at, sum});
        return true;
    });
    return out;
}

// A private copy of the archive with the missing checksums filled in, so that libgcab checks
// every block it reads and a wrong checksum is still refused. Null when the copy fails.
std::unique_ptr<QTemporaryFile> withChecksumsFilledIn(QFile &archive, const std::vector<MissingChecksum> &missing)
{
    auto copy = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("tarvo-cab-XXXXXX")));
    if (!copy->open() || !archive.seek(0))
        return nullptr;
    for (;;) {
        const QByteArray piece = archive.read(1 << 20);
        if (piece.isEmpty())
            break;
        if (copy->write(piece) != piece.size())
            return nullptr;
    }
    if (archive.error() != QFileDevice::NoError)
        return nullptr;
    for (const MissingChecksum &m : missing) {
        const char sum[4] = {char(m.sum), char(m.sum >> 8), char(m.sum >> 16), char(m.sum >> 24)};
        if (!copy->seek(m.at) || copy->write(sum, 4) != 4)
            return nullptr;
    }
    if (!copy->flush())
        return nullptr;
    return copy;
}
} // namespace

TCABFile::TCABFile() = default;

double TCABFile::CompressionRatio() const
{
    if (m_totSizeFiles == 0)
        return 0;
    return 100.0 - double(m_totSizeCompress) / double(m_totSizeFiles) * 100.0;
}

bool TCABFile::fail(int code, const QString &fileName, const QString &detail)
{
    m_error = ECABFileError(code, fileName, detail);
    return false;
}

QString TCABFile::storedName(const QString &relPath, const QString &name)
{
    QString rel = relPath;
    rel.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QString file = fileNamePart(name);
    if (rel.isEmpty())
        return file;
    if (!rel.endsWith(QLatin1Char('\\')))
        rel += QLatin1Char('\\');
    return rel + file;
}

QStringList TCABFile::safeNameParts(const QString &archiveName)
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (archiveName.isEmpty() || drive.match(archiveName).hasMatch())
        return {};
    const QStringList parts = archiveName.split(separators);
    for (const QString &p : parts)
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            return {};
    return parts;
}

namespace {

struct PackContext {
    TCABFile *cab;
    std::map<GCabFile *, qint64> sizes;
    qint64 done = 0;
    qint64 total = 0;
};

// libgcab calls this as it starts each file, so the files before it are packed.
gboolean packFileStarted(GCabFile *file, gpointer data)
{
    auto *ctx = static_cast<PackContext *>(data);
    if (ctx->cab->OnCompressProgress)
        ctx->cab->OnCompressProgress(ctx->cab, ctx->done, ctx->total);
    ctx->done += ctx->sizes[file];
    return TRUE;
}

} // namespace

bool TCABFile::Compress()
{
    m_error = {};
    m_totSizeFiles = m_totSizeCompress = m_totSizeProgress = 0;
    if (CompressionType == typLZX)
        return fail(ECABFileError::BadCompressionType); // no LZX packer exists for libgcab
    if (CABFile.isEmpty())
        return fail(ECABFileError::CreateCabinet);
    // The finished archive is renamed over the name: a pipe or a device node there would be
    // swapped for it, a folder would take it inside.
    if (const OutputFileCheck target = checkOutputFile(CABFile); target.refused())
        return fail(ECABFileError::CreateCabinet, CABFile, target.refusal);

    // Sizes first: a file too large is refused before anything is written.
    PackContext ctx{this, {}, 0, 0};
    std::vector<std::pair<QString, qint64>> sources;
    for (const auto &e : m_contents.items()) {
        const QString path = QFileInfo(e.Name).absoluteFilePath();
        QFile f(path);
        if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
            return fail(ECABFileError::OpenFile, path, f.errorString());
        const qint64 size = f.size();
        if (size > MaxFileSize)
            return fail(ECABFileError::FileTooLarge, path);
        sources.emplace_back(path, size);
        m_totSizeFiles += size;
    }
    ctx.total = m_totSizeFiles;

    // libgcab writes one folder, whose offsets into the unpacked data are 32-bit: the whole stays
    // within what a single file may be.
    if (m_totSizeFiles > MaxFileSize)
        return fail(ECABFileError::FileTooLarge, CABFile, QStringLiteral("all files together"));
    GRef<GCabCabinet> cabinet(gcab_cabinet_new());
    const int comp = CompressionType == typNone ? GCAB_COMPRESSION_NONE : GCAB_COMPRESSION_MSZIP;
    GRef<GCabFolder> folder(gcab_folder_new(comp));
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const auto &[path, size] = sources[i];
        const TCABFileEntry &e = m_contents.items()[i];
        const QString name = storedName(e.RelPath, e.Name);
        GRef<GFile> gfile(g_file_new_for_path(QFile::encodeName(path).constData()));
        GRef<GCabFile> cfile(gcab_file_new_with_file(name.toUtf8().constData(), gfile.get()));
        GError *err = nullptr;
        if (!gcab_folder_add_file(folder.get(), cfile.get(), FALSE, nullptr, &err)) {
            std::unique_ptr<GError, GErrorFree> guard(err);
            return fail(ECABFileError::OpenFile, path, gerrorText(err));
        }
        // Set after adding: adding reads the file's own details over these.
        const QFileInfo fi(path);
        guint32 attr = GCAB_FILE_ATTRIBUTE_ARCH;
        if (!fi.isWritable())
            attr |= GCAB_FILE_ATTRIBUTE_RDONLY;
        bool ascii = true;
        for (QChar c : name)
            ascii = ascii && c.unicode() < 0x80;
        if (!ascii)
            attr |= GCAB_FILE_ATTRIBUTE_NAME_IS_UTF;
        gcab_file_set_attributes(cfile.get(), attr);
        GDateTime *dt = dosDateTime(fi.lastModified());
        gcab_file_set_date_time(cfile.get(), dt);
        g_date_time_unref(dt);
        ctx.sizes[cfile.get()] = size;
    }
    {
        GError *err = nullptr;
        if (!gcab_cabinet_add_folder(cabinet.get(), folder.get(), &err)) {
            std::unique_ptr<GError, GErrorFree> guard(err);
            return fail(ECABFileError::CompressFailed, CABFile, gerrorText(err));
        }
    }

    // Written beside the target, owner-only (a database archive holds password hashes), and
    // renamed over it only when whole.
    const QFileInfo target(CABFile);
    QByteArray tmpl = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                                        + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return fail(ECABFileError::CreateCabinet, CABFile, sysError());
    ::close(fd);
    const QString tmpPath = QFile::decodeName(tmpl);
    auto discard = [&](int code, const QString &detail) {
        ::unlink(tmpl.constData());
        return fail(code, CABFile, detail);
    };
    {
        // libgcab goes back to fill in the header, so the stream must be seekable.
        GRef<GFile> tmpFile(g_file_new_for_path(tmpl.constData()));
        GError *err = nullptr;
        GRef<GFileIOStream> io(g_file_open_readwrite(tmpFile.get(), nullptr, &err));
        if (!io) {
            std::unique_ptr<GError, GErrorFree> guard(err);
            return discard(ECABFileError::CreateCabinet, gerrorText(err));
        }
        GOutputStream *out = g_io_stream_get_output_stream(G_IO_STREAM(io.get()));
        const bool ok = gcab_cabinet_write(cabinet.get(), out, packFileStarted, nullptr, &ctx, nullptr, &err);
        std::unique_ptr<GError, GErrorFree> guard(err);
        GError *closeErr = nullptr;
        const bool closed = g_io_stream_close(G_IO_STREAM(io.get()), nullptr, &closeErr);
        std::unique_ptr<GError, GErrorFree> closeGuard(closeErr);
        if (!ok)
            return discard(ECABFileError::CompressFailed, gerrorText(err));
        if (!closed)
            return discard(ECABFileError::CreateCabinet, gerrorText(closeErr));
    }
    {
        const int sync = ::open(tmpl.constData(), O_RDONLY | O_CLOEXEC);
        const bool synced = sync >= 0 && ::fsync(sync) == 0;
        const QString why = synced ? QString() : sysError();
        if (sync >= 0)
            ::close(sync);
        if (!synced)
            return discard(ECABFileError::CreateCabinet, why);
    }
    const qint64 written = QFileInfo(tmpPath).size();
    if (written > MaxFileSize)
        return discard(ECABFileError::CreateCabinet, QStringLiteral("cabinet of 2 GiB or more"));
    if (::rename(tmpl.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return discard(ECABFileError::CreateCabinet, sysError());

    m_totSizeCompress = written;
    m_totSizeProgress = m_totSizeFiles;
    if (OnCompressProgress)
        OnCompressProgress(this, m_totSizeFiles, m_totSizeFiles);
    return true;
}

bool TCABFile::GetContents()
{
    return read(pmContents);
}

bool TCABFile::ExtractAll()
{
    return read(pmExtractAll);
}

bool TCABFile::ExtractFile(const QString &name)
{
    m_extractFile = name;
    return read(pmExtractFile);
}

bool TCABFile::ExtractSelected()
{
    return read(pmExtractSelected);
}

bool TCABFile::ConvertToSFX()
{
    return fail(ECABFileError::NotSupported, CABFile);
}

bool TCABFile::MakeSFX()
{
    if (!Compress())
        return false;
    return ConvertToSFX();
}

namespace {

struct ExtractContext {
    std::map<GCabFile *, QByteArray> stagedNames; // files to extract and their names in staging
};

gboolean extractWanted(GCabFile *file, gpointer data)
{
    auto *ctx = static_cast<ExtractContext *>(data);
    const auto it = ctx->stagedNames.find(file);
    if (it == ctx->stagedNames.end())
        return FALSE;
    gcab_file_set_extract_name(file, it->second.constData());
    return TRUE;
}

} // namespace

bool TCABFile::read(TProcessMode mode)
{
    m_error = {};
    m_processMode = mode;
    if (mode == pmContents)
        m_contents.Clear();

    QByteArray cabPath = QFile::encodeName(QFileInfo(CABFile).absoluteFilePath());
    std::unique_ptr<QTemporaryFile> filledIn;
    {
        QFile archive(CABFile);
        BlockLayout layout;
        const LayoutRead layoutRead =
            archive.open(QIODevice::ReadOnly) ? readBlockLayout(archive, &layout) : LayoutRead::NotACabinet;
        if (layoutRead == LayoutRead::CountsTooLarge)
            return fail(ECABFileError::ArchiveUnreadable, CABFile,
                        QStringLiteral("more folders or data blocks than the file can hold"));
        // Anything else that is no cabinet is libgcab's to refuse, in its own words.
        if (layoutRead == LayoutRead::Read) {
            const std::vector<MissingChecksum> missing = blocksWithoutChecksum(archive, layout);
            if (!missing.empty()) {
                filledIn = withChecksumsFilledIn(archive, missing);
                if (!filledIn)
                    return fail(ECABFileError::ArchiveUnreadable, CABFile);
                cabPath = QFile::encodeName(filledIn->fileName());
            }
        }
    }
    GRef<GFile> cabFile(g_file_new_for_path(cabPath.constData()));
    GError *err = nullptr;
    GRef<GFileInputStream> in(g_file_read(cabFile.get(), nullptr, &err));
    if (!in) {
        std::unique_ptr<GError, GErrorFree> guard(err);
        return fail(ECABFileError::ArchiveUnreadable, CABFile, gerrorText(err));
    }
    GRef<GCabCabinet> cabinet(gcab_cabinet_new());
    if (!gcab_cabinet_load(cabinet.get(), G_INPUT_STREAM(in.get()), nullptr, &err)) {
        std::unique_ptr<GError, GErrorFree> guard(err);
        return fail(ECABFileError::ArchiveUnreadable, CABFile, gerrorText(err));
    }

    struct Item {
        GCabFile *file;
        QString name;
        qint64 size;
    };
    std::vector<Item> items;
    std::vector<qint64> folderFileBytes;
    GPtrArray *folders = gcab_cabinet_get_folders(cabinet.get());
    for (guint i = 0; folders && i < folders->len; ++i) {
        auto *folder = static_cast<GCabFolder *>(g_ptr_array_index(folders, i));
        GSList *files = gcab_folder_get_files(folder);
        qint64 bytes = 0;
        for (GSList *l = files; l; l = l->next) {
            auto *f = static_cast<GCabFile *>(l->data);
            items.push_back({f, archiveName(f), qint64(gcab_file_get_size(f))});
            bytes += items.back().size;
            if (items.back().size > MaxFileSize) {
                g_slist_free(files);
                return fail(ECABFileError::FileTooLarge, items.back().name);
            }
        }
        g_slist_free(files);
        folderFileBytes.push_back(bytes);
        if (items.size() > std::size_t(MaxEntries))
            return fail(ECABFileError::TooManyEntries, CABFile);
    }

    if (mode == pmContents) {
        for (const Item &it : items) {
            TCABFileEntry &e = m_contents.Add();
            e.Name = it.name;
            e.Size = it.size;
            GDateTime *dt = gcab_file_get_date_time(it.file);
            e.Date = fromDosDateTime(dt);
            if (dt)
                g_date_time_unref(dt);
            if (!e.Date.isValid()) {
                e.Date = QDateTime::currentDateTime();
                e.DateCorrect = false;
            }
        }
        return true;
    }

    // The whole archive is checked before anything is written: a crafted name or size anywhere
    // refuses it all.
    if (TargetPath.isEmpty())
        return fail(ECABFileError::ExtractFailed, QString(), QStringLiteral("no target folder"));
    if (!QDir().mkpath(TargetPath))
        return fail(ECABFileError::ExtractFailed, TargetPath, QStringLiteral("cannot create the target folder"));
    const QString root = QFileInfo(TargetPath).canonicalFilePath();
    if (root.isEmpty())
        return fail(ECABFileError::ExtractFailed, TargetPath, QStringLiteral("not a folder"));

    struct Planned {
        const Item *item;
        QString target;
        QByteArray staged;
    };
    std::vector<Planned> plan;
    qint64 needed = 0;
    for (const Item &it : items) {
        const QStringList parts = safeNameParts(it.name);
        if (parts.isEmpty())
            return fail(ECABFileError::UnsafeName, it.name);
        const QString target = root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
        const QString ancestor = existingCanonicalAncestor(QFileInfo(target).path());
        if (ancestor.isEmpty() || !isInside(ancestor, root))
            return fail(ECABFileError::UnsafeName, it.name);

        bool wanted = mode == pmExtractAll;
        if (mode == pmExtractFile)
            wanted = it.name.compare(m_extractFile, Qt::CaseInsensitive) == 0;
        else if (mode == pmExtractSelected)
            wanted = m_contents.IsSelected(it.name);
        if (wanted) {
            plan.push_back({&it, target, {}});
            needed += it.size;
        }
    }
    // A name that must be both a file and a folder, or that a folder already holds, would stop the
    // extraction half way: refused here instead.
    std::set<QString> plannedFolders;
    for (const Planned &p : plan)
        for (QString f = QFileInfo(p.target).path(); f.size() > root.size(); f = QFileInfo(f).path())
            plannedFolders.insert(f);
    for (const Planned &p : plan) {
        struct stat st;
        if (plannedFolders.count(p.target))
            return fail(ECABFileError::UnsafeName, p.item->name, QStringLiteral("a folder has this name"));
        // The rename below would put the file in place of a pipe, socket or device node, and
        // cannot replace a folder; a link is replaced, not written through, so only what stands
        // at the name itself counts.
        const bool found = ::lstat(QFile::encodeName(p.target).constData(), &st) == 0;
        if (found && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
            return fail(ECABFileError::UnsafeName, p.item->name, checkOutputFile(p.target).refusal);
    }
    const QStorageInfo storage(root);
    if (storage.isValid() && needed > storage.bytesAvailable())
        return fail(ECABFileError::NoSpace, TargetPath);
    // A folder's data must end where its files end: more is data running past a declared size.
    if (folderDataLengths(CABFile) != folderFileBytes)
        return fail(ECABFileError::ExtractFailed, CABFile, QStringLiteral("data do not match the declared sizes"));

    // Asked only once the archive is known to be sound.
    std::vector<Planned> allowed;
    for (Planned &p : plan) {
        bool allow = true;
        if (existsNoFollow(p.target) && OnOverWriteFile)
            OnOverWriteFile(this, p.target, allow);
        if (allow)
            allowed.push_back(p);
    }
    if (allowed.empty())
        return true;

    // Everything goes to a private folder on the target's own file system first and is moved into
    // place only when the whole archive has come out right, so a damaged archive leaves nothing.
    QByteArray stagingTmpl = QFile::encodeName(root + QStringLiteral("/.cabextract.XXXXXX"));
    if (!::mkdtemp(stagingTmpl.data()))
        return fail(ECABFileError::TempFile, TargetPath, sysError());
    const QString staging = QFile::decodeName(stagingTmpl);
    ExtractContext ctx;
    for (std::size_t i = 0; i < allowed.size(); ++i) {
        allowed[i].staged = QByteArray::number(qulonglong(i));
        ctx.stagedNames[allowed[i].item->file] = allowed[i].staged;
    }
    GRef<GFile> stagingDir(g_file_new_for_path(stagingTmpl.constData()));
    if (!gcab_cabinet_extract(cabinet.get(), stagingDir.get(), extractWanted, nullptr, &ctx, nullptr, &err)) {
        std::unique_ptr<GError, GErrorFree> guard(err);
        removeTree(staging);
        return fail(ECABFileError::ExtractFailed, CABFile, gerrorText(err));
    }
    for (const Planned &p : allowed) {
        const QString staged = staging + QLatin1Char('/') + QFile::decodeName(p.staged);
        const QFileInfo fi(staged);
        if (!fi.isFile() || fi.isSymLink() || fi.size() != p.item->size) {
            removeTree(staging);
            return fail(ECABFileError::ExtractFailed, p.item->name,
                QStringLiteral("data do not match the declared size"));
        }
    }

    for (const Planned &p : allowed) {
        const QString staged = staging + QLatin1Char('/') + QFile::decodeName(p.staged);
        const QByteArray stagedBytes = QFile::encodeName(staged);
        const QString folder = QFileInfo(p.target).path();
        // The folders are checked again as they are made, in case one was swapped for a link.
        if (!QDir().mkpath(folder) || !isInside(QFileInfo(folder).canonicalFilePath(), root)) {
            removeTree(staging);
            return fail(ECABFileError::UnsafeName, p.item->name);
        }
        struct stat st;
        if (::stat(stagedBytes.constData(), &st) == 0)
            ::chmod(stagedBytes.constData(), st.st_mode & 0666);
        GDateTime *dt = gcab_file_get_date_time(p.item->file);
        QDateTime when = fromDosDateTime(dt);
        if (dt)
            g_date_time_unref(dt);
        if (!when.isValid())
            when = QDateTime::currentDateTime();
        const struct timespec times[2] = {{when.toSecsSinceEpoch(), 0}, {when.toSecsSinceEpoch(), 0}};
        ::utimensat(AT_FDCWD, stagedBytes.constData(), times, 0);
        if (OnDecompressProgress)
            OnDecompressProgress(this, p.target, 0, p.item->size);
        // rename() replaces a link standing at the target name instead of writing through it.
        if (::rename(stagedBytes.constData(), QFile::encodeName(p.target).constData()) != 0) {
            const QString why = sysError();
            removeTree(staging);
            return fail(ECABFileError::ExtractFailed, p.item->name, why);
        }
        if (OnDecompressProgress)
            OnDecompressProgress(this, p.target, p.item->size, p.item->size);
    }
    removeTree(staging);
    return true;
}
