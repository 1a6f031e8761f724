#include "framework/helpers/picturecheck.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSysInfo>

#include <cstdio> // before jpeglib.h, which uses FILE

#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace PictureCheck {

namespace {

// Every read below is bounds-checked against n before it happens: the bytes are hostile.
struct Bytes
{
    const uchar *p;
    qint64 n;

    quint32 be16(qint64 at) const { return quint32(p[at]) << 8 | p[at + 1]; }
    quint32 be32(qint64 at) const { return be16(at) << 16 | be16(at + 2); }
    quint32 le16(qint64 at) const { return quint32(p[at + 1]) << 8 | p[at]; }
    quint32 le32(qint64 at) const { return le16(at + 2) << 16 | le16(at); }
};

Result finish(Result r, Verdict verdict)
{
    r.verdict = verdict;
    return r;
}

// The size is already in r; Ok, Damaged or TooLarge by the sides alone.
std::optional<Verdict> sideVerdict(qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0)
        return Verdict::Damaged;
    if (width > MaxSide || height > MaxSide)
        return Verdict::TooLarge;
    return std::nullopt;
}

QSize clampedSize(qint64 width, qint64 height)
{
    constexpr qint64 top = std::numeric_limits<int>::max();
    return QSize(int(std::clamp<qint64>(width, 0, top)), int(std::clamp<qint64>(height, 0, top)));
}

