// Microsoft cabinet (CAB) archives: packs a list of files into one cabinet, lists a cabinet and
// extracts it, through libgcab. No widgets: errors come back as results and error texts.
#pragma once

#include "framework/cab/ecabfileerror.h"
#include "framework/cab/tcabfilecontents.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

enum TCompressionType { typNone, typMSZIP, typLZX };
enum TLZXMemory { lzxLowest, lzxLower, lzxLow, lzxMedium, lzxHigh, lzxHigher, lzxHighest };
enum TProcessMode { pmContents, pmExtractAll, pmExtractFile, pmExtractSelected };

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
