/*
 * Keeps typed rows in memory: fields are added first, CreateDS closes the definitions and lists
 * the grid columns, then Append adds rows and the setters fill the current one. A row holds one
 * QVariant per slot, so the same slot number indexes both the definitions and a row. Values pass
 * through converted on the way in and are turned into text by displayText or FBN on the way out.
 * Navigation and Append go through moveCurrent, which notifies ExtScroll; CreateDS, ResetDS and
 * Sort set the current row directly, without that call.
 */
#include "framework/views/memtable/memorytable.h"

#include "framework/helpers/formatpatterns.h"

#include <QMetaType>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Numbers in texts use the station's decimal separator, as the number fields show them.
bool parseFloat(const QString &text, double &out)
{
    QString t = text.trimmed();
    const QChar sep = formatSettings().decimalSeparator;
    // A point is accepted beside the station's own separator: with a comma set, "2,5" and "2.5"
    // both give 2.5.
    if (sep != QLatin1Char('.'))
        t.replace(sep, QLatin1Char('.'));
    bool ok = false;
    out = t.toDouble(&ok);
    return ok;
}

// Integer fields take a float rounded half to even, as the number fields always did.
bool roundToInt(double v, int &out)
{
    const double r = std::nearbyint(v);
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined. NaN and infinities are refused here too; 2.5 gives 2 and 3.5 gives 4.
    if (!std::isfinite(r) || r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        return false;
    out = int(r);
    return true;
}

int compareValues(const QVariant &a, const QVariant &b)
{
    // A null against a value gives -1, a value against a null gives 1, and two nulls are equal.
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull()); // null first
    // The type of the first value decides for both, as a slot's values that are not null share one
    // type.
    if (a.typeId() == QMetaType::QString)
        return QString::localeAwareCompare(a.toString(), b.toString());
    const double x = a.toDouble();
    const double y = b.toDouble();
    return x < y ? -1 : (y < x ? 1 : 0);
}

} // namespace

bool MemoryTable::addField(FieldType type, const QString &aField, int aSize, const QString &aFormat)
{
    if (m_created || m_rfIdx >= kSlots || aField.isEmpty() || fieldIndex(aField) >= 0)
        return false;
    TVelmarVDSFR &slot = m_slots[size_t(m_rfIdx)];
    slot = TVelmarVDSFR{};
    slot.aTyp = type;
    slot.aField = aField;
    slot.aSize = type == ftText ? aSize : 0;
    slot.aFormatFloat = type == ftFloat ? aFormat : QString();
    ++m_rfIdx;
    return true;
}

// Works on the slot added last, so it must follow a successful add. A refused add arrives as false
// and leaves the earlier slot untouched.
bool MemoryTable::markForGrid(bool added, const QString &aName, int gWidth)
{
    if (!added)
        return false;
    TVelmarVDSFR &slot = m_slots[size_t(m_rfIdx - 1)];
    slot.inGrid = true;
    slot.aName = aName;
    slot.GridWidth = gWidth;
    return true;
}

bool MemoryTable::AddInt(const QString &aField) { return addField(ftInteger, aField, 0, QString()); }
bool MemoryTable::AddStr(const QString &aField, int aSize) { return addField(ftText, aField, aSize, QString()); }
bool MemoryTable::AddFloat(const QString &aField, const QString &aFormat)
{
    return addField(ftFloat, aField, 0, aFormat);
}

bool MemoryTable::GAddInt(const QString &aField, const QString &aName, int gWidth)
{
    return markForGrid(AddInt(aField), aName, gWidth);
}

bool MemoryTable::GAddStr(const QString &aField, int aSize, const QString &aName, int gWidth)
{
    return markForGrid(AddStr(aField, aSize), aName, gWidth);
}

bool MemoryTable::GAddFloat(const QString &aField, const QString &aFormat, const QString &aName, int gWidth)
{
    return markForGrid(AddFloat(aField, aFormat), aName, gWidth);
}

