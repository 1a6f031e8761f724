/*
 * Encodes a picture to JPEG bytes in memory and tests their number against the caller's size
 * limit, with one shared default so that the test and the message name the same limit.
 */
#include "forms/photos/photojpeg.h"

#include "framework/helpers/picturecheck.h"

#include <QBuffer>
#include <QImageWriter>

using namespace Qt::StringLiterals;

namespace qbn::PhotoJpeg {

QByteArray encode(const QImage &image)
{
    if (image.isNull())
        return {};
    // Three colour components whatever came in (a grey or indexed picture included).
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(Quality);
    writer.setProgressiveScanWrite(false);
    writer.setOptimizedWrite(false);
    // Bytes already written are dropped on failure, so an empty result is the one failure sign
    // callers test.
    if (!writer.write(rgb))
        return {};
    return bytes;
}

// Applying it twice is harmless: 0 becomes 3, and 3 stays 3.
int effectiveMegabytes(int msize)
{
    return msize > 0 ? msize : 3;
}

bool fits(qint64 bytes, int msize)
{
    return bytes < PictureCheck::byteLimit(effectiveMegabytes(msize));
}

QString tooLargeText(int msize)
{
    return u"Rozmiar zdjęcia przekracza "_s + QString::number(effectiveMegabytes(msize)) + u"Mb ! "_s;
}

} // namespace qbn::PhotoJpeg
