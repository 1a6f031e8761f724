// The rows and field slots behind TVelmarVDS, with no widget: reports read the same rows,
// grid columns and cell texts the grids show.
#pragma once

#include "framework/helpers/storedcolor.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>

// One field slot, in the order the fields were added.
struct TVelmarVDSFR
{
    quint8 aTyp = 0; // 0 integer, 1 text, 2 floating-point
    QString aField;
    QString aName;
    QString aFormatFloat;
    bool inGrid = false;
    int GridWidth = 0;
    bool GridRightJustify = false;
    bool GridBold = false;
    // Recorded for the owner; the grid columns do not apply it.
    StoredColor::TColor GridFontColor = StoredColor::clBlack;
    // Capacity of a text field in characters (longer texts are cut, as a fixed-size field would).
    int aSize = 0;
};

class MemoryTable
{
public:
    enum FieldType : quint8 { ftInteger = 0, ftText = 1, ftFloat = 2 };
    static constexpr int kSlots = 101;

    struct SortKey
    {
        QString field;
        bool descending = false;
    };
    using ScrollHandler = std::function<void()>;

    // Field definitions. Refused (false) once all slots are used, for an empty or already used
    // name (names compare without case) and after CreateDS.
    bool AddInt(const QString &aField);
    bool AddStr(const QString &aField, int aSize);
    bool AddFloat(const QString &aField, const QString &aFormat);
    bool GAddInt(const QString &aField, const QString &aName, int gWidth);
    bool GAddStr(const QString &aField, int aSize, const QString &aName, int gWidth);
    bool GAddFloat(const QString &aField, const QString &aFormat, const QString &aName, int gWidth);
    // Look of the slot added last; nothing before the first field.
    void SetGridFieldParam(bool aBold, bool aRight, StoredColor::TColor aColor);

    // Opens the table with the fields defined so far; rows may be appended from then on.
    void CreateDS();
    bool isCreated() const { return m_created; }
    // Empties the table. Runs no pending events: a load never re-enters its own window.
    void ResetDS();

    int rf_idx() const { return m_rfIdx; }
    const TVelmarVDSFR &RF(int slot) const { return m_slots.at(size_t(slot)); }
    // Slot of a field by name, without case; -1 when absent.
    int fieldIndex(const QString &aField) const;

    // The grid columns: slots marked for the grid, in slot order.
    int columnCount() const { return int(m_gridSlots.size()); }
    int columnSlot(int column) const { return m_gridSlots.at(column); }
    const TVelmarVDSFR &column(int column) const { return RF(columnSlot(column)); }

    int rowCount() const { return int(m_rows.size()); }
    bool NoRecord() const { return m_rows.isEmpty(); }
    // Raw value (null, int, QString or double) of a row's field.
    QVariant value(int row, int slot) const;
    // What a grid cell or a printout shows: floats through their display format, null as "".
    QString displayText(int row, int slot) const;
    QString cellText(int row, int column) const { return displayText(row, columnSlot(column)); }

    // Adds an empty row, stored at once, and makes it current. False before CreateDS.
    bool Append();

    // Current row, 0-based; -1 when there is none.
    int currentRow() const { return m_current; }
    // Moves to a row (a click in a grid); false for a row that does not exist.
    bool MoveTo(int row);
    // 1 first, 2 prior, 3 next, 4 last; other values nothing.
    void DSNawigate(quint8 nrc);

    // Called after each move to another row, unless disable_scroll is set.
    ScrollHandler ExtScroll;
    bool disable_scroll = false;

    // The current row's field.
    QString FBN(const QString &aField) const;
    int FBNI(const QString &aField) const;
    // Set the current row's field, converted to the field's type; false without a current row,
    // for an unknown field, or for a text that is no number in a numeric field.
    bool SStr(const QString &aField, const QString &value);
    bool SInt(const QString &aField, int value);
    bool Sfloat(const QString &aField, double value);

    // Stable sort of the rows; the current row follows its data. A text field with a hidden
    // integer twin ("t_p" and "t_p_i") sorts by the twin, so durations and counts sort as
    // numbers. Unknown fields are skipped. Returns the old row of each new position.
    QList<int> Sort(const QList<SortKey> &keys);
    // The slot a sort on this slot orders by: its hidden integer twin, or itself.
    int sortSlot(int slot) const;

private:
    bool addField(FieldType type, const QString &aField, int aSize, const QString &aFormat);
    bool markForGrid(bool added, const QString &aName, int gWidth);
    bool setValue(const QString &aField, const QVariant &value);
    QVariant converted(const TVelmarVDSFR &slot, const QVariant &value) const;
    void moveCurrent(int row);

    std::array<TVelmarVDSFR, kSlots> m_slots{};
    int m_rfIdx = 0;
    bool m_created = false;
    QList<int> m_gridSlots;
    QList<QVariantList> m_rows;
    int m_current = -1;
};
