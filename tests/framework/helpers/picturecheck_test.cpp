#include "framework/helpers/picturecheck.h"

#include "tests/support/tempfolder.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <jpeglib.h>

using namespace Qt::StringLiterals;
using PictureCheck::Format;
using PictureCheck::Verdict;

namespace PictureCheck {
void PrintTo(Verdict v, std::ostream *os)
{
    static const char *const names[] = {"Ok", "Empty", "TooManyBytes", "WrongFormat", "TooLarge", "Damaged"};
    *os << names[int(v)];
}
} // namespace PictureCheck

namespace {

constexpr unsigned anyFormat = PictureCheck::Jpeg | PictureCheck::Bmp | PictureCheck::Png;

// Enough detail that the JPEG's entropy-coded data is most of the file.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x * y) % 256));
    return image;
}

// One colour: as little data per pixel as an encoder ever writes.
QImage flat(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QByteArray encode(const QImage &image, const char *format, bool progressive = false, int quality = 90)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

QByteArray jpeg(int width = 320, int height = 200) { return encode(picture(width, height), "jpeg"); }

// Offset of the frame header's marker, found by walking the segments as a reader would.
qsizetype frameHeaderAt(const QByteArray &jpeg)
{
    qsizetype pos = 2;
    while (pos + 4 <= jpeg.size()) {
        const uchar marker = uchar(jpeg[pos + 1]);
        if (marker == 0xC0 || marker == 0xC2)
            return pos;
        pos += 2 + qFromBigEndian<quint16>(jpeg.constData() + pos + 2);
    }
    ADD_FAILURE() << "no frame header";
    return 0;
}

QByteArray withJpegSize(QByteArray jpeg, quint16 width, quint16 height)
{
    const qsizetype at = frameHeaderAt(jpeg);
    qToBigEndian(height, jpeg.data() + at + 5);
    qToBigEndian(width, jpeg.data() + at + 7);
    return jpeg;
}

// The JPEG without its Huffman tables, as a motion-JPEG frame comes: the decoder then uses the
// standard tables, which Qt's writer used as well.
QByteArray withoutHuffmanTables(const QByteArray &jpeg)
{
    QByteArray out = jpeg.left(2);
    qsizetype pos = 2;
    while (pos + 4 <= jpeg.size() && uchar(jpeg[pos + 1]) != 0xDA) {
        const qsizetype length = 2 + qFromBigEndian<quint16>(jpeg.constData() + pos + 2);
        if (uchar(jpeg[pos + 1]) != 0xC4)
            out += jpeg.mid(pos, length);
        pos += length;
    }
    return out + jpeg.mid(pos);
}

// Bits packed as a scan codes them: padded with ones to a whole byte, FF followed by a stuffed 00.
QByteArray packBits(const std::vector<std::pair<quint32, int>> &codes)
{
    QByteArray out;
    quint32 acc = 0;
    int count = 0;
    const auto put = [&](quint32 bits, int n) {
        acc = acc << n | bits;
        count += n;
        for (; count >= 8; count -= 8) {
            out += char(acc >> (count - 8));
            if (uchar(out.back()) == 0xFF)
                out += '\0';
        }
    };
    for (const auto &[bits, n] : codes)
        put(bits, n);
    if (count)
        put((1u << (8 - count)) - 1, 8 - count);
    return out;
}

// A flat mid-grey JPEG, wide x high blocks, whose scan is coded here with a restart marker after
// every `interval` blocks: each block is a DC difference of 0 ("00") and an end of block ("1010")
// in the standard tables that Qt's writer uses. Damage on request: the interval numbered
// shortInterval one block short, the marker after badMarker numbered wrong, stray bytes before
// the first marker.
QByteArray restartJpeg(int wide, int high, int interval, int shortInterval = -1, int badMarker = -1,
    bool stray = false)
{
    QImage grey(8 * wide, 8 * high, QImage::Format_Grayscale8);
    grey.fill(128);
    const QByteArray source = encode(grey, "jpeg");
    qsizetype pos = 2;
    while (uchar(source[pos + 1]) != 0xDA)
        pos += 2 + qFromBigEndian<quint16>(source.constData() + pos + 2);
    const qsizetype scanData = pos + 2 + qFromBigEndian<quint16>(source.constData() + pos + 2);
    const qsizetype frame = frameHeaderAt(source);
    QByteArray out = source.left(frame) + QByteArray("\xFF\xDD\x00\x04", 4);
    out += char(interval >> 8);
    out += char(interval & 0xFF);
    out += source.mid(frame, scanData - frame);
    const int blocks = wide * high;
    const int intervals = (blocks + interval - 1) / interval;
    for (int k = 0; k < intervals; ++k) {
        const int n = std::min(interval, blocks - k * interval) - (k == shortInterval ? 1 : 0);
        out += packBits(std::vector<std::pair<quint32, int>>(n, {0b001010, 6}));
        if (k == intervals - 1)
            break;
        if (stray && k == 0)
            out += "\x12\x34";
        out += '\xFF';
        out += char(0xD0 + ((k == badMarker ? k + 3 : k) & 7));
    }
    return out + "\xFF\xD9";
}

// More entropy-coded bytes at the end of the last scan, so a patched size has data enough.
QByteArray withScanPadding(QByteArray jpeg, qsizetype count)
{
    return jpeg.insert(jpeg.size() - 2, QByteArray(count, '\0'));
}

QByteArray withPngSize(QByteArray png, quint32 width, quint32 height)
{
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    return png;
}

QByteArray withBmpSize(QByteArray bmp, qint32 width, qint32 height)
{
    qToLittleEndian(width, bmp.data() + 18);
    qToLittleEndian(height, bmp.data() + 22);
    return bmp;
}

// A bottom-up BMP turned top-down: negative height, rows in reverse order.
QByteArray topDown(const QByteArray &bmp)
{
    const qint32 width = qFromLittleEndian<qint32>(bmp.constData() + 18);
    const qint32 height = qFromLittleEndian<qint32>(bmp.constData() + 22);
    const quint32 pixels = qFromLittleEndian<quint32>(bmp.constData() + 10);
    const int stride = (width * 24 + 31) / 32 * 4;
    QByteArray out = withBmpSize(bmp, width, -height);
    for (int row = 0; row < height; ++row)
        out.replace(pixels + row * stride, stride, bmp.mid(pixels + (height - 1 - row) * stride, stride));
    return out;
}

QByteArray padded(QByteArray bytes, qint64 size)
{
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

QByteArray randomBytes(int count, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(count, '\0');
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// Qt's image plugins report every broken picture of the fuzz loops as warnings (libpng's own
// errors still reach stderr: Qt leaves libpng its default error printer).
class QuietImageIo
{
public:
    QuietImageIo() { QLoggingCategory::setFilterRules(u"qt.gui.imageio*=false"_s); }
    ~QuietImageIo() { QLoggingCategory::setFilterRules(QString()); }
};

struct PictureCase
{
    const char *name;
    QByteArray data;
    unsigned allowed;
    qint64 limit;
    Verdict verdict;
    unsigned format;
    QSize size;
    Verdict decoded; // decode() knows neither `allowed` nor the limit, and adds Qt's allocation limit
};

TEST(PictureCheck, VerdictFormatAndSizeOfEachFixture)
{
    const QByteArray goodJpeg = jpeg();
    const QByteArray progressive = encode(picture(320, 200), "jpeg", true);
    const QByteArray png = encode(picture(320, 200), "png");
    const QByteArray bmp = encode(picture(320, 200), "bmp");
    const QByteArray flatJpeg = encode(flat(2000, 2000), "jpeg", false, 10);
    const QByteArray flatProgressive = encode(flat(2000, 2000), "jpeg", true, 10);
    const QByteArray flatPng = encode(flat(2000, 2000), "png", false, 0);
    const QByteArray flatMonoPng = encode(flat(2000, 2000).convertToFormat(QImage::Format_Mono), "png", false, 0);
    const QByteArray flatGreyJpeg = encode(flat(2000, 2000).convertToFormat(QImage::Format_Grayscale8), "jpeg", false, 10);
    const qint64 none = -1;
    const QSize s(320, 200);
    const PictureCase cases[] = {
        {"good JPEG", goodJpeg, anyFormat, none, Verdict::Ok, PictureCheck::Jpeg, s, Verdict::Ok},
        {"good progressive JPEG", progressive, anyFormat, none, Verdict::Ok, PictureCheck::Jpeg, s, Verdict::Ok},
        {"JPEG where only BMP is taken", goodJpeg, PictureCheck::Bmp, none, Verdict::WrongFormat,
            PictureCheck::Jpeg, {}, Verdict::Ok},
        {"JPEG cut in half", goodJpeg.left(goodJpeg.size() / 2), anyFormat, none, Verdict::Damaged,
            PictureCheck::Jpeg, s, Verdict::Damaged},
        {"JPEG without its end marker", goodJpeg.chopped(2), anyFormat, none, Verdict::Damaged,
            PictureCheck::Jpeg, s, Verdict::Damaged},
        {"JPEG missing the last byte", goodJpeg.chopped(1), anyFormat, none, Verdict::Damaged,
            PictureCheck::Jpeg, s, Verdict::Damaged},
        {"progressive JPEG cut between scans", progressive.left(progressive.size() * 2 / 3), anyFormat,
            none, Verdict::Damaged, PictureCheck::Jpeg, s, Verdict::Damaged},
        {"JPEG cut short, then a whole one", goodJpeg.left(goodJpeg.size() / 2) + goodJpeg, anyFormat,
            none, Verdict::Damaged, PictureCheck::Jpeg, s, Verdict::Damaged},
        {"JPEG cut short, its end marker put back", goodJpeg.left(goodJpeg.size() / 2) + "\xFF\xD9", anyFormat,
            none, Verdict::Damaged, PictureCheck::Jpeg, s, Verdict::Damaged},
        {"grey JPEG cut short, its end marker put back", flatGreyJpeg.left(flatGreyJpeg.size() - 300) + "\xFF\xD9",
            anyFormat, none, Verdict::Damaged, PictureCheck::Jpeg, QSize(2000, 2000), Verdict::Damaged},
        {"JPEG cut inside its headers", goodJpeg.left(frameHeaderAt(goodJpeg) + 6), anyFormat, none,
            Verdict::Damaged, PictureCheck::Jpeg, {}, Verdict::Damaged},
        {"JPEG claiming 60000 x 60000", withJpegSize(goodJpeg, 60000, 60000), anyFormat, none,
            Verdict::TooLarge, PictureCheck::Jpeg, QSize(60000, 60000), Verdict::TooLarge},
        {"JPEG one pixel over the side", withJpegSize(goodJpeg, 16385, 200), anyFormat, none,
            Verdict::TooLarge, PictureCheck::Jpeg, QSize(16385, 200), Verdict::TooLarge},
        {"JPEG claiming 16384 x 16384, zeros for data",
            withScanPadding(withJpegSize(goodJpeg, 16384, 16384), 800'000), anyFormat, none, Verdict::Damaged,
            PictureCheck::Jpeg, QSize(16384, 16384), Verdict::Damaged},
        {"progressive JPEG claiming 16384 x 16384, zeros for data",
            withScanPadding(withJpegSize(progressive, 16384, 16384), 100'000), anyFormat, none,
            Verdict::Damaged, PictureCheck::Jpeg, QSize(16384, 16384), Verdict::Damaged},
        {"JPEG claiming 5000 x 5000 over 320 x 200 data", withJpegSize(goodJpeg, 5000, 5000), anyFormat,
            none, Verdict::Damaged, PictureCheck::Jpeg, QSize(5000, 5000), Verdict::Damaged},
        {"progressive JPEG claiming 5000 x 5000", withJpegSize(progressive, 5000, 5000), anyFormat, none,
            Verdict::Damaged, PictureCheck::Jpeg, QSize(5000, 5000), Verdict::Damaged},
        {"flat JPEG, least data per block", flatJpeg, anyFormat, none, Verdict::Ok, PictureCheck::Jpeg,
            QSize(2000, 2000), Verdict::Ok},
        {"flat grey JPEG", flatGreyJpeg, anyFormat, none, Verdict::Ok, PictureCheck::Jpeg, QSize(2000, 2000),
            Verdict::Ok},
        {"flat progressive JPEG", flatProgressive, anyFormat, none, Verdict::Ok, PictureCheck::Jpeg,
            QSize(2000, 2000), Verdict::Ok},
        {"JPEG with a zero width", withJpegSize(goodJpeg, 0, 200), anyFormat, none, Verdict::Damaged,
            PictureCheck::Jpeg, QSize(0, 200), Verdict::Damaged},
        // libjpeg skips the stray bytes with a warning and reads the whole picture.
        {"JPEG with stray bytes between segments", QByteArray(goodJpeg).insert(frameHeaderAt(goodJpeg), "abc"),
            anyFormat, none, Verdict::Ok, PictureCheck::Jpeg, s, Verdict::Ok},
        {"JPEG without Huffman tables", withoutHuffmanTables(goodJpeg), anyFormat, none, Verdict::Ok,
            PictureCheck::Jpeg, s, Verdict::Ok},
        {"JPEG padded with zeros", padded(goodJpeg, goodJpeg.size() + 5000), anyFormat, none, Verdict::Ok,
            PictureCheck::Jpeg, s, Verdict::Ok},
        {"JPEG followed by a second picture", goodJpeg + jpeg(40, 30), anyFormat, none, Verdict::Ok,
            PictureCheck::Jpeg, s, Verdict::Ok},
        {"JPEG one byte below the limit", goodJpeg, anyFormat, goodJpeg.size() + 1, Verdict::Ok,
            PictureCheck::Jpeg, s, Verdict::Ok},
        {"JPEG exactly at the limit", goodJpeg, anyFormat, goodJpeg.size(), Verdict::TooManyBytes, 0, {},
            Verdict::Ok},
        {"good PNG", png, anyFormat, none, Verdict::Ok, PictureCheck::Png, s, Verdict::Ok},
        {"PNG where only JPEG is taken", png, PictureCheck::Jpeg, none, Verdict::WrongFormat,
            PictureCheck::Png, {}, Verdict::Ok},
        {"PNG without IEND", png.chopped(12), anyFormat, none, Verdict::Damaged, PictureCheck::Png, s,
            Verdict::Damaged},
        {"PNG claiming 100000 wide", withPngSize(png, 100000, 200), anyFormat, none, Verdict::TooLarge,
            PictureCheck::Png, QSize(100000, 200), Verdict::TooLarge},
        {"PNG claiming 10000 x 10000 over 320 x 200 data", withPngSize(png, 10000, 10000), anyFormat, none,
            Verdict::Damaged, PictureCheck::Png, QSize(10000, 10000), Verdict::Damaged},
        {"flat PNG, most packed", flatPng, anyFormat, none, Verdict::Ok, PictureCheck::Png, QSize(2000, 2000),
            Verdict::Ok},
        {"flat one-bit PNG", flatMonoPng, anyFormat, none, Verdict::Ok, PictureCheck::Png, QSize(2000, 2000),
            Verdict::Ok},
        {"PNG with an invalid width", withPngSize(png, 0x80000000u, 200), anyFormat, none, Verdict::Damaged,
            PictureCheck::Png, QSize(INT_MAX, 200), Verdict::Damaged},
        {"good BMP", bmp, anyFormat, none, Verdict::Ok, PictureCheck::Bmp, s, Verdict::Ok},
        {"top-down BMP", topDown(bmp), anyFormat, none, Verdict::Ok, PictureCheck::Bmp, s, Verdict::Ok},
        {"BMP claiming 100000 x 70000", withBmpSize(bmp, 100000, 70000), anyFormat, none, Verdict::TooLarge,
            PictureCheck::Bmp, QSize(100000, 70000), Verdict::TooLarge},
        {"top-down BMP claiming 2^31 rows", withBmpSize(bmp, 320, INT_MIN), anyFormat, none,
            Verdict::TooLarge, PictureCheck::Bmp, QSize(320, INT_MAX), Verdict::TooLarge},
        {"BMP with a zero height", withBmpSize(bmp, 320, 0), anyFormat, none, Verdict::Damaged,
            PictureCheck::Bmp, QSize(320, 0), Verdict::Damaged},
        {"BMP missing its last rows", bmp.chopped(960 * 3), anyFormat, none, Verdict::Damaged,
            PictureCheck::Bmp, s, Verdict::Damaged},
        {"text starting with BM", QByteArray("BMW 320i, BMW 520d, BMW X3, BMW X5"), anyFormat, none,
            Verdict::WrongFormat, 0, {}, Verdict::WrongFormat},
        {"zero bytes", QByteArray(), anyFormat, none, Verdict::Empty, 0, {}, Verdict::Empty},
        {"zero bytes, limit 0", QByteArray(), anyFormat, 0, Verdict::Empty, 0, {}, Verdict::Empty},
        {"random bytes", randomBytes(4096, 2026), anyFormat, none, Verdict::WrongFormat, 0, {},
            Verdict::WrongFormat},
        {"the JPEG start alone", QByteArray("\xFF\xD8\xFF"), anyFormat, none, Verdict::Damaged,
            PictureCheck::Jpeg, {}, Verdict::Damaged},
    };
    for (const PictureCase &c : cases) {
        SCOPED_TRACE(c.name);
        const PictureCheck::Result r = PictureCheck::check(c.data, c.allowed, c.limit);
        EXPECT_EQ(r.verdict, c.verdict);
        EXPECT_EQ(r.ok(), c.verdict == Verdict::Ok);
        EXPECT_EQ(unsigned(r.format), c.format);
        EXPECT_EQ(r.size, c.size);
        EXPECT_EQ(r.bytes, c.data.size());

        PictureCheck::Result d;
        const QImage image = PictureCheck::decode(c.data, &d);
        EXPECT_EQ(d.verdict, c.decoded);
        EXPECT_EQ(image.isNull(), c.decoded != Verdict::Ok);
        if (c.decoded == Verdict::Ok) {
            EXPECT_EQ(image.size(), d.size);
        }
    }
}

TEST(PictureCheck, DecodedPixelsAreThePicture)
{
    // A BMP holds its pixels exactly: top-down rows must come out the right way up.
    const QImage original = picture(64, 48);
    const QByteArray bmp = encode(original, "bmp");
    for (const QByteArray &data : {bmp, topDown(bmp), encode(original, "png")}) {
        PictureCheck::Result r;
        const QImage image = PictureCheck::decode(data, &r);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), original);
    }
    // Padding after the end marker changes nothing in the picture.
    const QByteArray good = jpeg(64, 48);
    EXPECT_EQ(PictureCheck::decode(padded(good, good.size() + 100)), PictureCheck::decode(good));
}

TEST(PictureCheck, DecodeStaysWithinQtsAllocationLimit)
{
    // The limit lowered for the test only, so small fixtures reach it; the code never changes it.
    const int defaultLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    const struct
    {
        const char *name;
        QByteArray data;
        Verdict verdict;
    } cases[] = {
        {"colour, 4 bytes a pixel, 1.2 MB", jpeg(640, 480), Verdict::TooLarge},
        {"colour, 4 bytes a pixel, 0.9 MB", jpeg(480, 480), Verdict::Ok},
        // Qt's JPEG reader counts a grey picture at 1 or 4 bytes a pixel depending on its version.
        {"grey, 1.2 MB at 1 byte a pixel", encode(flat(1100, 1100).convertToFormat(QImage::Format_Grayscale8), "jpeg"),
            Verdict::TooLarge},
        {"grey, 1.0 MB at 4 bytes a pixel", encode(flat(500, 500).convertToFormat(QImage::Format_Grayscale8), "jpeg"),
            Verdict::Ok},
        {"PNG, 4 bytes a pixel, 1.2 MB", encode(picture(640, 480), "png"), Verdict::TooLarge},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(PictureCheck::check(c.data, anyFormat).ok());
        PictureCheck::Result r;
        const QImage image = PictureCheck::decode(c.data, &r);
        EXPECT_EQ(r.verdict, c.verdict);
        EXPECT_EQ(image.isNull(), c.verdict != Verdict::Ok);
    }
    QImageReader::setAllocationLimit(defaultLimit);
}

TEST(PictureCheck, ByteLimitIsMegabytesInSixtyFourBits)
{
    const struct
    {
        int megabytes;
        qint64 limit;
    } cases[] = {
        {0, 3'000'000}, {-1, 3'000'000}, {INT_MIN, 3'000'000}, {1, 1'000'000}, {3, 3'000'000},
        {2'147, 2'147'000'000}, {2'148, 2'148'000'000}, {INT_MAX, qint64(INT_MAX) * 1'000'000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PictureCheck::byteLimit(c.megabytes), c.limit) << c.megabytes;
}

TEST(PictureCheck, RealJpegPaddedToTheByteLimit)
{
    const QByteArray good = jpeg();
    const struct
    {
        int megabytes;
        qint64 size; // -1: the JPEG as written
        Verdict verdict;
    } cases[] = {
        {0, 2'999'999, Verdict::Ok}, {0, 3'000'000, Verdict::TooManyBytes},
        {-1, 2'999'999, Verdict::Ok}, {-1, 3'000'000, Verdict::TooManyBytes},
        {1, 999'999, Verdict::Ok}, {1, 1'000'000, Verdict::TooManyBytes},
        {2'148, -1, Verdict::Ok}, {2'148, 2'999'999, Verdict::Ok},
    };
    for (const auto &c : cases) {
        const QByteArray data = c.size < 0 ? good : padded(good, c.size);
        SCOPED_TRACE(testing::Message() << "msize " << c.megabytes << ", " << data.size() << " bytes");
        const PictureCheck::Result r = PictureCheck::check(data, PictureCheck::Jpeg, PictureCheck::byteLimit(c.megabytes));
        EXPECT_EQ(r.verdict, c.verdict);
        EXPECT_EQ(r.bytes, data.size());
        if (c.verdict == Verdict::Ok) {
            EXPECT_EQ(PictureCheck::decode(data).size(), QSize(320, 200));
        }
    }
}

TEST(PictureCheck, FileIsJudgedByContentAndReadOnlyUpToTheLimit)
{
    TempFolder folder;
    const QByteArray png = encode(picture(320, 200), "png");
    const QByteArray goodJpeg = jpeg();
    folder.write(u"photo.jpg"_s, png);
    folder.write(u"photo.png"_s, goodJpeg);
    folder.write(u"big.jpg"_s, padded(goodJpeg, 1'000'000));
    const struct
    {
        const char *name;
        QString path;
        unsigned allowed;
        qint64 limit;
        Verdict verdict;
        unsigned format;
        qint64 bytes;
        QByteArray data;
    } cases[] = {
        {"PNG named .jpg, JPEG only", folder.filePath(u"photo.jpg"_s), PictureCheck::Jpeg, -1,
            Verdict::WrongFormat, PictureCheck::Png, png.size(), png},
        {"PNG named .jpg, PNG taken", folder.filePath(u"photo.jpg"_s), PictureCheck::Jpeg | PictureCheck::Png,
            -1, Verdict::Ok, PictureCheck::Png, png.size(), png},
        {"JPEG named .png", folder.filePath(u"photo.png"_s), PictureCheck::Jpeg, -1, Verdict::Ok,
            PictureCheck::Jpeg, goodJpeg.size(), goodJpeg},
        {"file of the limit, not read", folder.filePath(u"big.jpg"_s), PictureCheck::Jpeg,
            PictureCheck::byteLimit(1), Verdict::TooManyBytes, 0, 1'000'000, {}},
        {"file one byte below the limit", folder.filePath(u"big.jpg"_s), PictureCheck::Jpeg, 1'000'001,
            Verdict::Ok, PictureCheck::Jpeg, 1'000'000, padded(goodJpeg, 1'000'000)},
        {"missing file", folder.filePath(u"none.jpg"_s), PictureCheck::Jpeg, -1, Verdict::Damaged, 0, 0, {}},
        {"a folder", folder.path(), PictureCheck::Jpeg, -1, Verdict::Damaged, 0, 0, {}},
        {"endless device", u"/dev/zero"_s, PictureCheck::Jpeg, -1, Verdict::Damaged, 0, 0, {}},
        // Opening it would wait for a writer that never comes.
        {"named pipe", folder.filePath(u"pipe.jpg"_s), PictureCheck::Jpeg, -1, Verdict::Damaged, 0, 0, {}},
    };
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.filePath(u"pipe.jpg"_s)).constData(), 0600), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray data("left over");
        const PictureCheck::Result r = PictureCheck::checkFile(c.path, c.allowed, c.limit, &data);
        EXPECT_EQ(r.verdict, c.verdict);
        EXPECT_EQ(unsigned(r.format), c.format);
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_TRUE(data == c.data);
        EXPECT_EQ(PictureCheck::checkFile(c.path, c.allowed, c.limit).verdict, c.verdict);
    }
}

TEST(PictureCheck, EveryCutShortPictureIsRefused)
{
    QuietImageIo quiet;
    const QImage small = picture(64, 48); // 24-bit BMP rows of 192 bytes: no padding to forgive
    for (const char *format : {"jpeg", "png", "bmp"}) {
        const QByteArray whole = encode(small, format);
        SCOPED_TRACE(format);
        ASSERT_TRUE(PictureCheck::check(whole, anyFormat).ok());
        for (qsizetype length = 0; length < whole.size(); ++length) {
            const QByteArray cut = whole.left(length);
            PictureCheck::Result r;
            EXPECT_NE(PictureCheck::check(cut, anyFormat).verdict, Verdict::Ok) << length;
            EXPECT_TRUE(PictureCheck::decode(cut, &r).isNull()) << length;
            EXPECT_NE(r.verdict, Verdict::Ok) << length;
        }
    }
}

// Qt's JPEG decoder reports data that ends before the last block only as a warning, and hands
// back a picture grey from there on: whatever the check passes must decode without that warning,
// and whatever draws it must not pass.
QStringList jpegWarnings;

void collectWarning(QtMsgType, const QMessageLogContext &, const QString &message)
{
    jpegWarnings << message;
}

bool decodesShortOfData(const QByteArray &jpeg)
{
    jpegWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarning);
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    QImage image;
    const bool read = reader.read(&image);
    qInstallMessageHandler(previous);
    return read && jpegWarnings.join(u'\n').contains(u"premature end"_s);
}

TEST(PictureCheck, PassedJpegNeverDecodesShortOfData)
{
    QRandomGenerator generator(1812);
    const QByteArray sources[] = {
        jpeg(64, 48),
        encode(picture(64, 48).convertToFormat(QImage::Format_Grayscale8), "jpeg"),
        encode(picture(37, 29), "jpeg", false, 40), // sides not a whole number of blocks
    };
    int shortSeen = 0;
    for (const QByteArray &source : sources) {
        std::vector<QByteArray> damaged;
        for (qsizetype cut = 200; cut < source.size() - 2; cut += 9) // cut short, end marker put back
            damaged.push_back(source.left(cut) + "\xFF\xD9");
        for (int round = 0; round < 100; ++round) { // bytes dropped from the middle
            const qsizetype at = 200 + generator.bounded(int(source.size() - 202));
            damaged.push_back(QByteArray(source).remove(at, 1 + generator.bounded(8)));
        }
        for (const QByteArray &data : damaged) {
            const bool passed = PictureCheck::check(data, PictureCheck::Jpeg).ok();
            const bool shortOfData = decodesShortOfData(data);
            shortSeen += shortOfData;
            EXPECT_FALSE(passed && shortOfData) << data.size() << " of " << source.size();
        }
        EXPECT_TRUE(PictureCheck::check(source, PictureCheck::Jpeg).ok());
        EXPECT_FALSE(decodesShortOfData(source));
    }
    EXPECT_GT(shortSeen, 100); // the fixtures do reach the decoder's grey fill
}

// libjpeg's own encoder, for the kinds Qt's writer never makes: arithmetic coding, progressive
// or not, and scans of one component each.
// ProgressiveToAl1 and ProgressiveSomeUncoded are progressive scan scripts an encoder may end
// early: every coefficient down to its second-last bit only, and high coefficients never coded.
// Restarts puts a restart marker after every MCU row.
enum class JpegKind {
    Progressive,
    Arithmetic,
    ArithmeticProgressive,
    ComponentScans,
    Cmyk,
    ProgressiveToAl1,
    ProgressiveSomeUncoded,
    Restarts
};

QByteArray libjpegEncode(const QImage &source, JpegKind kind)
{
    // CMYK takes the picture's red, green, blue and their mean as its four channels.
    const bool cmyk = kind == JpegKind::Cmyk;
    const QImage rgb = source.convertToFormat(cmyk ? QImage::Format_RGBX8888 : QImage::Format_RGB888);
    struct Failure
    {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    } failure;
    jpeg_compress_struct c{};
    c.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = [](j_common_ptr info) { std::longjmp(reinterpret_cast<Failure *>(info->err)->jump, 1); };
    unsigned char *out = nullptr;
    unsigned long size = 0;
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&c);
        std::free(out);
        ADD_FAILURE() << "libjpeg could not encode the fixture";
        return {};
    }
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(rgb.width());
    c.image_height = JDIMENSION(rgb.height());
    c.input_components = cmyk ? 4 : 3;
    c.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    c.arith_code = kind == JpegKind::Arithmetic || kind == JpegKind::ArithmeticProgressive;
    if (kind == JpegKind::Progressive || kind == JpegKind::ArithmeticProgressive)
        jpeg_simple_progression(&c);
    static const jpeg_scan_info oneComponentEach[] = {{1, {0}, 0, 63, 0, 0}, {1, {1}, 0, 63, 0, 0}, {1, {2}, 0, 63, 0, 0}};
    static const jpeg_scan_info toAl1[] = {{3, {0, 1, 2}, 0, 0, 0, 1}, {1, {0}, 1, 63, 0, 2}, {1, {1}, 1, 63, 0, 1},
        {1, {2}, 1, 63, 0, 1}, {1, {0}, 1, 63, 2, 1}};
    static const jpeg_scan_info someUncoded[] = {{3, {0, 1, 2}, 0, 0, 0, 0}, {1, {0}, 1, 20, 0, 0},
        {1, {1}, 1, 5, 0, 0}};
    const auto script = [&c](const jpeg_scan_info *scans, int count) {
        c.scan_info = scans;
        c.num_scans = count;
    };
    if (kind == JpegKind::ComponentScans)
        script(oneComponentEach, 3);
    if (kind == JpegKind::ProgressiveToAl1)
        script(toAl1, 5);
    if (kind == JpegKind::ProgressiveSomeUncoded)
        script(someUncoded, 3);
    if (kind == JpegKind::Restarts)
        c.restart_in_rows = 1;
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> line(size_t(rgb.width()) * 4);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(c.next_scanline)));
        if (cmyk) {
            for (int x = 0; x < rgb.width(); ++x) {
                for (int k = 0; k < 3; ++k)
                    line[size_t(4 * x + k)] = row[4 * x + k];
                line[size_t(4 * x + 3)] = JSAMPLE((row[4 * x] + row[4 * x + 1] + row[4 * x + 2]) / 3);
            }
            row = line.data();
        }
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

