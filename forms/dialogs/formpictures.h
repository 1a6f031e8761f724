// The pictures of the message and prompt forms, drawn once from the style's icons or by hand.
#pragma once

#include <QList>
#include <QPixmap>

namespace qbn {

class FormPictures
{
public:
    // The yes/no box's own picture and the note, information and stop pictures (48 x 48).
    static QPixmap question();
    static QPixmap note();
    static QPixmap information();
    static QPixmap stop();
    // The small key of the password forms (32 x 32).
    static QPixmap key();
    // The bar-code prompt's picture (64 x 40).
    static QPixmap barCode();
    // The information box's image list: ten 16 x 16 pictures, idx:0 to idx:9.
    static QList<QPixmap> infoBoxImages();
};

} // namespace qbn
