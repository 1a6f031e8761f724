#include "forms/users/userphoto.h"

#include "forms/users/userstore.h"
#include <QFile>
#include <QImageReader>

#include <QBuffer>

using namespace Qt::StringLiterals;

namespace qbn::UserPhoto {

const QString largerThanRecommendedText =
    u"Rozmiar zdjęcia jest większy od zalecanego<br>Zalecany rozmiar w pikselach: <b>150x185</b>"_s;
const QString tooManyBytesText = u"Rozmiar zdjęcia przekracza 500kB ! "_s;

namespace {

// Stand-in until the shared picture check lands: format by content, header size, decode.
namespace PictureCheck {
enum Format : unsigned { Jpeg = 1, Bmp = 2, Png = 4 };
enum class Verdict { Ok, Empty, TooManyBytes, WrongFormat, TooLarge, Damaged };
struct Result { Verdict verdict = Verdict::Empty; Format format{}; QSize size; qint64 bytes = 0; bool ok() const { return verdict == Verdict::Ok; } };
Result check(const QByteArray &data, unsigned allowed, qint64 limit = -1)
{
    Result r;
    r.bytes = data.size();
    if (data.isEmpty()) return r;
    if (limit >= 0 && data.size() >= limit) { r.verdict = Verdict::TooManyBytes; return r; }
    if (data.startsWith("\xFF\xD8\xFF")) r.format = Jpeg;
    else if (data.startsWith("BM")) r.format = Bmp;
    else if (data.startsWith("\x89PNG")) r.format = Png;
    if (!(r.format & allowed)) { r.verdict = Verdict::WrongFormat; return r; }
    QBuffer b; b.setData(data); b.open(QIODevice::ReadOnly);
    QImageReader reader(&b);
    r.size = reader.size();
    if (r.size.width() > 16384 || r.size.height() > 16384) { r.verdict = Verdict::TooLarge; return r; }
    if (r.format == Jpeg && !data.endsWith("\xFF\xD9")) { r.verdict = Verdict::Damaged; return r; }
    r.verdict = Verdict::Ok;
    return r;
}
Result checkFile(const QString &path, unsigned allowed, qint64 limit, QByteArray *data)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return Result{};
    if (limit >= 0 && f.size() >= limit) { Result r; r.verdict = Verdict::TooManyBytes; return r; }
    *data = f.readAll();
    return check(*data, allowed, limit);
}
QImage decode(const QByteArray &data, Result *result)
{
    QImage i = QImage::fromData(data);
    if (i.isNull() && result) result->verdict = Verdict::Damaged;
    return i;
}
QString tooLargeText(QSize s) { return u"Obraz jest za duży: "_s + QString::number(s.width()) + u" x "_s + QString::number(s.height()); }
} // namespace PictureCheck

} // namespace

namespace {

// A bitmap this large cannot become a photo below the limit anyway; it is not even read.
constexpr qint64 fileReadLimit = 64 * 1000 * 1000;

Loaded refused(const QString &message, quint8 kind)
{
    Loaded r;
    r.message = message;
    r.kind = kind;
    return r;
}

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
    if (r.jpeg.size() >= UserStore::photoByteLimit)
        return refused(tooManyBytesText, 4);
    return r;
}

QImage image(const QByteArray &data)
{
    if (data.isEmpty())
        return QImage();
    PictureCheck::Result check = PictureCheck::check(data, PictureCheck::Jpeg | PictureCheck::Bmp | PictureCheck::Png);
    return check.ok() ? PictureCheck::decode(data, &check) : QImage();
}

bool largerThanRecommended(QSize panel, QSize picture)
{
    return panel.width() < picture.width() + 5 || panel.height() < picture.height() + 5;
}

} // namespace qbn::UserPhoto
