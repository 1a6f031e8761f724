// The error a cabinet operation leaves behind: a code with its text, and the file it concerns.
#pragma once

#include <QString>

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