bool isFrameHeader(uchar marker)
{
    // SOF0..SOF15 share C0..CF with DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The fewest entropy-coded bytes a Huffman-coded DCT frame (baseline, extended, progressive) can
// have: every 8 x 8 block of every component needs its DC difference coded at least once, and
// the shortest Huffman code is one bit. -1: the sampling factors are invalid. Lossless,
// hierarchical and arithmetic frames have no such floor: 0.
// `frame` is the offset of the frame header's length field.
qint64 leastJpegData(const Bytes &b, qint64 frame, uchar marker, qint64 width, qint64 height)
{
    if (marker != 0xC0 && marker != 0xC1 && marker != 0xC2)
        return 0;
    const int components = b.p[frame + 7];
    int hMax = 1;
    int vMax = 1;
    for (int c = 0; c < components; ++c) {
        const int h = b.p[frame + 9 + 3 * c] >> 4;
        const int v = b.p[frame + 9 + 3 * c] & 0x0F;
        if (h < 1 || h > 4 || v < 1 || v > 4)
            return -1;
        hMax = std::max(hMax, h);
        vMax = std::max(vMax, v);
    }
    const auto ceilDiv = [](qint64 a, qint64 d) { return (a + d - 1) / d; };
    qint64 blocks = 0;
    for (int c = 0; c < components; ++c) {
        const int h = b.p[frame + 9 + 3 * c] >> 4;
        const int v = b.p[frame + 9 + 3 * c] & 0x0F;
        blocks += ceilDiv(ceilDiv(width * h, hMax), 8) * ceilDiv(ceilDiv(height * v, vMax), 8);
    }
    return blocks / 8;
}

// A Huffman table in the canonical form of the JPEG standard: per code length the largest code
// and the offset from a code to its symbol's index.
struct HuffmanTable
{
    bool defined = false;
    bool dcUsable = false; // a DC table's symbols are bit counts up to 15; the decoder refuses others
    std::array<qint32, 17> maxCode{}; // by length 1..16; -1: no code of that length
    std::array<qint32, 17> valueOffset{};
    std::array<uchar, 256> values{};
    // Codes of up to 8 bits by their next 8 bits: length << 8 | symbol; 0 for a longer code.
    std::array<quint16, 256> shortCodes{};
};

struct HuffmanTables
{
    HuffmanTable dc[4];
    HuffmanTable ac[4];
};

// One DHT segment's tables, [at, end). False when malformed (the decoder refuses it as well).
bool readHuffmanTables(const Bytes &b, qint64 at, qint64 end, HuffmanTables &tables)
{
    while (at < end) {
        if (at + 17 > end)
            return false;
        const int classAndId = b.p[at];
        if ((classAndId >> 4) > 1 || (classAndId & 0x0F) > 3)
            return false;
        HuffmanTable &t = (classAndId >> 4 ? tables.ac : tables.dc)[classAndId & 0x03];
        int total = 0;
        for (int length = 1; length <= 16; ++length)
            total += b.p[at + length];
        if (total > 256 || at + 17 + total > end)
            return false;
        qint32 code = 0;
        int index = 0;
        for (int length = 1; length <= 16; ++length) {
            const int count = b.p[at + length];
            t.valueOffset[length] = index - code;
            code += count;
            index += count;
            t.maxCode[length] = count ? code - 1 : -1;
            if (code >= (qint32(1) << length)) // no code may be all ones
                return false;
            code <<= 1;
        }
        std::memcpy(t.values.data(), b.p + at + 17, size_t(total));
        t.shortCodes.fill(0);
        for (int length = 1; length <= 8; ++length) {
            for (qint32 c = t.maxCode[length] - b.p[at + length] + 1; c <= t.maxCode[length]; ++c) {
                const quint16 entry = quint16(length << 8 | t.values[c + t.valueOffset[length]]);
                const int shift = 8 - length;
                std::fill_n(t.shortCodes.begin() + (c << shift), 1 << shift, entry);
            }
        }
        t.dcUsable = std::all_of(t.values.begin(), t.values.begin() + total, [](uchar v) { return v <= 15; });
        t.defined = true;
        at += 17 + total;
    }
    return true;
}

// The bits of one scan's entropy-coded data, stuffed zeros taken out. Past the data (at the marker
// that ends it, or at the next restart marker) it yields zero bits, as the decoder does, and counts
// how many of those were used.
class ScanBits
{
public:
    ScanBits(const Bytes &b, qint64 from, qint64 to) : m_p(b.p), m_pos(from), m_end(to) {}

    // The next 16 bits, to look a code up in.
    quint32 peek16()
    {
        if (m_count < 16)
            fill();
        return quint32(m_buffer >> (m_count - 16)) & 0xFFFF;
    }
    void take(int n)
    {
        if (m_count < n)
            fill();
        m_count -= n;
        m_used += n;
    }
    // The data ended before the blocks did: the decoder would fill in grey.
    bool overrun() const { return m_used > m_real; }

    // Ends a restart interval: its data must have sufficed, and the restart marker numbered
    // `index` modulo 8 must follow. The bits left over are padding; the decoder skips any stray
    // bytes before the marker, and so does this.
    bool restart(qint64 index)
    {
        if (overrun())
            return false;
        qint64 q = m_pos;
        for (;;) {
            const void *ff = q < m_end ? std::memchr(m_p + q, 0xFF, size_t(m_end - q)) : nullptr;
            if (!ff)
                return false;
            q = static_cast<const uchar *>(ff) - m_p;
            while (q < m_end && m_p[q] == 0xFF)
                ++q;
            if (q >= m_end)
                return false;
            if (m_p[q] != 0x00)
                break;
            ++q;
        }
        if (m_p[q] != 0xD0 + (index & 7))
            return false;
        m_pos = q + 1;
        m_buffer = 0;
        m_count = 0;
        m_used = 0;
        m_real = 0;
        m_atMarker = false;
        return true;
    }

private:
    void fill()
    {
        while (m_count <= 56) {
            uchar byte = 0;
            if (!m_atMarker) {
                if (m_pos < m_end && m_p[m_pos] != 0xFF) {
                    byte = m_p[m_pos++];
                    m_real += 8;
                } else if (m_pos + 1 < m_end && m_p[m_pos + 1] == 0x00) {
                    byte = 0xFF;
                    m_pos += 2;
                    m_real += 8;
                } else {
                    m_atMarker = true; // stays at the marker for restart()
                }
            }
            m_buffer = m_buffer << 8 | byte;
            m_count += 8;
        }
    }

    const uchar *m_p;
    qint64 m_pos;
    qint64 m_end;
    quint64 m_buffer = 0;
    int m_count = 0;
    qint64 m_used = 0;
    qint64 m_real = 0;
    bool m_atMarker = false;
};

// -1 for a code the table does not hold.
int decodeSymbol(ScanBits &bits, const HuffmanTable &t)
{
    const quint32 look = bits.peek16();
    if (const quint16 entry = t.shortCodes[look >> 8]) {
        bits.take(entry >> 8);
        return entry & 0xFF;
    }
    for (int length = 9; length <= 16; ++length) {
        const qint32 code = qint32(look >> (16 - length));
        if (code <= t.maxCode[length]) {
            bits.take(length);
            return t.values[code + t.valueOffset[length]];
        }
    }
    return -1;
}

struct FrameComponent
{
    int id;
    int h;
    int v;
};

struct Frame
{
    qint64 width = 0;
    qint64 height = 0;
    int hMax = 1;
    int vMax = 1;
    std::vector<FrameComponent> components;
};

enum class ScanData { Whole, Short, NotWalked };

// Walks the Huffman codes of a sequential scan block by block, as the decoder will, to see that
// its data holds every block (every restart interval its blocks). Only what the decoder reads
// exactly like this is walked; anything else (a table left to the decoder's defaults, an odd scan
// header) is NotWalked and left to the structural checks.
ScanData walkSequentialScan(const Bytes &b, qint64 header, qint64 from, qint64 to, const Frame &frame,
    const HuffmanTables &tables, qint64 restartInterval)
{
    // header: the SOS length field; then the component count, two bytes per component
    if (b.be16(header) < 6)
        return ScanData::NotWalked;
    const int count = b.p[header + 2];
    if (count < 1 || count > 4 || b.be16(header) < quint32(6 + 2 * count))
        return ScanData::NotWalked;
    struct Part
    {
        const FrameComponent *component;
        const HuffmanTable *dc;
        const HuffmanTable *ac;
    };
    std::vector<Part> parts;
    int blocksPerMcu = 0;
    for (int i = 0; i < count; ++i) {
        const int id = b.p[header + 3 + 2 * i];
        const int selectors = b.p[header + 4 + 2 * i];
        const auto c = std::find_if(frame.components.begin(), frame.components.end(),
            [id](const FrameComponent &fc) { return fc.id == id; });
        if (c == frame.components.end() || (selectors >> 4) > 3 || (selectors & 0x0F) > 3)
            return ScanData::NotWalked;
        const HuffmanTable &dc = tables.dc[selectors >> 4];
        const HuffmanTable &ac = tables.ac[selectors & 0x0F];
        if (!dc.defined || !dc.dcUsable || !ac.defined)
            return ScanData::NotWalked;
        parts.push_back({&*c, &dc, &ac});
        blocksPerMcu += c->h * c->v;
    }
    if (count > 1 && blocksPerMcu > 10)
        return ScanData::NotWalked;

    const auto ceilDiv = [](qint64 a, qint64 d) { return (a + d - 1) / d; };
    ScanBits bits(b, from, to);
    const auto block = [&bits](const Part &part) {
        const int dcBits = decodeSymbol(bits, *part.dc);
        if (dcBits < 0)
            return false;
        bits.take(dcBits);
        for (int k = 1; k < 64; ++k) {
            const int runAndSize = decodeSymbol(bits, *part.ac);
            if (runAndSize < 0)
                return false;
            const int run = runAndSize >> 4;
            const int size = runAndSize & 0x0F;
            if (size) {
                k += run;
                bits.take(size);
            } else if (run == 15) {
                k += 15;
            } else {
                break; // end of block
            }
        }
        return !bits.overrun();
    };
    // One component alone is coded block by block, without the padding of a whole MCU.
    const FrameComponent &single = *parts[0].component;
    const qint64 mcus = count == 1
        ? ceilDiv(ceilDiv(frame.width * single.h, frame.hMax), 8) * ceilDiv(ceilDiv(frame.height * single.v, frame.vMax), 8)
        : ceilDiv(frame.width, 8 * frame.hMax) * ceilDiv(frame.height, 8 * frame.vMax);
    qint64 restarts = 0;
    for (qint64 i = 0; i < mcus; ++i) {
        if (restartInterval > 0 && i > 0 && i % restartInterval == 0 && !bits.restart(restarts++))
            return ScanData::Short;
        for (const Part &part : parts)
            for (int n = count == 1 ? 1 : part.component->h * part.component->v; n > 0; --n)
                if (!block(part))
                    return ScanData::Short;
    }
    return ScanData::Whole;
}

// Walks the marker segments from SOI: the first frame header gives the size, every scan's
// entropy-coded data is skipped to the marker that ends it, and the walk must arrive at EOI.
// A file cut short runs off the end somewhere on the way: Qt's decoder would then invent an end
// marker and hand back a half-grey picture without an error. The same grey picture comes from
// scans whose data ends before their last block: a sequential scan's codes are walked to see that
// they cover every block, and any frame must have at least its floor of coded data (a small file
// patched to a large size is refused before the decoder allocates for it).
Result checkJpeg(const Bytes &b, Result r)
{
    qint64 pos = 2; // past SOI
    bool haveFrame = false;
    bool haveScan = false;
    qint64 leastData = 0;
    qint64 entropyData = 0;
    Frame frame;
    bool sequential = false; // baseline or extended Huffman: its scans can be walked
    bool walkable = true;    // every table readable
    qint64 restartInterval = 0;
    HuffmanTables tables;
    // A DCT frame (sequential or progressive, Huffman or arithmetic) is complete when every
    // component has been in a scan that codes its DC coefficient: a sequential scan codes all of
    // its components' coefficients, a progressive one its spectral band. No encoder writes less
    // (libjpeg refuses such a scan script), and a file cut between two scans before that point,
    // an end marker put back, decodes without a word from libjpeg with a component flat. Beyond
    // it a progressive script may legitimately end anywhere (every coefficient down to Al 1 only,
    // high coefficients never coded), so a file cut between two later scans is a whole picture to
    // any decoder and is taken as one.
    bool counted = false;
    bool progressive = false;
    std::vector<bool> dcCoded;
    const auto everyDcCoded = [&] {
        return !counted || std::all_of(dcCoded.begin(), dcCoded.end(), [](bool coded) { return coded; });
    };
    for (;;) {
        // The next marker, found the way the decoder finds it: stray bytes before it are skipped
        // (webcams and scanners pad with some; libjpeg warns and reads on), FF FF is a fill byte,
        // FF 00 no marker.
        uchar marker = 0;
        while (marker == 0) {
            const void *ff = pos < b.n ? std::memchr(b.p + pos, 0xFF, size_t(b.n - pos)) : nullptr;
            if (!ff)
                return finish(r, Verdict::Damaged);
            pos = static_cast<const uchar *>(ff) - b.p;
            while (pos < b.n && b.p[pos] == 0xFF)
                ++pos;
            if (pos >= b.n)
                return finish(r, Verdict::Damaged);
            marker = b.p[pos++];
        }
        if (marker == 0xD9) { // EOI
            const bool whole = haveFrame && haveScan && entropyData >= leastData && everyDcCoded();
            return finish(r, whole ? Verdict::Ok : Verdict::Damaged);
        }
        if (marker == 0xD8)
            return finish(r, Verdict::Damaged);
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) // standalone: RSTn, TEM
            continue;
        if (pos + 2 > b.n)
            return finish(r, Verdict::Damaged);
        const qint64 length = b.be16(pos); // counts its own two bytes
        if (length < 2 || pos + length > b.n)
            return finish(r, Verdict::Damaged);
        if (isFrameHeader(marker)) {
            // precision, height, width, component count, then three bytes per component
            if (haveFrame || length < 8 || length < 8 + 3 * qint64(b.p[pos + 7]) || b.p[pos + 7] == 0)
                return finish(r, Verdict::Damaged);
            const qint64 height = b.be16(pos + 3);
            const qint64 width = b.be16(pos + 5);
            r.size = clampedSize(width, height);
            if (const auto v = sideVerdict(width, height))
                return finish(r, *v);
            leastData = leastJpegData(b, pos, marker, width, height);
            if (leastData < 0)
                return finish(r, Verdict::Damaged);
            haveFrame = true;
            frame.width = width;
            frame.height = height;
            const int components = b.p[pos + 7];
            for (int c = 0; c < components; ++c) {
                const uchar sampling = b.p[pos + 9 + 3 * c];
                frame.components.push_back({b.p[pos + 8 + 3 * c], sampling >> 4, sampling & 0x0F});
                frame.hMax = std::max(frame.hMax, sampling >> 4);
                frame.vMax = std::max(frame.vMax, sampling & 0x0F);
            }
            sequential = (marker == 0xC0 || marker == 0xC1) && components <= 4;
            progressive = marker == 0xC2 || marker == 0xCA;
            counted = progressive || marker == 0xC0 || marker == 0xC1 || marker == 0xC9;
            dcCoded.assign(size_t(components), false);
        } else if (marker == 0xC4) { // DHT
            walkable = walkable && readHuffmanTables(b, pos + 2, pos + length, tables);
        } else if (marker == 0xDD) { // DRI
            walkable = walkable && length == 4;
            restartInterval = length == 4 ? b.be16(pos + 2) : 0;
        }
        const qint64 segment = pos;
        pos += length;
        if (marker != 0xDA) // not SOS
            continue;
        if (!haveFrame)
            return finish(r, Verdict::Damaged);
        haveScan = true;
        if (counted) {
            // component count, (selector, tables) per component, then Ss and Se
            const int count = b.p[segment + 2];
            if (length < 6 + 2 * count)
                return finish(r, Verdict::Damaged);
            const int ss = progressive ? b.p[segment + 3 + 2 * count] : 0;
            const int se = progressive ? b.p[segment + 4 + 2 * count] : 63;
            if (ss > se || se > 63)
                return finish(r, Verdict::Damaged);
            for (int k = 0; k < count; ++k) {
                const int id = b.p[segment + 3 + 2 * k];
                const auto c = std::find_if(frame.components.begin(), frame.components.end(),
                    [id](const FrameComponent &f) { return f.id == id; });
                if (c == frame.components.end())
                    return finish(r, Verdict::Damaged);
                if (ss == 0)
                    dcCoded[size_t(c - frame.components.begin())] = true;
            }
        }
        // Entropy-coded data runs to the first FF that is neither a stuffed zero (FF 00) nor a
        // restart marker (FF D0..D7); FF FF is a fill byte before the marker.
        const qint64 scanStart = pos;
        for (;;) {
            const void *ff = pos < b.n ? std::memchr(b.p + pos, 0xFF, size_t(b.n - pos)) : nullptr;
            if (!ff)
                return finish(r, Verdict::Damaged);
            const qint64 at = static_cast<const uchar *>(ff) - b.p;
            if (at + 1 >= b.n)
                return finish(r, Verdict::Damaged);
            const uchar next = b.p[at + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                pos = at + 2;
            } else if (next == 0xFF) {
                pos = at + 1;
            } else {
                pos = at;
                break;
            }
        }
        entropyData += pos - scanStart;
        if (sequential && walkable
            && walkSequentialScan(b, segment, scanStart, pos, frame, tables, restartInterval) == ScanData::Short)
            return finish(r, Verdict::Damaged);
    }
}

