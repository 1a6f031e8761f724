// Microsoft cabinet (CAB) archives: packs a list of files into one cabinet, lists a cabinet and
// extracts it, through libgcab. No widgets: errors come back as results and error texts.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class TCABFile;

// The error of the last failed operation: a code with its text, and the file it concerns.
class ECABFileError
{
public:
    // Codes 0..8 are the cabinet compressor's own; the ones below are ours.
    enum Code {
        NoError = 0,
        OpenFile = 1,
        ReadFile = 2,
        OutOfMemory = 3,
        TempFile = 4,
        BadCompressionType = 5,
        CreateCabinet = 6,
        UserAbort = 7,
        CompressFailed = 8,
        FileTooLarge = 100,
        ArchiveUnreadable = 101,
        UnsafeName = 102,
        TooManyEntries = 103,
        NoSpace = 104,
        ExtractFailed = 105,
        NotSupported = 106,
    };

    ECABFileError() = default;
    ECABFileError(int code, QString fileName = {}, QString detail = {});

    int code() const { return m_code; }
    // The text of the code alone.
    QString text() const;
    // The text, the file it concerns and what the library or the system said.
    QString message() const;
    QString fileName() const { return m_fileName; }

    static QString textOf(int code);

private:
    int m_code = NoError;
    QString m_fileName;
    QString m_detail;
};

enum TCompressionType { typNone, typMSZIP, typLZX };
enum TLZXMemory { lzxLowest, lzxLower, lzxLow, lzxMedium, lzxHigh, lzxHigher, lzxHighest };
enum TProcessMode { pmContents, pmExtractAll, pmExtractFile, pmExtractSelected };

class TCABFileEntry
{
public:
    // Full path of a file to pack, or the name inside the archive.
    QString Name;
    // Folder inside the archive ("\" separated) for a file to pack.
    QString RelPath;
    qint64 Size = 0;
    // Local time, whole seconds.
    QDateTime Date;
    bool DateCorrect = true;
    bool Selected = false;
};

class TCABFileContents
{
public:
    explicit TCABFileContents(TCABFile *owner) : m_owner(owner) {}

    TCABFile *owner() const { return m_owner; }
    int Count() const { return int(m_items.size()); }
    TCABFileEntry &operator[](int i) { return m_items.at(std::size_t(i)); }
    const TCABFileEntry &operator[](int i) const { return m_items.at(std::size_t(i)); }
    std::vector<TCABFileEntry> &items() { return m_items; }
    const std::vector<TCABFileEntry> &items() const { return m_items; }

    void Clear() { m_items.clear(); }
    // Both append; the reference lives until the list changes.
    TCABFileEntry &Add();
    TCABFileEntry &Insert(int index);

    void AddFolder(const QString &fileSpec) { AddRelFolder(fileSpec, QString()); }
    // Every file (not folder) matching fileSpec ("folder/mask"), stored under relativePath.
    void AddRelFolder(const QString &fileSpec, const QString &relativePath);
    // Every file matching fileSpec under relativePath; with subDirectory, matching subfolders
    // too, each stored under relativePath + "\" + its name.
    void AddFiles(const QString &fileSpec, const QString &relativePath, bool subDirectory);

    bool IsInList(const QString &name) const;
    bool IsSelected(const QString &name) const;
    void SelectAll();
    void SelectNone();

private:
    TCABFile *m_owner;
    std::vector<TCABFileEntry> m_items;
};

class TCABFile
{
public:
    using TCompressProgress = std::function<void(TCABFile *sender, qint64 pos, qint64 tot)>;
    using TDeCompressProgress =
        std::function<void(TCABFile *sender, const QString &fileName, qint64 pos, qint64 tot)>;
    using TOverWriteFile = std::function<void(TCABFile *sender, const QString &fileName, bool &allow)>;

    // The largest file a cabinet takes: its sizes and offsets are read as signed 32-bit numbers
    // by common readers, so a file of 2 GiB or more is refused.
    static constexpr qint64 MaxFileSize = qint64(0x7FFFFFFF);
    // The entry count of a cabinet is a 16-bit field.
    static constexpr int MaxEntries = 65535;

    TCABFile();

    TCABFileContents &CABFileContents() { return m_contents; }
    const TCABFileContents &CABFileContents() const { return m_contents; }

    QString CABFile;
    QString TargetPath;
    TCompressionType CompressionType = typMSZIP;
    TLZXMemory LZXMemory = lzxHighest;
    TCompressProgress OnCompressProgress;
    TDeCompressProgress OnDecompressProgress;
    TOverWriteFile OnOverWriteFile;

    QString Version() const { return QStringLiteral("1.5.4.0"); }
    void setVersion(const QString &) {}

    double CompressionRatio() const;
    qint64 CompressedSize() const { return m_totSizeCompress; }
    qint64 OriginalSize() const { return m_totSizeFiles; }

    bool Compress();
    bool GetContents();
    bool ExtractAll();
    bool ExtractFile(const QString &name);
    bool ExtractSelected();
    bool ConvertToSFX();
    bool MakeSFX();

    // Why the last operation failed; code NoError after a success.
    const ECABFileError &LastError() const { return m_error; }

    // The name a contents entry gets inside the archive: relPath + "\" + the file part of name.
    static QString storedName(const QString &relPath, const QString &name);
    // The parts of an archive name split at "\" and "/"; empty when the name may not be
    // extracted (empty, absolute, a drive prefix, an empty, "." or ".." part).
    static QStringList safeNameParts(const QString &archiveName);

private:
    bool fail(int code, const QString &fileName = {}, const QString &detail = {});
    bool read(TProcessMode mode);

    TCABFileContents m_contents{this};
    QString m_extractFile;
    qint64 m_totSizeFiles = 0;
    qint64 m_totSizeCompress = 0;
    qint64 m_totSizeProgress = 0;
    TProcessMode m_processMode = pmContents;
    ECABFileError m_error;
};