// Offsets of the start-of-scan markers: FF DA never occurs inside coded data, stuffing sees to it.
std::vector<qsizetype> scanStarts(const QByteArray &jpeg)
{
    std::vector<qsizetype> at;
    for (qsizetype i = jpeg.indexOf("\xFF\xDA"); i >= 0; i = jpeg.indexOf("\xFF\xDA", i + 2))
        at.push_back(i);
    return at;
}

// What libjpeg's own decoder, djpeg, makes of a JPEG: the picture it writes, and whether it read
// the picture whole, warning of nothing but bytes it skipped before a marker (padding outside the
// coded data). libjpeg prints only its first warning unless it traces everything, so djpeg traces
// and its warnings are picked out of the trace by libjpeg's texts for them.
struct DjpegReading
{
    bool whole = false;
    QImage picture;
    std::string warnings;
};

DjpegReading djpegReading(const QByteArray &jpeg)
{
    DjpegReading reading;
    QProcess djpeg;
    djpeg.start(u"djpeg"_s, {u"-verbose"_s, u"-verbose"_s, u"-verbose"_s});
    if (!djpeg.waitForStarted(60000)) {
        ADD_FAILURE() << "djpeg does not run (package libjpeg-turbo-progs)";
        return reading;
    }
    djpeg.write(jpeg);
    djpeg.closeWriteChannel();
    if (!djpeg.waitForFinished(60000)) {
        ADD_FAILURE() << "djpeg did not finish";
        djpeg.kill();
        djpeg.waitForFinished();
        return reading;
    }
    static const QString warningTexts[] = {u"Corrupt JPEG data"_s, u"Premature end of JPEG file"_s,
        u"Inconsistent progression sequence"_s, u"Invalid SOS parameters"_s, u"Unknown Adobe color transform"_s,
        u"unknown JFIF revision"_s};
    QStringList warnings;
    for (const QString &line : QString::fromUtf8(djpeg.readAllStandardError()).split(u'\n')) {
        if (std::any_of(std::begin(warningTexts), std::end(warningTexts), [&line](const QString &text) { return line.contains(text); }))
            warnings << line;
    }
    reading.warnings = warnings.join(u'\n').toStdString();
    reading.picture = QImage::fromData(djpeg.readAllStandardOutput());
    // djpeg ends with 0 when all went well, 2 after warnings, 1 on an error.
    const int status = djpeg.exitStatus() == QProcess::NormalExit ? djpeg.exitCode() : 1;
    reading.whole = !reading.picture.isNull() && (status == 0 || status == 2)
        && std::all_of(warnings.begin(), warnings.end(), [](const QString &line) {
               return line.contains(u"extraneous bytes before marker"_s);
           });
    return reading;
}