// Bits per pixel of a valid colour type and bit depth; 0 for an invalid pair.
int pngBitsPerPixel(int colourType, int depth)
{
    const bool upTo8 = depth == 1 || depth == 2 || depth == 4 || depth == 8;
    const bool from8 = depth == 8 || depth == 16;
    switch (colourType) {
    case 0: // grey
        return upTo8 || depth == 16 ? depth : 0;
    case 3: // palette
        return upTo8 ? depth : 0;
    case 2: // RGB
        return from8 ? 3 * depth : 0;
    case 4: // grey and alpha
        return from8 ? 2 * depth : 0;
    case 6: // RGBA
        return from8 ? 4 * depth : 0;
    }
    return 0;
}

// IHDR first (its size), then chunk by chunk to IEND. libpng refuses a cut-short PNG itself, but
// walking the chunks costs nothing and says Damaged before anything is decoded. Deflate packs at
// most 1032 bytes into one (a 258-byte match in two one-bit codes), so IDAT data below the
// pixels' bytes / 1032 cannot be the picture the header claims: refused before Qt allocates it.
Result checkPng(const Bytes &b, Result r)
{
    constexpr qint64 signature = 8;
    constexpr qint64 chunkOverhead = 12; // length, type, CRC
    if (b.n < signature + chunkOverhead + 13 || b.be32(signature) != 13
        || std::memcmp(b.p + signature + 4, "IHDR", 4) != 0)
        return finish(r, Verdict::Damaged);
    const qint64 width = b.be32(signature + 8);
    const qint64 height = b.be32(signature + 12);
    constexpr qint64 pngMax = std::numeric_limits<qint32>::max(); // above it the header is invalid
    r.size = clampedSize(width, height);
    if (width > pngMax || height > pngMax)
        return finish(r, Verdict::Damaged);
    if (const auto v = sideVerdict(width, height))
        return finish(r, *v);
    const int bitsPerPixel = pngBitsPerPixel(b.p[signature + 17], b.p[signature + 16]);
    if (bitsPerPixel == 0)
        return finish(r, Verdict::Damaged);
    const qint64 pixelBytes = (width * height * bitsPerPixel + 7) / 8;
    constexpr qint64 deflateMostPacked = 1032;
    qint64 imageData = 0;
    qint64 pos = signature;
    while (pos + chunkOverhead <= b.n) {
        const qint64 length = b.be32(pos);
        if (length > pngMax || pos + chunkOverhead + length > b.n)
            return finish(r, Verdict::Damaged);
        if (std::memcmp(b.p + pos + 4, "IDAT", 4) == 0)
            imageData += length;
        const bool end = std::memcmp(b.p + pos + 4, "IEND", 4) == 0;
        pos += chunkOverhead + length;
        if (end)
            return finish(r, imageData * deflateMostPacked >= pixelBytes ? Verdict::Ok : Verdict::Damaged);
    }
    return finish(r, Verdict::Damaged);
}

