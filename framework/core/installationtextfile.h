// Reading the 8-bit text files an installation ships (quick help, text views): UTF-8 when the
// bytes are valid UTF-8, otherwise the Windows code page 1250 they were written in.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

class InstallationTextFile
{
public:
    enum class Status { Ok, Missing, Unreadable };

    // Fills lines only when the file was read.
    static Status readLines(const QString &path, QStringList *lines);
    // Lines split at LF, CR LF or CR; a UTF-8 byte-order mark is dropped; a last line left empty
    // by a final line break is not a line.
    static QStringList decodeLines(QByteArrayView bytes);
};