QByteArray withBytesBefore(QByteArray jpeg, qsizetype at, qsizetype count)
{
    return jpeg.insert(at, QByteArray(count, '\0'));
}

// Padding before a marker (webcams and scanners leave some before the end marker or a restart
// marker) and scan scripts that end early make pictures every decoder reads whole: djpeg judges,
// the check and the decoder take them and draw what djpeg draws. What djpeg finds cut short or
// corrupt stays refused.
TEST(PictureCheck, JpegsThatDjpegReadsWholeAreTaken)
{
    const QImage source = picture(64, 48);
    const QByteArray baseline = jpeg(64, 48);
    const QByteArray restarts = libjpegEncode(source, JpegKind::Restarts);
    const QByteArray progressive = libjpegEncode(source, JpegKind::Progressive);
    const std::vector<qsizetype> scans = scanStarts(progressive);
    ASSERT_GE(scans.size(), 4u);
    const qsizetype firstRestart = restarts.indexOf("\xFF\xD0");
    ASSERT_GT(firstRestart, 0);
    QByteArray misnumbered = withBytesBefore(restarts, firstRestart, 16);
    misnumbered[firstRestart + 16 + 1] = char(0xD3);
    const struct
    {
        const char *name;
        QByteArray data;
        bool whole; // as djpeg reads it
    } cases[] = {
        {"16 bytes before the end marker", withBytesBefore(baseline, baseline.size() - 2, 16), true},
        {"16 bytes before a restart marker", withBytesBefore(restarts, firstRestart, 16), true},
        {"stray bytes between segments", QByteArray(baseline).insert(frameHeaderAt(baseline), "abc"), true},
        {"progressive, 16 bytes before a scan", withBytesBefore(progressive, scans[2], 16), true},
        {"progressive, every scan ending at Al 1", libjpegEncode(source, JpegKind::ProgressiveToAl1), true},
        {"progressive, high coefficients never coded", libjpegEncode(source, JpegKind::ProgressiveSomeUncoded), true},
        {"cut short, end marker put back", baseline.left(baseline.size() / 2) + "\xFF\xD9", false},
        {"progressive cut inside its third scan, end marker put back",
            progressive.left((scans[2] + scans[3]) / 2) + "\xFF\xD9", false},
        {"16 bytes before a restart marker numbered wrong", misnumbered, false},
        {"bytes lost inside a restart interval", QByteArray(restarts).remove(firstRestart - 40, 20), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DjpegReading reference = djpegReading(c.data);
        ASSERT_EQ(reference.whole, c.whole) << reference.warnings;
        PictureCheck::Result r;
        const QImage image = PictureCheck::decode(c.data, &r);
        EXPECT_EQ(r.verdict, c.whole ? Verdict::Ok : Verdict::Damaged);
        if (c.whole) {
            EXPECT_EQ(PictureCheck::check(c.data, PictureCheck::Jpeg).verdict, Verdict::Ok);
            EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), reference.picture.convertToFormat(QImage::Format_RGB32));
        }
    }
}