constexpr qint64 bmpFileHeader = 14;

bool knownBmpInfoHeader(quint32 size)
{
    // OS/2 1.x core header, Windows 3 info header, its bit-field extensions, OS/2 2.x, V4, V5
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 || size == 124;
}

// The info header gives the size (a negative height is a top-down picture of that height); an
// uncompressed picture must then hold every row, since Qt's reader quietly returns a partly
// black picture for a cut-short one.
Result checkBmp(const Bytes &b, Result r)
{
    const quint32 infoSize = b.le32(bmpFileHeader);
    const bool core = infoSize == 12;
    if (b.n < bmpFileHeader + infoSize)
        return finish(r, Verdict::Damaged);
    const qint64 width = core ? qint64(b.le16(18)) : qint64(qint32(b.le32(18)));
    const qint64 rawHeight = core ? qint64(b.le16(20)) : qint64(qint32(b.le32(22)));
    const qint64 height = rawHeight < 0 ? -rawHeight : rawHeight;
    const quint32 bitsPerPixel = core ? b.le16(24) : b.le16(28);
    const quint32 compression = core ? 0 : b.le32(30);
    r.size = clampedSize(width, height);
    if (const auto v = sideVerdict(width, height))
        return finish(r, *v);
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16
        && bitsPerPixel != 24 && bitsPerPixel != 32)
        return finish(r, Verdict::Damaged);
    const qint64 pixels = b.le32(10);
    if (pixels < bmpFileHeader + infoSize || pixels >= b.n)
        return finish(r, Verdict::Damaged);
    enum { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };
    switch (compression) {
    case Rle8:
    case Rle4:
        return finish(r, Verdict::Ok); // run lengths: the size of the data is not known ahead
    case Rgb:
    case BitFields:
    case AlphaBitFields: {
        // Rows are padded to four bytes; a writer may leave out the last row's padding.
        const qint64 rowBits = width * bitsPerPixel;
        const qint64 stride = (rowBits + 31) / 32 * 4;
        const qint64 needed = pixels + stride * (height - 1) + (rowBits + 7) / 8;
        return finish(r, needed <= b.n ? Verdict::Ok : Verdict::Damaged);
    }
    default: // JPEG or PNG inside a BMP, or an unknown method: nothing here decodes it
        return finish(r, Verdict::Damaged);
    }
}