void MemoryTable::SetGridFieldParam(bool aBold, bool aRight, StoredColor::TColor aColor)
{
    if (m_rfIdx == 0)
        return;
    TVelmarVDSFR &slot = m_slots[size_t(m_rfIdx - 1)];
    slot.GridBold = aBold;
    slot.GridRightJustify = aRight;
    slot.GridFontColor = aColor;
}

void MemoryTable::CreateDS()
{
    m_created = true;
    m_gridSlots.clear();
    // Grid columns are numbered by their place in this list, not by slot: if slot 1 of three is
    // hidden, column 1 is slot 2.
    for (int i = 0; i < m_rfIdx; ++i)
        if (m_slots[size_t(i)].inGrid)
            m_gridSlots.append(i);
    m_rows.clear();
    m_current = -1;
}

void MemoryTable::ResetDS()
{
    m_rows.clear();
    m_current = -1;
}

int MemoryTable::fieldIndex(const QString &aField) const
{
    for (int i = 0; i < m_rfIdx; ++i)
        if (m_slots[size_t(i)].aField.compare(aField, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant MemoryTable::value(int row, int slot) const
{
    // Slot -1 from an unknown field and row -1 from a table without a current row both end here as
    // a null value, so FBNI needs no checks of its own.
    if (row < 0 || row >= rowCount() || slot < 0 || slot >= m_rfIdx)
        return {};
    return m_rows.at(row).at(slot);
}

QString MemoryTable::displayText(int row, int slot) const
{
    const QVariant v = value(row, slot);
    if (v.isNull())
        return {};
    switch (m_slots[size_t(slot)].aTyp) {
    case ftFloat:
        return FormatFloat(m_slots[size_t(slot)].aFormatFloat, v.toDouble());
    case ftInteger:
        return QString::number(v.toInt());
    default:
        return v.toString();
    }
}

bool MemoryTable::Append()
{
    if (!m_created)
        return false;
    QVariantList row;
    // The new entries are invalid QVariants, so a field that was never set reads as null and shows
    // as empty text.
    row.resize(m_rfIdx);
    m_rows.append(row);
    // The row is stored before the move, so an ExtScroll handler can already read it, though its
    // fields are still null.
    moveCurrent(rowCount() - 1);
    return true;
}

bool MemoryTable::MoveTo(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    moveCurrent(row);
    return true;
}

void MemoryTable::DSNawigate(quint8 nrc)
{
    if (NoRecord())
        return;
    switch (nrc) {
    case 1:
        moveCurrent(0);
        break;
    case 2:
        // The limits keep prior and next inside the table; on the first or last row the number
        // does not change and moveCurrent does nothing.
        moveCurrent(std::max(0, m_current - 1));
        break;
    case 3:
        moveCurrent(std::min(rowCount() - 1, m_current + 1));
        break;
    case 4:
        moveCurrent(rowCount() - 1);
        break;
    default:
        break;
    }
}

void MemoryTable::moveCurrent(int row)
{
    if (row == m_current)
        return;
    // The row is set before the handler runs, so the handler sees the new one. disable_scroll
    // mutes only the call; the move still happens.
    m_current = row;
    if (!disable_scroll && ExtScroll)
        ExtScroll();
}

QString MemoryTable::FBN(const QString &aField) const
{
    const int slot = fieldIndex(aField);
    if (slot < 0)
        return {};
    const QVariant v = value(m_current, slot);
    if (v.isNull())
        return {};
    // The field's own text, not its display format.
    if (m_slots[size_t(slot)].aTyp == ftFloat)
        return FormatFloat(QString(), v.toDouble());
    return displayText(m_current, slot);
}

int MemoryTable::FBNI(const QString &aField) const
{
    const int slot = fieldIndex(aField);
    const QVariant v = value(m_current, slot);
    // This also covers an unknown field, so the slot number used below is valid.
    if (v.isNull())
        return 0;
    int out = 0;
    switch (m_slots[size_t(slot)].aTyp) {
    case ftInteger:
        return v.toInt();
    case ftFloat:
        // A float is rounded, and one that does not fit an int gives 0. A text must be a whole
        // number: "12" gives 12, "2,5" gives 0.
        return roundToInt(v.toDouble(), out) ? out : 0;
    default: {
        bool ok = false;
        out = v.toString().trimmed().toInt(&ok);
        return ok ? out : 0;
    }
    }
}

// An invalid result means the value was refused, and setValue then leaves the field as it was. In
// an integer field the number 12.5 is rounded to 12, while the text "12.5" is refused.
QVariant MemoryTable::converted(const TVelmarVDSFR &slot, const QVariant &value) const
{
    const bool isText = value.typeId() == QMetaType::QString;
    switch (slot.aTyp) {
    case ftInteger: {
        int out = 0;
        if (isText) {
            bool ok = false;
            out = value.toString().trimmed().toInt(&ok);
            return ok ? QVariant(out) : QVariant();
        }
        return roundToInt(value.toDouble(), out) ? QVariant(out) : QVariant();
    }
    case ftFloat: {
        double out = 0;
        if (isText)
            return parseFloat(value.toString(), out) ? QVariant(out) : QVariant();
        return QVariant(value.toDouble());
    }
    default: {
        QString text;
        if (isText)
            text = value.toString();
        else if (value.typeId() == QMetaType::Double)
            text = FormatFloat(QString(), value.toDouble());
        else
            text = QString::number(value.toInt());
        // A size of zero or less sets no limit; with size 3, "abcd" is stored as "abc".
        if (slot.aSize > 0 && text.size() > slot.aSize)
            text.truncate(slot.aSize);
        return text;
    }
    }
}

bool MemoryTable::setValue(const QString &aField, const QVariant &value)
{
    const int slot = fieldIndex(aField);
    if (slot < 0 || m_current < 0)
        return false;
    const QVariant v = converted(m_slots[size_t(slot)], value);
    if (!v.isValid())
        return false;
    m_rows[m_current][slot] = v;
    return true;
}

bool MemoryTable::SStr(const QString &aField, const QString &value) { return setValue(aField, value); }
bool MemoryTable::SInt(const QString &aField, int value) { return setValue(aField, value); }
bool MemoryTable::Sfloat(const QString &aField, double value) { return setValue(aField, value); }

int MemoryTable::sortSlot(int slot) const
{
    if (slot < 0 || slot >= m_rfIdx || m_slots[size_t(slot)].aTyp != ftText)
        return slot;
    // The twin must be an integer field outside the grid. A visible field with the same "_i" name
    // is a column of its own and is not used for sorting.
    const int twin = fieldIndex(m_slots[size_t(slot)].aField + QStringLiteral("_i"));
    if (twin >= 0 && m_slots[size_t(twin)].aTyp == ftInteger && !m_slots[size_t(twin)].inGrid)
        return twin;
    return slot;
}

QList<int> MemoryTable::Sort(const QList<SortKey> &keys)
{
    QList<std::pair<int, bool>> order;
    for (const SortKey &key : keys) {
        const int slot = fieldIndex(key.field);
        if (slot >= 0)
            order.append({sortSlot(slot), key.descending});
    }
    // Old row numbers are sorted instead of the rows, which stay in place meanwhile because the
    // comparison reads them by old number.
    QList<int> from(rowCount());
    std::iota(from.begin(), from.end(), 0);
    std::stable_sort(from.begin(), from.end(), [&](int a, int b) {
        for (const auto &[slot, descending] : order) {
            const int c = compareValues(m_rows.at(a).at(slot), m_rows.at(b).at(slot));
            // Descending reverses the whole comparison, so nulls come last there. Rows equal on
            // each key fall through to false, and the stable sort keeps their old order.
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return false;
    });
    QList<QVariantList> sorted;
    sorted.reserve(rowCount());
    int current = -1;
    for (int i = 0; i < from.size(); ++i) {
        sorted.append(m_rows.at(from.at(i)));
        // If old rows 2, 0, 1 now stand in that order and row 0 was current, position 1 becomes
        // current. Without a current row nothing matches and it stays -1.
        if (from.at(i) == m_current)
            current = i;
    }
    m_rows = std::move(sorted);
    m_current = current;
    return from;
}
