// Pictures made in the tests: good ones whose pixels tell where they came from, and the bad kinds
// a load must refuse (cut short, lying headers, foreign formats). Also the rows of FOTOGRAFIE.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>

namespace phototest {

// Smooth colours that change along both axes, so a cut-out from the wrong place differs.
inline QImage gradientPicture(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 255) / std::max(1, size.width() - 1), (y * 255) / std::max(1, size.height() - 1),
                           ((x + y) / 8) % 256);
    }
    return img;
}

inline QByteArray encoded(const QImage &img, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buffer, format, quality)) << format;
    return bytes;
}

// What Qt itself writes for img at quality 90: the reference a stored photo must equal.
inline QByteArray qtJpeg90(const QImage &img)
{
    return encoded(img.convertToFormat(QImage::Format_RGB32), "JPEG", 90);
}

// Offset of the first marker `code` (FF code) in a JPEG; -1 when there is none.
inline qsizetype markerAt(const QByteArray &jpeg, unsigned char code)
{
    for (qsizetype i = 2; i + 1 < jpeg.size(); ++i)
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && static_cast<unsigned char>(jpeg[i + 1]) == code)
            return i;
    return -1;
}

// The JPEG with its frame header claiming width x height.
inline QByteArray withClaimedSize(QByteArray jpeg, int width, int height)
{
    const qsizetype sof = markerAt(jpeg, 0xC0);
    EXPECT_GT(sof, 0);
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xFF);
    return jpeg;
}

// The JPEG grown to exactly `total` bytes by comment segments after its start marker; it
// decodes to the same picture.
inline QByteArray paddedJpeg(const QByteArray &jpeg, qint64 total)
{
    qint64 remaining = total - jpeg.size();
    EXPECT_GE(remaining, 4);
    QByteArray padding;
    while (remaining > 0) {
        qint64 take = std::min<qint64>(remaining, 65537);
        if (remaining - take > 0 && remaining - take < 4)
            take -= 4;
        const int length = int(take) - 2;
        padding += char(0xFF);
        padding += char(0xFE);
        padding += char(length >> 8);
        padding += char(length & 0xFF);
        padding += QByteArray(length - 2, 'x');
        remaining -= take;
    }
    return jpeg.left(2) + padding + jpeg.mid(2);
}

// A BMP whose header claims width x height and holds no rows.
inline QByteArray bmpHeaderOnly(int width, int height)
{
    QByteArray b(54, '\0');
    auto put32 = [&b](int at, quint32 v) {
        for (int k = 0; k < 4; ++k)
            b[at + k] = char((v >> (8 * k)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    b[26] = 1;
    b[28] = 24;
    return b;
}

inline QByteArray randomBytes(int n)
{
    QByteArray b(n, '\0');
    QRandomGenerator gen(7);
    for (char &c : b)
        c = char(gen.bounded(256));
    b[0] = 0x12; // never a format's signature by chance
    return b;
}

struct PhotoRow
{
    int id = 0;
    QByteArray foto;
    QString orgfilename;
    int rozmiar = 0;
    QVariant idp;
    QVariant id1;
};

inline QList<PhotoRow> photoRows(const QSqlDatabase &db)
{
    QList<PhotoRow> rows;
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("select id, foto, orgfilename, rozmiar, idp, id1 from fotografie order by id")))
        << q.lastError().text().toStdString();
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toByteArray(), q.value(2).toString(), q.value(3).toInt(),
                     q.value(4), q.value(5)});
    return rows;
}

inline int insertPhoto(const QSqlDatabase &db, const QByteArray &foto, const QString &name)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.prepare(QStringLiteral("insert into fotografie (foto, orgfilename, rozmiar) values (?, ?, ?) returning id")));
    q.addBindValue(foto);
    q.addBindValue(name);
    q.addBindValue(int(foto.size()));
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace phototest