// Where a JPEG's marker segments begin, and each scan's coded data, [start, end), found as a
// reader walks the file.
struct JpegLayoutForCuts
{
    std::vector<qsizetype> segments;
    std::vector<std::pair<qsizetype, qsizetype>> scanData;
};

JpegLayoutForCuts jpegLayoutForCuts(const QByteArray &jpeg)
{
    JpegLayoutForCuts layout;
    const auto at = [&jpeg](qsizetype i) { return uchar(jpeg[i]); };
    qsizetype pos = 2;
    while (pos + 4 <= jpeg.size() && at(pos) == 0xFF && at(pos + 1) != 0xD9) {
        layout.segments.push_back(pos);
        const qsizetype next = pos + 2 + qFromBigEndian<quint16>(jpeg.constData() + pos + 2);
        if (at(pos + 1) != 0xDA) {
            pos = next;
            continue;
        }
        pos = next;
        while (pos + 1 < jpeg.size() && (at(pos) != 0xFF || at(pos + 1) == 0x00 || (at(pos + 1) >= 0xD0 && at(pos + 1) <= 0xD7)))
            pos += at(pos) == 0xFF ? 2 : 1;
        layout.scanData.emplace_back(next, pos);
    }
    EXPECT_EQ(at(pos + 1), 0xD9) << "the fixture is read to its end marker";
    layout.segments.push_back(pos);
    return layout;
}

