// The one check every picture passes before it is decoded or stored: a file the operator picks,
// the clipboard, a photo read back from the database.
//
// A picture is judged on its bytes alone, before any decoder sees it:
//  1. the byte count against the caller's limit (the limit itself is already too many);
//  2. the format by content (JPEG FF D8 FF, PNG signature, BMP "BM" with a sane info header),
//     never by the file name;
//  3. the dimensions from the format's own header (JPEG frame header, BMP info header, PNG IHDR),
//     each side 1..MaxSide;
//  4. the structure up to the picture's end: a JPEG's marker segments and entropy-coded data must
//     reach the end-of-image marker, a PNG's chunks must reach IEND, an uncompressed BMP must
//     hold every row. A cut-short file is Damaged;
//  5. enough coded data for the size claimed. A sequential (baseline) JPEG's Huffman codes are
//     walked block by block as the decoder will read them, restart interval by restart interval,
//     without decoding a pixel: data that ends before the last block is Damaged. Other JPEGs
//     (progressive, arithmetic-coded, tables left to the decoder's defaults) must have at least
//     one bit per 8 x 8 block, a PNG at least its pixels' bytes / 1032 of image data (deflate's
//     best packing): floors no encoder goes below, which a small file patched to a large size
//     does not reach. A JPEG's scans must also code every component's DC coefficient, as no
//     encoder writes less: a file cut before that, an end marker put back, would decode with a
//     component flat without a word from the decoder.
// None of it allocates more than a few kilobytes, so a small file that claims a huge picture
// costs nothing. Only then does decode() build the image, and it still refuses what Qt's image
// allocation limit (left at Qt's default) would not hold. A JPEG is decoded by libjpeg, which
// stops at any warning that means damage: data that ends inside a Huffman-coded scan, or is
// corrupt, would otherwise give a picture grey from there on while the decoder reports success.
// Stray bytes before a marker are padding to every decoder (webcams and scanners leave some
// before the end marker or a restart marker): libjpeg skips them with a warning, and so do the
// check and the decoder here. PNG and BMP go through Qt's readers.
//
// Not caught, because nothing in the bytes tells such a file from a whole one:
//  - a progressive JPEG cut between two of its scans, once every DC coefficient is coded, an end
//    marker put back: an encoder whose scan script ends there writes the same bytes (scripts may
//    stop short of the last bit, or leave high coefficients uncoded), and every decoder shows it,
//    coarser;
//  - an arithmetic-coded JPEG cut inside a scan with an end marker put back: the arithmetic
//    decoder reads zeros past a scan's data by design (an encoder leaves out trailing zero
//    bytes). Arithmetic coding is all but unused by cameras and phones;
//  - coded data changed, not cut, where it still decodes: only judging the pixels would tell.
//    Bytes left over after a scan's last block pass as padding.
//
// Bytes after a complete picture (after the JPEG end-of-image marker, after PNG's IEND) are
// allowed: cameras and phones pad files and append previews, second pictures or video there, and
// the decoder never reads them, so they cannot turn into a half picture.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace PictureCheck {

// Flags for `allowed`; the format is told by content, never by name.
enum Format : unsigned { Jpeg = 1, Bmp = 2, Png = 4 };

enum class Verdict {
    Ok,
    Empty,        // no bytes at all
    TooManyBytes, // the byte count reached the limit
    WrongFormat,  // none of the three formats, or one the caller does not accept (`format` says which)
    TooLarge,     // a side above MaxSide (`size` holds the claimed size for the message)
    Damaged       // the format is known but the header, the structure or the decoder failed
};

struct Result
{
    Verdict verdict = Verdict::Empty;
    Format format{}; // the format found by content, also when it is not allowed; 0 when none
    QSize size;      // from the header; the claimed size when TooLarge
    qint64 bytes = 0;
    bool ok() const { return verdict == Verdict::Ok; }
};

inline constexpr int MaxSide = 16384;

// megabytes × 1,000,000 in 64 bits; 0 or below means 3 (3,000,000 bytes).
qint64 byteLimit(int megabytes);

// Everything before decoding, in the order of the header comment. byteLimit: data must hold
// fewer bytes than this; any negative value means no limit.
Result check(const QByteArray &data, unsigned allowed, qint64 byteLimit = -1);

// Reads the file and checks it. A file of byteLimit bytes or more is refused as TooManyBytes
// without reading it, and never more than byteLimit bytes are read (a file growing meanwhile
// stops there). Anything but a regular file (a folder, a pipe, a device), and a file that cannot
// be opened or read, is Damaged. *data receives what was read (empty when nothing was), so the
// caller decodes exactly the checked bytes.
Result checkFile(const QString &path, unsigned allowed, qint64 byteLimit = -1, QByteArray *data = nullptr);

// Runs check() itself (any of the three formats, no byte limit), then decodes the format found
// (a JPEG through libjpeg, PNG and BMP through Qt's reader for it), no format guessing, no EXIF
// rotation, so the image has exactly the checked size. A null image when anything fails; *result
// then says why: Damaged when the decoder fails, warns of damage or disagrees with the header on
// the size, TooLarge when the decoded image would pass Qt's allocation limit.
QImage decode(const QByteArray &data, Result *result = nullptr);

// The same dimension bound for a picture that arrives decoded (the clipboard): each side
// 1..MaxSide.
bool withinBound(QSize size);

// "Obraz jest za duży: " + width + " x " + height.
QString tooLargeText(QSize size);

} // namespace PictureCheck
