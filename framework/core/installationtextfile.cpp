/*
 * Reads a whole file into memory, decodes it and cuts it into lines, telling failure through a
 * status.
 */
#include "framework/core/installationtextfile.h"

#include "framework/helpers/cp1250.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

InstallationTextFile::Status InstallationTextFile::readLines(const QString &path, QStringList *lines)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return Status::Missing;
    QFile file(path);
    // A directory passes the existence test above, so it ends here as Unreadable, not Missing.
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return Status::Unreadable;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Status::Unreadable;
    if (lines)
        *lines = decodeLines(bytes);
    return Status::Ok;
}

QStringList InstallationTextFile::decodeLines(QByteArrayView bytes)
{
    const QString text = Cp1250::decodeText(bytes);
    // CR LF comes first so that it counts as one break: "a\r\nb\n" gives a, b and an empty piece,
    // dropped below.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
