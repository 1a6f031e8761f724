// The HTML snippet builders' grid helpers: name/value rows, titles and separators in a two-column table.
#pragma once

class QString;
class QTableWidget;

// The cells hold house markup (the grid gets a delegate that draws it); rows beyond the grid's
// row count are added first.
class TZR_PHTMLGrid
{
public:
    // Cell (0, idx) := nazwa, cell (1, idx) := parametr + " "; idx := idx + 1.
    static void DBF_VG(QTableWidget *g, const QString &nazwa, const QString &parametr, int &idx);
    // Cells (0, idx) and (1, idx) merged holding nazwa, the row coloured $CEE0DF; idx := idx + 1.
    static void DBF_VG_title(QTableWidget *g, const QString &nazwa, int &idx);
    // Row idx 4 pixels high; idx := idx + 1.
    static void DBF_VG_separator(QTableWidget *g, int &idx);
};
