/*
 * Decides which picture files may become a user's photo and turns stored data back into a picture.
 * fromFile() checks, decodes, converts if needed and measures the result, and the first step that
 * fails ends it with a message. image() answers a failure with a null image instead, so a bad
 * stored photo raises no message.
 */
#include "forms/users/userphoto.h"

#include "forms/users/userstore.h"
#include "framework/helpers/picturecheck.h"

#include <QBuffer>

using namespace Qt::StringLiterals;

namespace qbn::UserPhoto {

const QString largerThanRecommendedText =
    u"Rozmiar zdjęcia jest większy od zalecanego<br>Zalecany rozmiar w pikselach: <b>150x185</b>"_s;
const QString tooManyBytesText = u"Rozmiar zdjęcia przekracza 500kB ! "_s;

namespace {

// A bitmap this large cannot become a photo below the limit anyway; it is not even read.
constexpr qint64 fileReadLimit = 64 * 1000 * 1000;

// The message must not be empty, as ok() judges by it alone.
Loaded refused(const QString &message, quint8 kind)
{
    Loaded r;
    r.message = message;
    r.kind = kind;
    return r;
}

// Ok shares the text for damage: it is reached when the check passed but decoding gave no picture.
QString refusalText(const PictureCheck::Result &check)
{
    switch (check.verdict) {
    case PictureCheck::Verdict::Empty:
        return u"Plik zdjęcia jest pusty lub nie można go odczytać."_s;
    case PictureCheck::Verdict::TooManyBytes:
        return tooManyBytesText;
    case PictureCheck::Verdict::WrongFormat:
        return u"Plik nie jest zdjęciem JPG ani BMP."_s;
    case PictureCheck::Verdict::TooLarge:
        return PictureCheck::tooLargeText(check.size);
    case PictureCheck::Verdict::Damaged:
    case PictureCheck::Verdict::Ok:
        break;
    }
    return u"Plik zdjęcia jest uszkodzony."_s;
}

} // namespace

Loaded fromFile(const QString &path)
{
    QByteArray data;
    PictureCheck::Result check =
        PictureCheck::checkFile(path, PictureCheck::Jpeg | PictureCheck::Bmp, fileReadLimit, &data);
    if (!check.ok())
        return refused(refusalText(check), check.verdict == PictureCheck::Verdict::TooManyBytes ? 4 : 3);
    const QImage picture = PictureCheck::decode(data, &check);
    if (picture.isNull())
        return refused(refusalText(check), 3);
    Loaded r;
    r.image = picture;
    if (check.format == PictureCheck::Jpeg) {
        r.jpeg = data;
    } else {
        QBuffer out(&r.jpeg);
        out.open(QIODevice::WriteOnly);
        if (!picture.save(&out, "JPG"))
            return refused(u"Nie można zamienić zdjęcia na JPG."_s, 3);
    }
    // The limit applies to the JPEG data, so a bitmap file of 2,000,000 bytes passes if its
    // converted form stays below it.
    if (r.jpeg.size() >= UserStore::photoByteLimit)
        return refused(tooManyBytesText, 4);
    return r;
}

// PNG is accepted here although fromFile() refuses it, so stored data of that type is still shown.
QImage image(const QByteArray &data)
{
    if (data.isEmpty())
        return QImage();
    PictureCheck::Result check = PictureCheck::check(data, PictureCheck::Jpeg | PictureCheck::Bmp | PictureCheck::Png);
    return check.ok() ? PictureCheck::decode(data, &check) : QImage();
}

// One side is enough: in a panel 157 wide a picture of 152 fits, while 153 counts as larger
// whatever its height.
bool largerThanRecommended(QSize panel, QSize picture)
{
    return panel.width() < picture.width() + 5 || panel.height() < picture.height() + 5;
}

} // namespace qbn::UserPhoto
