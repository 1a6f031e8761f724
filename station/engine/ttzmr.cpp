#include "station/engine/ttzmr.h"

#include "station/engine/recordfields.h"
#include "station/engine/stationdata.h"
#include "station/engine/tsvbase.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cmath>

using namespace RecordFields;

namespace {
constexpr int OffZmiana = 0;
constexpr int OffOldzmiana = 2;
constexpr int OffOldmc = 4;
constexpr int OffX1 = 8;
constexpr int OffX2 = 12;
constexpr int OffChangez = 16;
constexpr int OffChangem = 24;
constexpr int OffTx2 = 32;
static_assert(OffTx2 + 8 == TTZMR_R::Size);

// A stored time stamp the calendar arithmetic can take: from year 1 to year 9999, as TDateTime counts them.
bool isUsableTime(TDateTime t)
{
    return std::isfinite(t.days()) && t.days() > -693594.0 && t.days() < 2958466.0;
}
} // namespace

void TTZMR_R::encodeTo(char *d) const
{
    zero(d, 0, Size);
    putU16(d, OffZmiana, zmiana);
    putU16(d, OffOldzmiana, oldzmiana);
    putU16(d, OffOldmc, oldmc);
    putI32(d, OffX1, x1);
    putI32(d, OffX2, x2);
    putDateTime(d, OffChangez, changez);
    putDateTime(d, OffChangem, changem);
    putDateTime(d, OffTx2, tx2);
}

TTZMR_R TTZMR_R::decodeFrom(const char *s)
{
    TTZMR_R r;
    r.zmiana = getU16(s, OffZmiana);
    r.oldzmiana = getU16(s, OffOldzmiana);
    r.oldmc = getU16(s, OffOldmc);
    r.x1 = getI32(s, OffX1);
    r.x2 = getI32(s, OffX2);
    r.changez = getDateTime(s, OffChangez);
    r.changem = getDateTime(s, OffChangem);
    r.tx2 = getDateTime(s, OffTx2);
    return r;
}

QByteArray TTZMR_R::encode() const
{
    return encodeRecord(*this);
}

std::optional<TTZMR_R> TTZMR_R::decode(QByteArrayView bytes)
{
    return decodeRecord<TTZMR_R>(bytes);
}

TTZMR::Resets TTZMR::resetsOf(TSVBase &store)
{
    return {[&store](int sv) { store.reset_all_zm(sv); }, [&store](int sv) { store.reset_all_mc(sv); }};
}

TTZMR::TTZMR(const Clock &clock, const QString &programFolder)
    : m_clock(clock), m_fileName(QDir(programFolder).filePath(QStringLiteral("zmr.dat")))
{
}

void TTZMR::start()
{
    if (QFile::exists(m_fileName)) {
        std::optional<TTZMR_R> rd;
        {
            QFile file(m_fileName);
            if (file.open(QIODevice::ReadOnly))
                rd = TTZMR_R::decode(file.read(TTZMR_R::Size));
        }
        // A record whose time stamps are not dates at all is as unreadable as a short one.
        if (rd && isUsableTime(rd->changez) && isUsableTime(rd->changem))
            m_rd = *rd;
        else
            QFile::remove(m_fileName);
    }
    m_cantest = true;
}

bool TTZMR::test(const Resets &resets)
{
    if (!m_cantest)
        return true;
    // One reading of the clock, so the shift and the month are judged at the same moment.
    const TDateTime now = m_clock.now();

    // The shift number alone misses a restart in the same shift of a later day, so the start
    // of the shift last seen is compared as well.
    const int z = jakaZmiana(now);
    const bool shiftChanged = z != m_rd.oldzmiana || shiftStartOf(now) != shiftStartOf(m_rd.changez);
    if (shiftChanged) {
        m_rd.oldzmiana = static_cast<quint16>(z);
        m_rd.changez = now;
    }

    // Likewise the month number alone misses a gap of whole years.
    const TDateTime::Parts p = now.decode();
    const TDateTime::Parts seen = m_rd.changem.decode();
    const bool monthChanged = p.month != m_rd.oldmc || p.year != seen.year || p.month != seen.month;
    if (monthChanged) {
        m_rd.oldmc = static_cast<quint16>(p.month);
        m_rd.changem = now;
    }

    if (shiftChanged || monthChanged || m_unsaved)
        m_unsaved = !nadysk();

    // The counters are reset even when zmr.dat could not be written: the change has happened.
    if (shiftChanged && resets.shift) {
        for (int sv = 1; sv <= SupervisorCount; ++sv)
            resets.shift(sv);
    }
    if (monthChanged && resets.month) {
        for (int sv = 1; sv <= SupervisorCount; ++sv)
            resets.month(sv);
    }
    return !m_unsaved;
}

int TTZMR::jakaZmiana() const
{
    return jakaZmiana(m_clock.now());
}

int TTZMR::jakaZmiana(TDateTime time) const
{
    // Whole-hour windows: a shift runs from hh:00 of its first hour through hh:59 of its last.
    const int h = time.decode().hour;
    switch (m_schemat) {
    case 0:
        return h >= 6 && h < 14 ? 1 : h >= 14 && h < 22 ? 2 : 3;
    case 1:
        return h >= 7 && h < 15 ? 1 : h >= 15 && h < 23 ? 2 : 3;
    case 2:
        return h >= 6 && h < 18 ? 1 : 2;
    default:
        return 3;
    }
}

int TTZMR::bylaZmiana() const
{
    return bylaZmiana(m_clock.now());
}

int TTZMR::bylaZmiana(TDateTime time) const
{
    const int z = jakaZmiana(time);
    if (z != 1)
        return z - 1;
    // The two-shift scheme has no shift 3 to come from.
    return m_schemat == 2 ? 2 : 3;
}

int TTZMR::startHour(int shift) const
{
    static constexpr int hours[3][3] = {{6, 14, 22}, {7, 15, 23}, {6, 18, -1}};
    if (m_schemat > 2 || shift < 1 || shift > 3)
        return -1;
    return hours[m_schemat][shift - 1];
}

TDateTime TTZMR::PoczatekZmiany(int year, int month, int day, int shift) const
{
    const TDateTime date = TDateTime::encodeDate(year, month, day);
    const int h = startHour(shift);
    return h < 0 ? date : date + h / 24.0;
}

TDateTime TTZMR::shiftStartOf(TDateTime time) const
{
    const int h = startHour(jakaZmiana(time));
    // Under a scheme without start hours every time is in one endless shift.
    if (h < 0)
        return TDateTime();
    TDateTime date = time.datePart();
    // Past midnight the night shift still belongs to the evening it started in.
    if (time.decode().hour < h)
        date = date - 1.0;
    return date + h / 24.0;
}

bool TTZMR::nadysk()
{
    // Written beside the old file and renamed over it, so a crash leaves the old record or the new.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray image = m_rd.encode();
    if (file.write(image) != image.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
