/*
 * Passes JPEG bytes between callers and the photo store on the configured connection, with a
 * picture check in both directions. InsUpdFromFile and InsUpdFromMS check size and header, then
 * meet in store, which decodes the data before inserting or updating. IMGView, BigView and their
 * OLD variants differ in the read function they hand to show or view. Those two call it only after
 * databaseOn, so no connection is looked up while the photo database is off. Storing tells the
 * user about a refusal; showing an unsound photo fails without a message.
 */
#include "framework/views/tzr_fotoid.h"

#include "framework/core/txzerdanplus.h"
#include "framework/core/tzr_dialog.h"
#include "framework/core/tzrconfig.h"
#include "framework/core/formslibrarybinding.h"
#include "framework/helpers/picturecheck.h"
#include "framework/helpers/tmygraph.h"
#include "framework/sql/photostore.h"
#include "framework/views/tzr_foto_img_viev.h"
#include "framework/widgets/modalrunner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSqlDatabase>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The hourglass while the viewer reads its photo; the default cursor back on every way out.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    // Qt keeps override cursors on a stack, so a copy would restore a second time and remove a
    // cursor set elsewhere.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
    // May be called early; m_on then turns the destructor's call into a no-op.
    void restore()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on = true;
};

} // namespace

TZR_FOTOID::TZR_FOTOID(TZRConfig &cfg, std::function<TZR_Dialog &()> dialog)
    : m_cfg(cfg), m_dialog(std::move(dialog))
{
}

TZR_FOTOID &TZR_FOTOID::instance()
{
    static TZR_FOTOID *const photos =
        new TZR_FOTOID(TXZerdanPlus::instance().CFG, []() -> TZR_Dialog & { return TXZerdanPlus::instance().D(); });
    return *photos;
}

QString TZR_FOTOID::notJpegText()
{
    return u"Plik nie jest zdjęciem w formacie jpg !"_s;
}

QString TZR_FOTOID::tooBigText(qint32 megabytes)
{
    return u"Rozmiar zdjęcia przekracza "_s + QString::number(megabytes) + u"Mb ! "_s;
}

// Read from the configuration on each call, so a changed setting counts from the next operation.
bool TZR_FOTOID::databaseOn() const
{
    return m_cfg.DB.Use_DataBase_Foto;
}

QString TZR_FOTOID::connectionName() const
{
    return m_cfg.DB.FOTODataBase;
}

// Not const, because it may write maxsize: 0 or -1 becomes 3, while 5 stays 5.
qint32 TZR_FOTOID::limitMegabytes()
{
    if (maxsize <= 0)
        maxsize = 3;
    return maxsize;
}

qint32 TZR_FOTOID::LoadPicture(qint32 id)
{
    if (!databaseOn())
        return 0;
    TDLL_CallTexts texts;
    const qint32 stored = m_library.fotoIdLi(texts.database(connectionName()), id, maxsize, u"");
    // A negative result counts as nothing stored: 17 gives 17, -1 gives 0.
    return stored > 0 ? stored : 0;
}

qint32 TZR_FOTOID::InsUpdFromFile(const QString &fn, qint32 id)
{
    if (!databaseOn())
        return 0;
    const qint32 megabytes = limitMegabytes();
    // Filled by the check itself, so the bytes stored are the ones that were checked and the file
    // is not read again.
    QByteArray data;
    // The file's size and header are checked before the file is read whole or decoded.
    const PictureCheck::Result checked =
        PictureCheck::checkFile(fn, PictureCheck::Jpeg, PictureCheck::byteLimit(megabytes), &data);
    if (!checked.ok()) {
        refuse(checked, megabytes);
        return 0;
    }
    return store(data, id, fn);
}

// filen is only passed on to be stored with the photo; no file is opened here.
qint32 TZR_FOTOID::InsUpdFromMS(const QByteArray &ms, qint32 id, const QString &filen)
{
    if (!databaseOn())
        return 0;
    const qint32 megabytes = limitMegabytes();
    const PictureCheck::Result checked =
        PictureCheck::check(ms, PictureCheck::Jpeg, PictureCheck::byteLimit(megabytes));
    if (!checked.ok()) {
        refuse(checked, megabytes);
        return 0;
    }
    return store(ms, id, filen);
}

// megabytes matters only for TooManyBytes, where it is the limit quoted; TooLarge quotes the
// picture's measured size. Every other verdict is reported as not being a JPEG.
void TZR_FOTOID::refuse(const PictureCheck::Result &checked, qint32 megabytes)
{
    switch (checked.verdict) {
    case PictureCheck::Verdict::TooManyBytes:
        m_dialog().OK_Info(tooBigText(megabytes));
        break;
    case PictureCheck::Verdict::TooLarge:
        m_dialog().OK_Stop(PictureCheck::tooLargeText(checked.size));
        break;
    default:
        m_dialog().OK_Stop(notJpegText());
        break;
    }
}

