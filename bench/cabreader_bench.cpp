// The cabinet reader against archives crafted to make a header walk expensive, beside an honest
// archive of the same size: the time to list each (GetContents) and to extract it (ExtractAll,
// which walks the data block headers twice more before libgcab reads a byte).
//
//   cabreader_bench [size in KB ...]        (default: 64 1024)
//
// Crafted shapes, each filling the size given:
//   shared chain   every folder claims the same chain of empty data blocks, as many blocks as
//                  there are folders: a walk per folder over the whole chain reads
//                  folders x blocks headers.
//   shared block   every folder claims one block of 32 KB at the same place, its checksum
//                  "none": each folder's block is read and summed again.
// One timed run each (a slow reader takes minutes); the figures are the thing, nothing passes or
// fails.
#include "framework/cab/tcabfile.h"

#include "bench/benchtiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}

void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}

// A stored cabinet of `folders` folders that all start their data at one offset and claim
// `blocks` blocks each, with one empty file in the first folder; `data` is the data area.
QByteArray cabinetSharingData(int folders, int blocks, const QByteArray &data)
{
    QByteArray files;
    put32(files, 0); // size
    put32(files, 0); // offset in the folder
    put16(files, 0); // folder
    put16(files, (2020 - 1980) << 9 | 1 << 5 | 1);
    put16(files, 0);
    put16(files, 0x20);
    files.append("a.txt").append('\0');
    const quint32 folderTable = 36, filesAt = folderTable + 8 * quint32(folders);
    const quint32 dataAt = filesAt + quint32(files.size());
    QByteArray cab("MSCF");
    put32(cab, 0);
    put32(cab, dataAt + quint32(data.size()));
    put32(cab, 0);
    put32(cab, filesAt);
    put32(cab, 0);
    cab.append(char(3)).append(char(1));
    put16(cab, quint16(folders));
    put16(cab, 1); // files
    put16(cab, 0); // flags
    put16(cab, 1);
    put16(cab, 0);
    for (int i = 0; i < folders; ++i) {
        put32(cab, dataAt);
        put16(cab, quint16(blocks));
        put16(cab, 0); // stored
    }
    return cab + files + data;
}

QByteArray sharedChain(qint64 size)
{
    // 8 bytes of folder entry and 8 of block header per folder.
    const int n = int(std::min<qint64>((size - 60) / 16, 65535));
    QByteArray chain;
    for (int i = 0; i < n; ++i) {
        put32(chain, 0); // checksum: none
        put16(chain, 0);
        put16(chain, 0);
    }
    return cabinetSharingData(n, n, chain);
}

QByteArray sharedBlock(qint64 size)
{
    constexpr int blockData = 32 * 1024;
    const int n = int(std::clamp<qint64>((size - 60 - 8 - blockData) / 8, 1, 65535));
    QByteArray block;
    put32(block, 0);
    put16(block, blockData);
    put16(block, blockData);
    block.append(QByteArray(blockData, 'x'));
    return cabinetSharingData(n, 1, block);
}

// An archive TCABFile packs itself, stored, of about the same size.
QByteArray honest(qint64 size, const QString &folder)
{
    QByteArray content;
    quint32 x = 1;
    for (qint64 i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        content.append(char(x >> 24));
    }
    const QString source = folder + QStringLiteral("/content.bin");
    QFile f(source);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        return {};
    f.close();
    TCABFile cab;
    cab.CABFile = folder + QStringLiteral("/honest.cab");
    cab.CompressionType = typNone;
    cab.CABFileContents().Add().Name = source;
    if (!cab.Compress())
        return {};
    QFile made(cab.CABFile);
    return made.open(QIODevice::ReadOnly) ? made.readAll() : QByteArray();
}

void timeOne(const char *shape, const QByteArray &bytes, const QString &folder)
{
    const QString path = folder + QStringLiteral("/bench.cab");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(path));
        std::exit(1);
    }
    f.close();
    TCABFile cab;
    cab.CABFile = path;
    auto t0 = SteadyClock::now();
    const bool listed = cab.GetContents();
    const double listMs = msSince(t0);
    const QString listError = cab.LastError().message();
    const QString out = folder + QStringLiteral("/out");
    QDir(out).removeRecursively();
    cab.TargetPath = out;
    t0 = SteadyClock::now();
    const bool extracted = cab.ExtractAll();
    const double extractMs = msSince(t0);
    std::printf("  %-13s %8lld bytes  list %10.1f ms (%s)  extract %10.1f ms (%s)\n", shape,
                static_cast<long long>(bytes.size()), listMs, listed ? "ok" : qUtf8Printable(listError), extractMs,
                extracted ? "ok" : qUtf8Printable(cab.LastError().message()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<qint64> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])) * qint64(1024));
    if (sizes.empty())
        sizes = {64 * 1024, 1024 * 1024};
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    for (const qint64 size : sizes) {
        std::printf("%lld KB\n", static_cast<long long>(size / 1024));
        timeOne("shared chain", sharedChain(size), folder.path());
        timeOne("shared block", sharedBlock(size), folder.path());
        timeOne("honest", honest(size, folder.path()), folder.path());
    }
    return 0;
}
