// The form a cut-out photo is stored in: JPEG at quality 90, baseline, 24-bit colour, and the
// largest size the caller allows.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace qbn::PhotoJpeg {

inline constexpr int Quality = 90;

// The JPEG bytes of image; empty for a null image. Qt's writer would take 75 unless told.
QByteArray encode(const QImage &image);

// The caller's limit in megabytes of 1,000,000 bytes; 0 or below means 3.
int effectiveMegabytes(int msize);
// Whether data of `bytes` may be stored under that limit: it must stay below it.
bool fits(qint64 bytes, int msize);
// "Rozmiar zdjęcia przekracza " + the limit + "Mb ! "
QString tooLargeText(int msize);

} // namespace qbn::PhotoJpeg