bool looksLikeBmp(const Bytes &b)
{
    // "BM" alone is two letters of any text; the info header size and one plane tell a bitmap.
    constexpr qint64 shortest = bmpFileHeader + 16;
    if (b.n < shortest || b.p[0] != 'B' || b.p[1] != 'M')
        return false;
    const quint32 infoSize = b.le32(bmpFileHeader);
    if (!knownBmpInfoHeader(infoSize))
        return false;
    return (infoSize == 12 ? b.le16(22) : b.le16(26)) == 1;
}

Format formatOf(const Bytes &b)
{
    if (b.n >= 3 && b.p[0] == 0xFF && b.p[1] == 0xD8 && b.p[2] == 0xFF)
        return Jpeg;
    if (b.n >= 8 && std::memcmp(b.p, "\x89PNG\r\n\x1A\n", 8) == 0)
        return Png;
    if (looksLikeBmp(b))
        return Bmp;
    return Format{};
}

QByteArray readerFormat(Format format)
{
    switch (format) {
    case Jpeg:
        return QByteArrayLiteral("jpeg");
    case Bmp:
        return QByteArrayLiteral("bmp");
    case Png:
        return QByteArrayLiteral("png");
    }
    return {};
}

// libjpeg's error manager, with the way back out of the decoder. libjpeg reports errors and
// warnings through the manager, which must come first: it hands back a pointer to it.
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf exit;
};

