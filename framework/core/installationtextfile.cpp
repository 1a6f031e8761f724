#include "framework/core/installationtextfile.h"

#include "framework/helpers/cp1250.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

InstallationTextFile::Status InstallationTextFile::readLines(const QString &path, QStringList *lines)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return Status::Missing;
    QFile file(path);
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
    static const QByteArrayView utf8Bom("\xEF\xBB\xBF");
    QString text;
    if (bytes.startsWith(utf8Bom)) {
        text = QString::fromUtf8(bytes.sliced(utf8Bom.size()));
    } else {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError())
            text = Cp1250::decode(bytes);
    }
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