// A JPEG cut short and given back its end marker decodes without a word from Qt's reader: grey
// past the cut for a Huffman-coded scan, short of a component when whole scans are missing. The
// whole file passes and decodes; a cut one is refused, except where nothing tells it from a whole
// picture: a progressive file cut between two segments once every component's DC is coded is what
// an encoder ending its scan script there writes (taken, and drawn as djpeg draws it), and an
// arithmetic-coded scan cut inside its data reads as zeros by design (not judged here).
TEST(PictureCheck, CutShortJpegsWithTheirEndMarkerPutBackAreRefused)
{
    QuietImageIo quiet;
    const QImage source = picture(64, 48);
    struct PictureCase
    {
        const char *name;
        QByteArray whole;
        bool huffman;
        size_t scansToEveryDc; // the scans that code every component's DC, from the first
    };
    const PictureCase cases[] = {
        {"progressive, Qt's writer", encode(source, "jpeg", true), true, 1},
        {"progressive, libjpeg", libjpegEncode(source, JpegKind::Progressive), true, 1},
        {"one scan per component", libjpegEncode(source, JpegKind::ComponentScans), true, 3},
        {"arithmetic-coded progressive", libjpegEncode(source, JpegKind::ArithmeticProgressive), false, 1},
        {"arithmetic-coded sequential", libjpegEncode(source, JpegKind::Arithmetic), false, 1},
    };
    for (const PictureCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.whole.isEmpty());
        PictureCheck::Result r;
        const QImage whole = PictureCheck::decode(c.whole, &r);
        ASSERT_EQ(r.verdict, Verdict::Ok);
        EXPECT_EQ(whole.size(), source.size());
        // The decoded picture is the source, give or take the coding's loss.
        const QRgb a = whole.pixel(40, 30);
        const QRgb b = source.pixel(40, 30);
        EXPECT_LT(std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)), 40);

        const JpegLayoutForCuts layout = jpegLayoutForCuts(c.whole);
        ASSERT_FALSE(layout.scanData.empty());
        int refused = 0;
        int taken = 0;
        for (qsizetype cut = scanStarts(c.whole).front() + 2; cut < c.whole.size() - 2; ++cut) {
            const auto in = std::find_if(layout.scanData.begin(), layout.scanData.end(),
                [cut](const auto &d) { return d.first <= cut && cut < d.second; });
            if (in != layout.scanData.end() && !c.huffman)
                continue;
            const auto wholeScans = size_t(std::count_if(layout.scanData.begin(), layout.scanData.end(),
                [cut](const auto &d) { return d.second <= cut; }));
            // Cut before a segment, or after its first byte (then a fill byte before the end marker).
            const bool betweenSegments = std::any_of(layout.segments.begin(), layout.segments.end(),
                [cut](qsizetype segment) { return cut == segment || cut == segment + 1; });
            const bool scriptEndedEarly = in == layout.scanData.end() && betweenSegments && wholeScans >= c.scansToEveryDc;
            const QByteArray data = c.whole.left(cut) + "\xFF\xD9";
            PictureCheck::Result d;
            const QImage image = PictureCheck::decode(data, &d);
            if (scriptEndedEarly) {
                EXPECT_EQ(d.verdict, Verdict::Ok) << "cut after " << wholeScans << " scans, at " << cut;
                const DjpegReading reference = djpegReading(data);
                EXPECT_TRUE(reference.whole) << reference.warnings;
                EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), reference.picture.convertToFormat(QImage::Format_RGB32))
                    << "cut at " << cut;
                ++taken;
            } else {
                EXPECT_TRUE(image.isNull()) << "cut at " << cut << " of " << c.whole.size();
                EXPECT_EQ(d.verdict, Verdict::Damaged) << "cut at " << cut;
                ++refused;
            }
        }
        EXPECT_GT(refused, 0);
        EXPECT_EQ(taken > 0, layout.scanData.size() > c.scansToEveryDc);
    }
}