// Warnings after which the picture is still read whole. Bytes skipped before a marker lie
// outside the coded data (webcams and scanners pad before the end marker or a restart marker);
// a newer JFIF version or a broken colour profile leaves the pixels as they are. Every other
// warning means data that ended early, is corrupt or does not follow its scan script: the decoder
// would fill in grey or guess, and report success.
bool harmlessJpegWarning(int code)
{
    return code == JWRN_EXTRANEOUS_DATA || code == JWRN_JFIF_MAJOR || code == JWRN_BOGUS_ICC;
}

[[noreturn]] void leaveJpegDecoder(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors *>(info->err)->exit, 1);
}

void judgeJpegMessage(j_common_ptr info, int level)
{
    // level < 0: a warning; others are traces.
    if (level < 0 && !harmlessJpegWarning(info->err->msg_code))
        leaveJpegDecoder(info);
}

// The two steps of a decode under libjpeg's error handling. No object with a destructor lives in
// these frames, so leaving them by longjmp skips nothing; the caller destroys the decoder.
bool readJpegHeader(jpeg_decompress_struct *info, JpegErrors *errors, const QByteArray &data)
{
    if (setjmp(errors->exit))
        return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, reinterpret_cast<const unsigned char *>(data.constData()), static_cast<unsigned long>(data.size()));
    return jpeg_read_header(info, TRUE) == JPEG_HEADER_OK;
}

