// A report's column set: turns a list of columns and three title texts into the variables
// the generic column template reads.
#pragma once

#include "framework/report/reportnamespace.h"
#include "framework/report/reportvariables.h"

#include <QString>

#include <array>

TARVO_REPORT_BEGIN

struct TFRX_C
{
    QString field; // the data field the column prints
    QString fname; // the column title
    int width = 0; // in report units of 1/96 inch
    quint8 styl = 0; // 0 left-aligned, 1 right-aligned
};

class TFRXCC
{
public:
    static constexpr int MaxColumns = 16;

    ReportVariables *frx = nullptr;
    int ccount = 0;
    QString user_db_name;
    std::array<TFRX_C, MaxColumns> cc{};
    QString header;
    QString header2;
    QString stopka;

    // Clears every variable of frx, then sets c_count, k<i>_F/_L/_W/_S for i = 1..ccount,
    // v_header, v_header2 and v_stopka. Nothing happens without frx.
    void GenerateVariable();
    // The last column takes what the others leave of w, but never less than MinLastWidth
    // (a column squeezed to nothing or less would vanish or run backwards).
    void TableWidth(int w);

    static constexpr int MinLastWidth = 20;
};

TARVO_REPORT_END