// A CMYK JPEG (as print shops send) decodes to the colours Qt's own reader gives it.
TEST(PictureCheck, CmykJpegDecodesAsQtsReaderDoes)
{
    const QByteArray data = libjpegEncode(picture(64, 48), JpegKind::Cmyk);
    PictureCheck::Result r;
    const QImage decoded = PictureCheck::decode(data, &r);
    ASSERT_EQ(r.verdict, Verdict::Ok);
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const QImage byQt = reader.read();
    ASSERT_FALSE(byQt.isNull());
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), byQt.convertToFormat(QImage::Format_RGB32));
}

TEST(PictureCheck, RestartIntervalsAreWalkedOneByOne)
{
    const struct
    {
        const char *name;
        QByteArray data;
        Verdict verdict;
    } cases[] = {
        {"a marker after every block", restartJpeg(8, 4, 1), Verdict::Ok},
        {"a marker after every 3 blocks, the last interval shorter", restartJpeg(8, 4, 3), Verdict::Ok},
        {"more than eight markers: the numbers wrap", restartJpeg(40, 2, 2), Verdict::Ok},
        {"stray bytes before a marker", restartJpeg(8, 4, 3, -1, -1, true), Verdict::Ok},
        {"an interval one block short", restartJpeg(8, 4, 3, 4), Verdict::Damaged},
        {"the last interval one block short", restartJpeg(8, 4, 3, 10), Verdict::Damaged},
        {"the first of many intervals one block short", restartJpeg(40, 2, 2, 0), Verdict::Damaged},
        {"a marker numbered wrong", restartJpeg(8, 4, 3, -1, 2), Verdict::Damaged},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PictureCheck::check(c.data, PictureCheck::Jpeg).verdict, c.verdict);
        PictureCheck::Result r;
        const QImage image = PictureCheck::decode(c.data, &r);
        EXPECT_EQ(r.verdict, c.verdict);
        if (c.verdict == Verdict::Ok) {
            // The fixture itself is what it claims: Qt reads every block of it, all mid-grey.
            EXPECT_FALSE(decodesShortOfData(c.data));
            EXPECT_EQ(image.pixelColor(0, 0), QColor(128, 128, 128));
            EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(128, 128, 128));
        } else if (c.verdict == Verdict::Damaged) {
            EXPECT_TRUE(image.isNull());
        }
    }
    // The short ones are what Qt fills with grey and reports only as a warning.
    EXPECT_TRUE(decodesShortOfData(restartJpeg(8, 4, 3, 4)));
    EXPECT_TRUE(decodesShortOfData(restartJpeg(40, 2, 2, 0)));
}