qint32 TZR_FOTOID::store(const QByteArray &data, qint32 id, const QString &filen)
{
    // The header looked sound; the decoder still has to agree before the bytes are kept.
    PictureCheck::Result decoded;
    // Only success counts here: the decoded image is dropped and the original bytes are stored, so
    // nothing is lost to a re-encode.
    if (PictureCheck::decode(data, &decoded).isNull()) {
        refuse(decoded, limitMegabytes());
        return 0;
    }
    // The false tells Qt not to open the connection during this lookup.
    PhotoStore photos(QSqlDatabase::database(connectionName(), false));
    // Only 0 means a new photo; any other id, even a negative one, goes to update.
    const PhotoStore::Outcome out = id != 0 ? photos.update(id, data, filen) : photos.insert(data, filen);
    if (!out.ok()) {
        // Escaped so that a "<" in the error text is not taken for markup.
        m_dialog().OK_Stop(out.error.toHtmlEscaped());
        return 0;
    }
    return out.id;
}

// maxsize is not consulted, so lowering it does not by itself hide photos stored earlier. picture
// must not be null; it stays untouched when the check fails.
QByteArray TZR_FOTOID::soundPhoto(const QByteArray &stored, QImage *picture) const
{
    if (stored.isEmpty() || !PictureCheck::check(stored, PictureCheck::Jpeg).ok())
        return {};
    *picture = PictureCheck::decode(stored);
    return picture->isNull() ? QByteArray() : stored;
}

// A null img returns before anything is read and leaves time_load as it was. With the database off
// stored stays empty, so the image is cleared just as for a missing photo.
qint32 TZR_FOTOID::show(QLabel *img, bool vida, const std::function<QByteArray()> &read)
{
    if (!img)
        return 0;
    QByteArray stored;
    QElapsedTimer clock;
    clock.start();
    if (databaseOn())
        stored = read();
    if (stored.isEmpty()) {
        img->clear();
        time_load = -1;
        return 0;
    }
    // Taken before decoding, so it covers the read alone. An unsound photo keeps this time, since
    // something was found.
    time_load = qint32(clock.elapsed());
    QImage picture;
    if (soundPhoto(stored, &picture).isEmpty()) {
        img->clear();
        return 0;
    }
    if (vida) {
        // Made for the label's size at this moment, so the label should have its final size before
        // the call; a later resize does not redraw the thumbnail.
        QImage thumbnail(img->size(), QImage::Format_RGB32);
        TmyGraph::miniaturka(picture, thumbnail, StoredColor::clMaroon);
        img->setPixmap(QPixmap::fromImage(thumbnail));
    } else {
        img->setPixmap(QPixmap::fromImage(picture));
    }
    // The size of the stored bytes, with vida too: a 250000-byte photo gives 250000 however small
    // its thumbnail.
    return qint32(stored.size());
}

qint32 TZR_FOTOID::IMGView(QLabel *img, bool vida, qint32 id)
{
    // The lambda refers to this call's arguments, which holds because show runs it before
    // returning and does not keep it.
    return show(img, vida, [&] { return PhotoStore(QSqlDatabase::database(connectionName(), false)).read(id); });
}

qint32 TZR_FOTOID::IMGViewOLD(QLabel *img, bool vida, qint32 idm, qint32 id1)
{
    return show(img, vida, [&] {
        return PhotoStore(QSqlDatabase::database(connectionName(), false)).readForOwner(idm, id1);
    });
}

void TZR_FOTOID::view(const std::function<QByteArray()> &read, const QString &nazwa, bool bar)
{
    if (!databaseOn())
        return;
    // Set before the read, the slow part; the early return below restores the cursor through the
    // destructor.
    WaitCursor wait;
    auto viewer = std::make_unique<TZR_FOTO_IMG_Viev>(m_dialog());
    QImage picture;
    const QByteArray stored = soundPhoto(read(), &picture);
    if (stored.isEmpty())
        return;
    viewer->setPhoto(picture, stored);
    viewer->setWindowTitle(nazwa);
    viewer->setBarVisible(bar);
    // runModal comes back only once the viewer is closed, so without this the hourglass would stay
    // over it the whole time.
    wait.restore();
    fw::runModal(*viewer);
}

void TZR_FOTOID::BigView(qint32 id, const QString &nazwa, bool bar)
{
    view([&] { return PhotoStore(QSqlDatabase::database(connectionName(), false)).read(id); }, nazwa, bar);
}

void TZR_FOTOID::BigViewOLD(qint32 idm, qint32 id1, const QString &nazwa, bool bar)
{
    view([&] { return PhotoStore(QSqlDatabase::database(connectionName(), false)).readForOwner(idm, id1); }, nazwa,
         bar);
}

void TZR_FOTOID::FotoCursor(QWidget *im, qint32 id, const QString &caption)
{
    if (!im)
        return;
    // unsetCursor lets the widget take its parent's cursor again, so a control reused for an empty
    // record loses the hand.
    if (id != 0)
        im->setCursor(Qt::PointingHandCursor);
    else
        im->unsetCursor();
    im->setProperty("Tag", id);
    im->setToolTip(caption);
}