bool readJpegPixels(jpeg_decompress_struct *info, JpegErrors *errors, uchar *bits, qsizetype bytesPerLine)
{
    if (setjmp(errors->exit))
        return false;
    jpeg_start_decompress(info);
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = bits + qsizetype(info->output_scanline) * bytesPerLine;
        jpeg_read_scanlines(info, &row, 1);
    }
    // Reads on to the end marker, so a fault after the last row is heard as well.
    jpeg_finish_decompress(info);
    return true;
}

// Decodes a checked JPEG through libjpeg, refusing it at the first warning that is not harmless:
// data that ends early ("premature end of data segment", a progressive scan cut short and an end
// marker put back) or is corrupt would otherwise decode to a picture grey from there on, with no
// error to tell. *why is set when the image is null.
QImage decodeJpeg(const QByteArray &data, const Result &r, const std::function<bool(qint64)> &aboveLimit,
    Verdict *why)
{
    *why = Verdict::Damaged;
    JpegErrors errors;
    jpeg_decompress_struct info{}; // destroying it is harmless however far creating it got
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = leaveJpegDecoder;
    errors.manager.emit_message = judgeJpegMessage;
    const std::unique_ptr<jpeg_decompress_struct, void (*)(jpeg_decompress_struct *)> owner(
        &info, [](jpeg_decompress_struct *i) { jpeg_destroy_decompress(i); });
    if (!readJpegHeader(&info, &errors, data))
        return {};
    if (QSize(int(info.image_width), int(info.image_height)) != r.size)
        return {};
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (aboveLimit(grey ? 8 : 32)) {
        *why = Verdict::TooLarge;
        return {};
    }
    QImage image(r.size, grey ? QImage::Format_Grayscale8 : cmyk ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        *why = Verdict::TooLarge;
        return {};
    }
    // QImage's 32-bit formats are words 0xAARRGGBB in the machine's byte order.
    info.out_color_space = grey ? JCS_GRAYSCALE
        : cmyk                  ? JCS_CMYK
        : QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX
                                                        : JCS_EXT_XRGB;
    if (!readJpegPixels(&info, &errors, image.bits(), image.bytesPerLine()))
        return {};
    if (cmyk) {
        // The same conversion as Qt's JPEG reader: the inverted CMYK that Adobe's writers store.
        for (int y = 0; y < image.height(); ++y) {
            uchar *line = image.scanLine(y);
            auto *out = reinterpret_cast<QRgb *>(line);
            for (int x = 0; x < image.width(); ++x) {
                const uchar *in = line + 4 * x;
                const int k = in[3];
                out[x] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
            }
        }
        image.reinterpretAsFormat(QImage::Format_RGB32);
    }
    return image;
}

} // namespace

qint64 byteLimit(int megabytes)
{
    return qint64(megabytes <= 0 ? 3 : megabytes) * 1'000'000;
}

