// JPEG photos in the framework's optional photo database: stored from a file or from memory,
// loaded and cut out through the forms library's dialog, shown whole or as a thumbnail in an image
// control, or full size in the viewer. With the photo database off every operation gives 0 and
// touches no connection.
#pragma once

#include "forms/shell/qbnforms.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class QImage;
class QLabel;
class QWidget;
class TZRConfig;
class TZR_Dialog;
namespace PictureCheck {
struct Result;
}

class TZR_FOTOID
{
public:
    // The forms library's dialog this object opens; the real export unless a test replaces it.
    struct Library
    {
        std::function<std::int32_t(TDLL_DBHandle, std::int32_t, std::int32_t, TDLL_WideText)> fotoIdLi = ZDLLFOTOID_LI;
    };

    // cfg and the dialog facade must outlive this object.
    TZR_FOTOID(TZRConfig &cfg, std::function<TZR_Dialog &()> dialog);

    // The root's photos (its member FOTOId): made on first use (after the application object),
    // never freed.
    static TZR_FOTOID &instance();

    void setLibrary(Library library) { m_library = std::move(library); }

    // The largest photo in megabytes of 1,000,000 bytes; 0 or below is taken as 3 and stored back.
    qint32 maxsize = 0;
    // Milliseconds the last IMGView took to read its photo; -1 when it found none.
    qint32 time_load = 0;

    // The forms library's load-and-cut dialog over the photo database for photo id (0: a new
    // photo); the stored photo's id, 0 after cancel.
    qint32 LoadPicture(qint32 id);
    // Stores the file's own bytes as photo id (0: a new photo) once they pass the picture check;
    // the photo's id, 0 on failure (the user is told why).
    qint32 InsUpdFromFile(const QString &fn, qint32 id);
    // As InsUpdFromFile for JPEG data from memory; filen: the file it came from (kept without its
    // folder).
    qint32 InsUpdFromMS(const QByteArray &ms, qint32 id, const QString &filen);

    // Shows photo id in img (whole, or with vida a thumbnail on maroon filling the control); the
    // photo's size in bytes. A missing photo, or stored bytes that are no sound JPEG, clear the
    // image and give 0.
    qint32 IMGView(QLabel *img, bool vida, qint32 id);
    qint32 IMGViewOLD(QLabel *img, bool vida, qint32 idm, qint32 id1);

    // The viewer (through the modal runner) with photo id, captioned nazwa, with its bar when bar
    // is set; nothing shows for a missing or unsound photo.
    void BigView(qint32 id, const QString &nazwa, bool bar);
    void BigViewOLD(qint32 idm, qint32 id1, const QString &nazwa, bool bar);

    // Marks im as showing photo id: a hand cursor for a photo, the default one for 0; its "Tag"
    // property the id, its hint the caption.
    static void FotoCursor(QWidget *im, qint32 id, const QString &caption);

    static QString notJpegText();
    static QString tooBigText(qint32 megabytes);

private:
    bool databaseOn() const;
    QString connectionName() const;
    // maxsize, with 0 or below turned into 3 and kept.
    qint32 limitMegabytes();
    // The stored bytes when they make a sound JPEG (decoded into *picture); empty otherwise.
    QByteArray soundPhoto(const QByteArray &stored, QImage *picture) const;
    // Tells the user why a picture was refused.
    void refuse(const PictureCheck::Result &checked, qint32 megabytes);
    // Decodes data that passed the check and stores it; the messages go to the user.
    qint32 store(const QByteArray &data, qint32 id, const QString &filen);
    qint32 show(QLabel *img, bool vida, const std::function<QByteArray()> &read);
    void view(const std::function<QByteArray()> &read, const QString &nazwa, bool bar);

    TZRConfig &m_cfg;
    std::function<TZR_Dialog &()> m_dialog;
    Library m_library;
};
