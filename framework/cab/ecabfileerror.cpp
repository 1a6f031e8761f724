/*
 * Turns a cabinet error code into fixed English text and joins it with the file name and the
 * detail kept beside it. Both text() and message() draw on textOf, so a new code needs its wording
 * only there.
 */
#include "framework/cab/ecabfileerror.h"

// The code is a plain int and is not checked; an unlisted one is kept and reads as "Unknown
// error".
ECABFileError::ECABFileError(int code, QString fileName, QString detail)
    : m_code(code), m_fileName(std::move(fileName)), m_detail(std::move(detail))
{
}

QString ECABFileError::textOf(int code)
{
    switch (code) {
    case NoError: return QStringLiteral("No error");
    case OpenFile: return QStringLiteral("Failure opening file to be stored in cabinet");
    case ReadFile: return QStringLiteral("Failure reading file to be stored in cabinet");
    case OutOfMemory: return QStringLiteral("Insufficient memory in FCI");
    case TempFile: return QStringLiteral("Could not create a temporary file");
    case BadCompressionType: return QStringLiteral("Unknown compression type");
    case CreateCabinet: return QStringLiteral("Could not create cabinet file");
    case UserAbort: return QStringLiteral("Client requested abort");
    case CompressFailed: return QStringLiteral("Failure compressing data");
    case FileTooLarge: return QStringLiteral("File too large for a cabinet (2 GiB or more)");
    case ArchiveUnreadable: return QStringLiteral("Not a readable cabinet file");
    case UnsafeName: return QStringLiteral("Archive name leads outside the target folder");
    case TooManyEntries: return QStringLiteral("Too many files in the cabinet");
    case NoSpace: return QStringLiteral("Not enough free space in the target folder");
    case ExtractFailed: return QStringLiteral("Failure extracting file");
    case NotSupported: return QStringLiteral("Self-extracting archives cannot be built on this system");
    default: return QStringLiteral("Unknown error");
    }
}

QString ECABFileError::text() const
{
    return textOf(m_code);
}

// Empty parts are left out with their punctuation. OpenFile with "a.txt" and "denied" gives
// "Failure opening file to be stored in cabinet: a.txt (denied)"; without a file name the detail
// follows the text directly.
QString ECABFileError::message() const
{
    QString s = text();
    if (!m_fileName.isEmpty())
        s += QStringLiteral(": ") + m_fileName;
    if (!m_detail.isEmpty())
        s += QStringLiteral(" (") + m_detail + QLatin1Char(')');
    return s;
}