Result check(const QByteArray &data, unsigned allowed, qint64 limit)
{
    Result r;
    r.bytes = data.size();
    if (data.isEmpty())
        return finish(r, Verdict::Empty);
    if (limit >= 0 && r.bytes >= limit)
        return finish(r, Verdict::TooManyBytes);
    const Bytes b{reinterpret_cast<const uchar *>(data.constData()), data.size()};
    r.format = formatOf(b);
    if (r.format == Format{} || !(allowed & r.format))
        return finish(r, Verdict::WrongFormat);
    switch (r.format) {
    case Jpeg:
        return checkJpeg(b, r);
    case Bmp:
        return checkBmp(b, r);
    case Png:
        return checkPng(b, r);
    }
    return finish(r, Verdict::WrongFormat);
}

Result checkFile(const QString &path, unsigned allowed, qint64 limit, QByteArray *data)
{
    if (data)
        data->clear();
    Result r;
    // Only a regular file: opening a named pipe waits for a writer, a device may never end.
    if (!QFileInfo(path).isFile())
        return finish(r, Verdict::Damaged);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return finish(r, Verdict::Damaged);
    // The file may grow after size(): the read below stops at the limit as well.
    if (limit >= 0 && file.size() >= limit) {
        r.bytes = file.size();
        return finish(r, Verdict::TooManyBytes);
    }
    // QIODevice::read(n) allocates n bytes up front: read in pieces, never past the limit.
    constexpr qint64 piece = 1 << 20;
    QByteArray bytes;
    for (;;) {
        const qint64 want = limit >= 0 ? std::min(piece, limit - bytes.size()) : piece;
        if (want <= 0)
            break;
        const QByteArray got = file.read(want);
        if (got.isEmpty())
            break;
        bytes += got;
    }
    if (file.error() != QFileDevice::NoError) {
        r.bytes = bytes.size();
        return finish(r, Verdict::Damaged);
    }
    r = check(bytes, allowed, limit);
    if (data)
        *data = std::move(bytes);
    return r;
}

QImage decode(const QByteArray &data, Result *result)
{
    Result r = check(data, Jpeg | Bmp | Png);
    const auto fail = [&](Verdict verdict) {
        r.verdict = verdict;
        if (result)
            *result = r;
        return QImage();
    };
    if (!r.ok())
        return fail(r.verdict);
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    const auto above = [&](qint64 bitsPerPixel) {
        const qint64 bytes = (qint64(r.size.width()) * bitsPerPixel + 31) / 32 * 4 * r.size.height();
        return limitBytes > 0 && bytes > limitBytes;
    };
    if (r.format == Jpeg) {
        Verdict why = Verdict::Damaged;
        QImage image = decodeJpeg(data, r, above, &why);
        if (image.isNull())
            return fail(why);
        if (result)
            *result = r;
        return image;
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, readerFormat(r.format));
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    // The reader allocates by its own reading of the header: it must be the checked size. Qt's
    // BMP reader tells a top-down bitmap by its negative height.
    QSize readerSize = reader.size();
    if (r.format == Bmp && readerSize.height() < 0 && readerSize.height() >= -MaxSide)
        readerSize.setHeight(-readerSize.height());
    if (readerSize != r.size)
        return fail(Verdict::Damaged);
    // Qt refuses an image above its allocation limit: say TooLarge rather than Damaged, and don't
    // start a decode that cannot finish.
    const QImage::Format imageFormat = reader.imageFormat();
    const qint64 bitsPerPixel =
        imageFormat == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(imageFormat).bitsPerPixel();
    if (above(bitsPerPixel))
        return fail(Verdict::TooLarge);
    QImage image;
    // A reader may count a picture at four bytes a pixel against the limit whatever its format.
    if (!reader.read(&image))
        return fail(above(std::max<qint64>(bitsPerPixel, 32)) ? Verdict::TooLarge : Verdict::Damaged);
    if (image.size() != r.size)
        return fail(Verdict::Damaged);
    if (result)
        *result = r;
    return image;
}

bool withinBound(QSize size)
{
    return size.width() >= 1 && size.height() >= 1 && size.width() <= MaxSide && size.height() <= MaxSide;
}

QString tooLargeText(QSize size)
{
    return u"Obraz jest za duży: "_s + QString::number(size.width()) + u" x "_s + QString::number(size.height());
}

} // namespace PictureCheck
