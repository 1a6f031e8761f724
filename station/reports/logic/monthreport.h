// One machine's month, day by day and shift by shift, summed from the hourly rows: the rows of
// the month report's table and the data of its chart.
#pragma once

#include "framework/helpers/storedcolor.h"
#include "framework/views/memtable/memorytable.h"

#include <QString>
#include <QStringList>

#include <array>

class TTZMR;

class MonthReport
{
public:
    // The spin edits' limits; the shift-start helper cannot take year 0.
    static constexpr int MinYear = 1900;
    static constexpr int MaxYear = 9999;

    enum class Status {
        Loaded,    // the table holds the month (no rows for a month without data)
        NoMachine, // no machine chosen: table empty
        BadPeriod, // year or month outside the edits' limits: table empty, nothing read
        ReadFailed // a read failed: table empty, never shown as an idle month
    };

    // Work seconds per day (index 0 = day 1) and shift (index 0 = shift 1).
    using ChartDays = std::array<std::array<int, 3>, 31>;

    // The look of a row, chosen by its label.
    struct RowLook
    {
        bool plain = true; // the grid's default colours
        StoredColor::TColor background = StoredColor::clWhite;
        StoredColor::TColor text = StoredColor::clBlack;
    };

    static inline const QString NoMachineText = QStringLiteral("Nie wybrano konkretnej maszyny");
    static inline const QString ReadFailedText = QStringLiteral("Nie udało się odczytać danych raportu: ");

    // Creates the table with the report's columns.
    MonthReport();

    // Reads the month of supervisor sv (0 = none chosen) from the station connection, with the
    // shift starts and scheme of shifts. Always replaces the table's rows and the chart data.
    Status load(const QString &connectionName, const TTZMR &shifts, int sv, int year, int month);

    MemoryTable &table() { return m_table; }
    const MemoryTable &table() const { return m_table; }
    const ChartDays &chart() const { return m_chart; }
    // What to show beside an empty table after load(): empty when the month loaded.
    QString message() const { return m_message; }

    static RowLook rowLook(const QString &label);
    // The chart's categories, "1" .. "31": every month has 31 columns.
    static QStringList chartCategories();
    // The day numbers the chart's axis labels, for an axis `axisWidth` wide where each label takes
    // an equal share and needs `labelRoom` of it: every day where all fit, else every second,
    // third, fifth ... day from the 1st, so that no label is cut.
    static QStringList chartLabels(double axisWidth, double labelRoom);
    // The colour of the chart series of a shift (1..3).
    static StoredColor::TColor seriesColor(int shift);

private:
    struct Sums
    {
        qint64 c = 0;
        qint64 time = 0;
        qint64 time_mp = 0;
    };
    void clear();
    // Appends a row; each pair only when its value is not 0, the cycles also when alwaysCount.
    void addRow(int day, const QString &label, const Sums &s, bool alwaysCount);

    MemoryTable m_table;
    ChartDays m_chart{};
    QString m_message;
};
