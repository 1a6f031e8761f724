// The user's photo: what a picture file may be before it is kept, and what stored data shows.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace qbn::UserPhoto {

// The panel's warning (kind 2) for a picture that does not fit it with 5 pixels to spare.
extern const QString largerThanRecommendedText;
// The refusal (kind 4) of JPEG data of 500,000 bytes or more.
extern const QString tooManyBytesText;

struct Loaded
{
    QByteArray jpeg;
    QImage image;
    // Why the file was refused (nothing is kept then), and the message kind.
    QString message;
    quint8 kind = 0;

    bool ok() const { return message.isEmpty(); }
};

// A JPEG file is kept byte for byte, a bitmap is converted to JPEG; the type is told by the
// content, never the name. Refused: a file of another type, a picture above 16,384 pixels a side
// (by its header, before decoding), a damaged or truncated one, JPEG data of 500,000 bytes or more.
Loaded fromFile(const QString &path);

// The picture of stored data; a null image for none, or data that fails the same checks.
QImage image(const QByteArray &data);

bool largerThanRecommended(QSize panel, QSize picture);

} // namespace qbn::UserPhoto
