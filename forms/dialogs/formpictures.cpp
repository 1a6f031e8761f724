/*
 * Makes the pixmaps for the message and prompt forms. The message icons and the image list come
 * from the application's QStyle through one helper and so follow its look, while the key and the
 * bar code are painted by hand. Nothing is kept here between calls.
 */
#include "forms/dialogs/formpictures.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace qbn {

namespace {
// Needs a running QApplication. The pixmap can come back smaller than size when the icon has no
// picture that large.
QPixmap standard(QStyle::StandardPixmap which, int size)
{
    return QApplication::style()->standardIcon(which).pixmap(size, size);
}
} // namespace

QPixmap FormPictures::question()
{
    return standard(QStyle::SP_MessageBoxQuestion, 48);
}

QPixmap FormPictures::note()
{
    return standard(QStyle::SP_MessageBoxWarning, 48);
}

QPixmap FormPictures::information()
{
    return standard(QStyle::SP_MessageBoxInformation, 48);
}

QPixmap FormPictures::stop()
{
    return standard(QStyle::SP_MessageBoxCritical, 48);
}

QPixmap FormPictures::key()
{
    QPixmap picture(32, 32);
    // A new QPixmap has undefined content, so it must be filled before anything is drawn on it.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x60, 0x00), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3, 3, 12, 12));
    p.drawLine(QPointF(13, 13), QPointF(28, 28));
    p.drawLine(QPointF(22, 22), QPointF(26, 18));
    p.drawLine(QPointF(25, 25), QPointF(29, 21));
    return picture;
}

QPixmap FormPictures::barCode()
{
    QPixmap picture(64, 40);
    picture.fill(Qt::white);
    QPainter p(&picture);
    // A fixed pattern of bar widths, so the picture reads as a bar code.
    static constexpr int widths[] = {2, 1, 1, 3, 1, 2, 2, 1, 3, 1, 1, 2, 1, 3, 2, 1, 1, 2, 3, 1};
    int x = 4;
    bool bar = true;
    for (int w : widths) {
        if (bar)
            p.fillRect(x, 4, w, 32, Qt::black);
        // Bars and gaps alternate, with one extra pixel after each width. The first bar starts at
        // 4 and is 2 wide, the gap takes 1, so the second bar starts at 9. The last bar covers 52
        // to 54, inside the 64 pixels.
        x += w + 1;
        bar = !bar;
    }
    return picture;
}

QList<QPixmap> FormPictures::infoBoxImages()
{
    // The position in this array is the picture's idx number, so idx:2 is the critical icon;
    // reordering would change the pictures callers get.
    static constexpr QStyle::StandardPixmap icons[] = {
        QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
        QStyle::SP_MessageBoxQuestion,    QStyle::SP_DialogApplyButton,  QStyle::SP_DialogCancelButton,
        QStyle::SP_DialogSaveButton,      QStyle::SP_ComputerIcon,       QStyle::SP_DriveHDIcon,
        QStyle::SP_BrowserReload,
    };
    QList<QPixmap> images;
    for (QStyle::StandardPixmap icon : icons)
        images << standard(icon, 16);
    return images;
}

} // namespace qbn
