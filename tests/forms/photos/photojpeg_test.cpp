// The stored form of a photo: JPEG at quality 90, baseline, three colour components, and the
// caller's size limit with its message.
#include "forms/photos/photojpeg.h"

#include "tests/forms/photos/photofixtures.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace PhotoJpeg = qbn::PhotoJpeg;

namespace {

// Walks one table through both limit functions. The limit is exclusive: with msize 1, 999'999
// bytes fit and 1'000'000 do not.
TEST(PhotoJpegLimit, DataMustStayBelowTheLimitInMegabytesOfAMillionBytes)
{
    struct Case
    {
        const char *name;
        int msize;
        qint64 bytes;
        bool fits;
        QString message;
    };
    const QString three = u"Rozmiar zdjęcia przekracza 3Mb ! "_s;
    // Zero and negative msize share the text for 3. The 2148 rows need 64-bit arithmetic: 2148 *
    // 1'000'000 is 2'148'000'000, above the 32-bit maximum of 2'147'483'647.
    const Case cases[] = {
        {"0 means 3: just below", 0, 2'999'999, true, three},
        {"0 means 3: the limit itself", 0, 3'000'000, false, three},
        {"1: just below", 1, 999'999, true, u"Rozmiar zdjęcia przekracza 1Mb ! "_s},
        {"1: the limit itself", 1, 1'000'000, false, u"Rozmiar zdjęcia przekracza 1Mb ! "_s},
        {"negative means 3", -1, 2'999'999, true, three},
        {"negative means 3, at the limit", -1, 3'000'000, false, three},
        {"past 32 bits: just below", 2148, 2'147'999'999, true, u"Rozmiar zdjęcia przekracza 2148Mb ! "_s},
        {"past 32 bits: the limit itself", 2148, 2'148'000'000, false, u"Rozmiar zdjęcia przekracza 2148Mb ! "_s},
        {"empty data", 3, 0, true, three},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PhotoJpeg::fits(c.bytes, c.msize), c.fits);
        // The text depends on msize alone, so it is checked for sizes that fit as well.
        EXPECT_EQ(PhotoJpeg::tooLargeText(c.msize), c.message);
    }
}

// Feeds four pixel formats to the encoder. Qt writes a Grayscale8 image with one component, so the
// grey row holds only if encode converts to RGB first.
TEST(PhotoJpegEncoding, EveryPictureBecomesABaselineColourJpegAsQtWritesItAtNinety)
{
    const QImage colour = phototest::gradientPicture({120, 80});
    struct Case
    {
        const char *name;
        QImage image;
    };
    const Case cases[] = {
        {"colour", colour},
        {"grey", colour.convertToFormat(QImage::Format_Grayscale8)},
        {"with alpha", colour.convertToFormat(QImage::Format_ARGB32)},
        {"indexed", colour.convertToFormat(QImage::Format_Indexed8)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray jpeg = PhotoJpeg::encode(c.image);
        EXPECT_EQ(jpeg, phototest::qtJpeg90(c.image));
        EXPECT_NE(jpeg, phototest::encoded(c.image.convertToFormat(QImage::Format_RGB32), "JPEG"))
            << "Qt's own default quality is not the one stored";
        const qsizetype sof = phototest::markerAt(jpeg, 0xC0);
        // Must be fatal, because sof is used as an index below.
        ASSERT_GT(sof, 0) << "baseline frame header";
        EXPECT_EQ(phototest::markerAt(jpeg, 0xC2), -1) << "not progressive";
        // The component count follows marker (2), length (2), precision (1), height (2) and width
        // (2), hence offset 9.
        EXPECT_EQ(int(jpeg[sof + 9]), 3) << "three colour components";
        EXPECT_EQ(QImage::fromData(jpeg, "JPEG").size(), c.image.size());
    }
    // A null image yields empty bytes, not an error; the form's storeJpeg has to recognise them.
    EXPECT_TRUE(PhotoJpeg::encode(QImage()).isEmpty());
}

} // namespace