TEST(PictureCheck, DamagedBytesNeverCrashNorGrowThePicture)
{
    // Flipped bytes anywhere, headers included; a sanitizer build turns any stray read into a failure.
    QuietImageIo quiet;
    QRandomGenerator generator(20261218);
    for (const char *format : {"jpeg", "png", "bmp"}) {
        const QByteArray whole = encode(picture(64, 48), format);
        SCOPED_TRACE(format);
        for (int round = 0; round < 300; ++round) {
            QByteArray data = whole;
            const int flips = 1 + generator.bounded(4);
            for (int i = 0; i < flips; ++i)
                data[generator.bounded(int(data.size()))] = char(generator.bounded(256));
            const PictureCheck::Result checked = PictureCheck::check(data, anyFormat);
            PictureCheck::Result r;
            const QImage image = PictureCheck::decode(data, &r);
            if (image.isNull()) {
                EXPECT_NE(r.verdict, Verdict::Ok) << round;
                continue;
            }
            EXPECT_TRUE(checked.ok()) << round;
            EXPECT_EQ(image.size(), checked.size) << round;
            EXPECT_TRUE(PictureCheck::withinBound(image.size())) << round;
        }
    }
}

TEST(PictureCheck, DecodedPictureBoundAndMessage)
{
    const struct
    {
        QSize size;
        bool within;
        QString text;
    } cases[] = {
        {{1, 1}, true, u"Obraz jest za duży: 1 x 1"_s},
        {{16384, 16384}, true, u"Obraz jest za duży: 16384 x 16384"_s},
        {{16385, 10}, false, u"Obraz jest za duży: 16385 x 10"_s},
        {{10, 16385}, false, u"Obraz jest za duży: 10 x 16385"_s},
        {{60000, 60000}, false, u"Obraz jest za duży: 60000 x 60000"_s},
        {{0, 10}, false, u"Obraz jest za duży: 0 x 10"_s},
        {{}, false, u"Obraz jest za duży: -1 x -1"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PictureCheck::withinBound(c.size), c.within) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(PictureCheck::tooLargeText(c.size), c.text);
    }
}

} // namespace
