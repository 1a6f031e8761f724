// The data object: its slots and definers, and what it drives from them (grid columns, a real
// data set's formats and calculated columns, the name/value grid, the find box, the export
// request, the report's column set and the edit form).
#include "framework/views/tvelmardataobject.h"

#include "framework/core/tzrconfig.h"
#include "framework/report/reportvariables.h"
#include "framework/widgets/datasetgridsource.h"
#include "framework/widgets/gridproperties.h"
#include "framework/widgets/tvqdbgrid.h"
#include "framework/windows/tzr_wf.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/testdatabase.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QSqlQuery>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Collects the warnings logged while it lives.
class WarningLog
{
public:
    // Qt has one message handler for the whole process, so this one takes over until the
    // destructor puts back the handler saved here. Nothing is passed on to the earlier handler, so
    // messages logged in between do not reach its output.
    WarningLog() { m_previous = qInstallMessageHandler(&WarningLog::handler); }
    ~WarningLog()
    {
        // The list is static and outlives the object, so it is emptied here; otherwise the next
        // log in the same run would start with this one's warnings and the exact counts below
        // would fail. Read the texts while the log is still alive.
        qInstallMessageHandler(m_previous);
        texts().clear();
    }
    // Qt takes a plain function pointer as handler, with no object attached, so the collected
    // texts have to sit in static storage that the handler can reach. Two logs alive at once would
    // share this list.
    static QStringList &texts()
    {
        static QStringList t;
        return t;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        // Debug, info and critical messages are dropped here, so a count of the texts is a count
        // of warnings alone.
        if (type == QtWarningMsg)
            texts().append(text);
    }
    QtMessageHandler m_previous = nullptr;
};

// Both ends are included: numbered("f", 29, 32) gives f29, f30, f31 and f32. The capacity tests
// use it to name the slots that did not fit.
QStringList numbered(const QString &stem, int from, int to)
{
    QStringList names;
    for (int k = from; k <= to; ++k)
        names << stem + QString::number(k);
    return names;
}

// --- slots ---------------------------------------------------------------------------------

TEST(DataObjectSlots, ResetGivesEverySlotItsDefaultsAndKeepsWhatItMustKeep)
{
    TVelmarDataObject d;
    // A new object starts with zero widths and empty yes/no texts, so the defaults checked further
    // down can only come from ResetF. This is why the other tests call ResetF before they define
    // any slot.
    for (const TVelmarFieldsConfig &s : d.F) {
        ASSERT_EQ(s.Grid1.width, 0);
        ASSERT_EQ(s.PrintColWidth, 0);
        ASSERT_TRUE(s.AsBool.txton.isEmpty());
    }

    d.Tabela = u"log_ev"_s;
    d.VGValue3 = 7;
    d.Editor.Header1 = u"Nagłówek"_s;
    // The first, a middle and the last slot are filled, so a reset loop that stops short at either
    // end shows up. Both kinds of field are set: those a reset clears and those it must leave
    // alone.
    for (int i : {0, 42, 99}) {
        TVelmarFieldsConfig &s = d.F[std::size_t(i)];
        s.FieldName = u"f"_s + QString::number(i);
        s.FName = u"Etykieta "_s + QString::number(i);
        s.FType = vfDate;
        s.FMode = vfmCALC;
        s.vFormat = u"0.0"_s;
        s.Grid1.aRight = true;
        s.Grid1.Use = true;
        s.Grid1.width = 12;
        s.Grid2.width = 13;
        s.VGrid.NameLink = u"link"_s;
        s.VGrid.NrsValue = 2;
        s.VGrid.Use = true;
        s.Editor.unit_name = u"szt."_s;
        s.Editor.use = true;
        s.Editor.DefaultAsInteger = 4;
        s.StringL = {u"a"_s, u"b"_s};
        s.UseAtPrint = true;
        s.export_sec_as_time = true;
    }
    d.ResetF();

    // Every slot is checked, not just the three filled ones, because the untouched slots must move
    // from their zero state to the defaults as well.
    for (int i = 0; i < TVelmarDataObject::SlotCount; ++i) {
        const TVelmarFieldsConfig &s = d.F[std::size_t(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(s.FMode, vfmData);
        EXPECT_EQ(s.FType, vfString);
        EXPECT_TRUE(s.FieldName.isEmpty());
        EXPECT_TRUE(s.vFormat.isEmpty());
        EXPECT_EQ(s.Grid1.width, 30);
        EXPECT_FALSE(s.Grid1.Use);
        EXPECT_EQ(s.PrintColWidth, 50);
        EXPECT_FALSE(s.UseAtPrint);
        EXPECT_FALSE(s.VGrid.Use);
        EXPECT_FALSE(s.Editor.use);
        EXPECT_EQ(s.Editor.DefaultAsInteger, 0);
        EXPECT_FALSE(s.export_sec_as_time);
        EXPECT_EQ(s.AsBool.txton, u"TAK"_s);
        EXPECT_EQ(s.AsBool.txtoff, u"NIE"_s);
        EXPECT_EQ(s.AsBool.htmlon, u"<b><font color=\"clBlue\">TAK</font></b>"_s);
        EXPECT_EQ(s.AsBool.htmloff, u"<b><font color=\"clRED\">NIE</font></b>"_s);
    }
    // These survive a reset: label, right alignment, second grid's width, link name and its value
    // number, unit and text list. Code that reuses an object for another table must therefore
    // overwrite them itself, or the old values show through.
    for (int i : {0, 42, 99}) {
        const TVelmarFieldsConfig &s = d.F[std::size_t(i)];
        EXPECT_EQ(s.FName, u"Etykieta "_s + QString::number(i));
        EXPECT_TRUE(s.Grid1.aRight);
        EXPECT_EQ(s.Grid2.width, 13);
        EXPECT_EQ(s.VGrid.NameLink, u"link"_s);
        EXPECT_EQ(s.VGrid.NrsValue, 2);
        EXPECT_EQ(s.Editor.unit_name, u"szt."_s);
        EXPECT_EQ(s.StringL.size(), 2);
    }
    EXPECT_EQ(d.Tabela, u"log_ev"_s);
    EXPECT_EQ(d.VGValue3, 7);
    EXPECT_EQ(d.Editor.Header1, u"Nagłówek"_s);
}

TEST(DataObjectSlots, DefinersSetTheirFieldsAndLeaveTheRest)
{
    TVelmarDataObject d;
    d.ResetF();
    // The marks "stary" and 9 are put in each slot first, so the checks can tell a definer that
    // writes the grid title or ExpandCols from one that leaves them alone.
    for (TVelmarFieldsConfig &s : d.F) {
        s.Grid1.fName = u"stary"_s;
        s.Grid1.ExpandCols = 9;
    }
    ASSERT_TRUE(d.FasString(1, u"ev"_s, u"Zdarzenie"_s, true, 200, 100, 400));
    ASSERT_TRUE(d.FasInteger(2, u"sv"_s, u"Nr"_s, false, 40));
    ASSERT_TRUE(d.FasFloat(3, u"ile"_s, u"Ilość"_s, true, 60, u"0.00"_s));
    ASSERT_TRUE(d.FasDate(4, u"d"_s, u"Dzień"_s, true));
    ASSERT_TRUE(d.FasDateTime(5, u"czas"_s, u"Czas"_s, true));
    ASSERT_TRUE(d.FasTime(6, u"t"_s, u"Godzina"_s, false));
    ASSERT_TRUE(d.FasBool(7, u"aktywny"_s, u"Aktywny"_s, true, 2));
    // The last argument is wider than the field it fills: 0x103 is 259, and only its low byte, 3,
    // is expected in ExpandCols.
    ASSERT_TRUE(d.FasCalc(8, u"cTime"_s, u"Od zdarzenia"_s, vfInteger, true, 90, 0x103));
    d.FasMenuColumn(9);

    struct Case
    {
        int slot;
        TVfMode mode;
        TVfTyp type;
        QString field;
        QString name;
        bool use;
        QString gridName;
        int width, min, max;
    };
    // The kinds treat widths differently. Text takes its own minimum and maximum, a float pins
    // both to its width of 60, and an integer leaves them 0. Date, time and yes/no slots take no
    // width and keep the 30 from ResetF. FasCalc does not touch the grid title, so "stary" stays,
    // while the menu column clears it.
    const Case cases[] = {
        {1, vfmData, vfString, u"ev"_s, u"Zdarzenie"_s, true, u"Zdarzenie"_s, 200, 100, 400},
        {2, vfmData, vfInteger, u"sv"_s, u"Nr"_s, false, u"Nr"_s, 40, 0, 0},
        {3, vfmData, vfFloat, u"ile"_s, u"Ilość"_s, true, u"Ilość"_s, 60, 60, 60},
        {4, vfmData, vfDate, u"d"_s, u"Dzień"_s, true, u"Dzień"_s, 30, 0, 0},
        {5, vfmData, vfDateTime, u"czas"_s, u"Czas"_s, true, u"Czas"_s, 30, 0, 0},
        {6, vfmData, vfTime, u"t"_s, u"Godzina"_s, false, u"Godzina"_s, 30, 0, 0},
        {7, vfmData, vfBool, u"aktywny"_s, u"Aktywny"_s, true, u"Aktywny"_s, 30, 0, 0},
        {8, vfmCALC, vfInteger, u"cTime"_s, u"Od zdarzenia"_s, true, u"stary"_s, 90, 0, 0},
        {9, vfmCALC, vfString, u"Menucolumn"_s, QString(), true, QString(), 25, 0, 0},
    };
    for (const Case &c : cases) {
        const TVelmarFieldsConfig &s = d.F[std::size_t(c.slot)];
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(s.FMode, c.mode);
        EXPECT_EQ(s.FType, c.type);
        EXPECT_EQ(s.FieldName, c.field);
        EXPECT_EQ(s.FName, c.name);
        EXPECT_EQ(s.Grid1.Use, c.use);
        EXPECT_EQ(s.Grid1.fName, c.gridName);
        EXPECT_EQ(s.Grid1.width, c.width);
        EXPECT_EQ(s.Grid1.min, c.min);
        EXPECT_EQ(s.Grid1.max, c.max);
    }
    EXPECT_EQ(d.F[3].vFormat, u"0.00"_s);
    EXPECT_EQ(d.F[7].AsBool.column_mode, 2);
    EXPECT_EQ(d.F[8].Grid1.ExpandCols, 3) << "the low byte";
    EXPECT_EQ(d.F[1].Grid1.ExpandCols, 9) << "left as it was";

    // The three flags of PESet are export, filter and print, in that order, followed by the print
    // width and style. For EditorSet the second flag is passed as false and notNull still comes
    // out true, so that flag is not simply copied into notNull.
    d.PESet(1, true, false, true, 120, 1);
    d.EditorSet(1, true, false, 250);
    EXPECT_TRUE(d.F[1].UseAtExport);
    EXPECT_FALSE(d.F[1].UseAtFilter);
    EXPECT_TRUE(d.F[1].UseAtPrint);
    EXPECT_EQ(d.F[1].PrintColWidth, 120);
    EXPECT_EQ(d.F[1].PrintColStyl, 1);
    EXPECT_TRUE(d.F[1].Editor.use);
    EXPECT_TRUE(d.F[1].Editor.notNull);
    EXPECT_EQ(d.F[1].Editor.aWidth, 250);

    // Names reach the edit form's statements: anything but a plain identifier is refused.
    WarningLog log;
    // The refused names cover a statement separator, a space, quotes, an empty name and a leading
    // digit. Slot 10 must still have no field name afterwards, so a refused call may not leave a
    // half-defined slot behind.
    for (const QString &bad : {u"ev; drop table log_ev"_s, u"a b"_s, u"\"ev\""_s, QString(), u"1ev"_s}) {
        EXPECT_FALSE(d.FasString(10, bad, u"X"_s, true, 10, 0, 0)) << bad.toStdString();
        EXPECT_FALSE(d.FasCalc(10, bad, u"X"_s, vfString, true, 10, 0)) << bad.toStdString();
    }
    EXPECT_TRUE(d.F[10].FieldName.isEmpty());
    // Valid slots run from 0 to 99. An index on either side is refused with false instead of being
    // used on the array.
    EXPECT_FALSE(d.FasInteger(100, u"id"_s, u"Id"_s, false, 10));
    EXPECT_FALSE(d.FasInteger(-1, u"id"_s, u"Id"_s, false, 10));
    EXPECT_FALSE(WarningLog::texts().isEmpty());
}

TEST(DataObjectSlots, IndexByFieldTakesTheHighestAndGetFSiNeverIndexesOutside)
{
    TVelmarDataObject d;
    d.ResetF();
    // Two slots describe the same field in different letter case, each with its own text list, so
    // the results show which slot was found.
    d.FasInteger(3, u"typ"_s, u"Typ"_s, true, 20);
    d.FasInteger(17, u"TYP"_s, u"Typ"_s, true, 20);
    d.F[3].StringL = {u"trzy"_s};
    d.F[17].StringL = {u"zero"_s, u"jeden"_s};
    // A text list on slot 99 would be what an index of -1 wrapped around to.
    d.F[99].StringL = {u"nie ten"_s};

    // The lookup ignores case and the later slot wins: "Typ" matches slots 3 and 17 and gives 17.
    // A slot defined further up thus overrides an earlier one for the same field.
    EXPECT_EQ(d.IndexByField(u"Typ"_s), 17);
    EXPECT_EQ(d.IndexByField(u"nope"_s), -1);
    EXPECT_EQ(d.IndexByField(QString()), -1) << "an empty name matches no free slot";

    struct Case
    {
        QString field;
        int value;
        QString text;
    };
    // For "typ" the list of slot 17 is used, so 0 gives "zero" and not the "trzy" of slot 3. The
    // list has two entries, so 2 is just past its end; that, a negative value and an unknown field
    // all give "?".
    const Case cases[] = {
        {u"typ"_s, 0, u"zero"_s}, {u"typ"_s, 1, u"jeden"_s}, {u"typ"_s, 2, u"?"_s},
        {u"typ"_s, -1, u"?"_s},   {u"nope"_s, 0, u"?"_s},    {QString(), 0, u"?"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(d.GetFSi(c.field, c.value), c.text) << c.field.toStdString() << " " << c.value;
}

// --- grid columns --------------------------------------------------------------------------

class DataObjectGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        d.ResetF();
        // The grid holds more fields than most tests describe. Columns without a slot show whether
        // a call changes something it has no slot for.
        grid.setFields({u"id"_s, u"ev"_s, u"ile"_s, u"ico"_s, u"n"_s, u"d"_s, u"d30"_s, u"d90"_s, u"czas"_s, u"t"_s,
                        u"b0"_s, u"b1"_s, u"b2"_s, u"b7"_s, u"memo"_s, u"hidden"_s});
        // The first column gets a caption that no slot supplies, and the options start with titles
        // alone, so a later check can see both an unwanted write and options being replaced
        // instead of added to.
        grid.Columns[0].Title.Caption = u"untouched"_s;
        grid.Options = {fw::dgTitles};
    }

    const fw::TXColumn &column(const QString &name) { return grid.ColumnByName(name); }

    TVelmarDataObject d;
    fw::GridProperties grid;
    // The pictures may be empty because the tests compare only the address of this list with the
    // column's Images pointer. The list must outlive the columns' use of that pointer.
    QList<QPixmap> icons{QPixmap(), QPixmap()};
};

TEST_F(DataObjectGrid, ColumnsFollowTheSlotKinds)
{
    d.FasInteger(0, u"id"_s, u"Id"_s, false, 40);
    d.FasString(1, u"ev"_s, u"Zdarzenie"_s, true, 200, 100, 0);
    d.FasFloat(2, u"ile"_s, u"Ilość"_s, true, 60, QString());
    d.FasInteger(3, u"ico"_s, u"Typ"_s, true, 22);
    d.F[3].Grid1.column_as_ico = true;
    d.F[3].Grid1.Img = &icons;
    d.FasInteger(4, u"n"_s, u"Liczba"_s, true, 50);
    d.FasDate(5, u"d"_s, u"Dzień"_s, true);
    d.FasDate(6, u"d30"_s, u"Dzień"_s, true);
    // A date slot's width of 30 equals the reset default and counts as not chosen, so the column
    // gets the date width of 70. The 90 on the next date slot differs from the default and is
    // kept.
    d.F[6].Grid1.width = 30;
    d.FasDate(7, u"d90"_s, u"Dzień"_s, true);
    d.F[7].Grid1.width = 90;
    d.FasDateTime(8, u"czas"_s, u"Czas"_s, true);
    d.FasTime(9, u"t"_s, u"Godzina"_s, true);
    d.FasBool(10, u"b0"_s, u"B0"_s, true, 0);
    d.FasBool(11, u"b1"_s, u"B1"_s, true, 1);
    d.FasBool(12, u"b2"_s, u"B2"_s, true, 2);
    d.F[12].Grid1.Img = &icons;
    d.FasBool(13, u"b7"_s, u"B7"_s, true, 7);
    d.FasString(14, u"memo"_s, u"Notatka"_s, true, 80, 0, 0);
    // The kind is changed by hand after FasString has filled the slot. GridSetColumns sets up no
    // title for a memo, so this column is expected to keep its field name as caption.
    d.F[14].FType = vfMemo;
    d.FasString(15, u"hidden"_s, u"Ukryte"_s, false, 80, 0, 0);
    // The grid title goes before the label: "Opis" is shown instead of "Zdarzenie". Slot 4 has its
    // grid title cleared on the next line and falls back to the label "Liczba".
    d.F[1].Grid1.fName = u"Opis"_s;
    d.F[4].Grid1.fName.clear();

    d.GridSetColumns(grid);

    EXPECT_TRUE(grid.Options.testFlag(fw::dgTitleButtons));
    EXPECT_TRUE(grid.Options.testFlag(fw::dgMarkerAutoToggle));
    EXPECT_TRUE(grid.Options.testFlag(fw::dgTitles)) << "added to, not replaced";

    struct Case
    {
        QString field;
        QString caption;
        int width, min, max;
    };
    // A minimum or maximum of 0 in the slot means no limit and becomes -1 in the column, as with
    // the maximum of "ev" and both limits of "n". Floats, icon columns, dates, times and yes/no
    // columns are fixed, with both limits equal to the width.
    const Case cases[] = {
        {u"ev"_s, u"Opis"_s, 200, 100, -1},
        {u"ile"_s, u"Ilość"_s, 60, 60, 60},
        {u"ico"_s, u"Typ"_s, 22, 22, 22},
        {u"n"_s, u"Liczba"_s, 50, -1, -1},
        {u"d"_s, u"Dzień"_s, 70, 70, 70},
        {u"d30"_s, u"Dzień"_s, 70, 70, 70},
        {u"d90"_s, u"Dzień"_s, 90, 90, 90},
        {u"czas"_s, u"Czas"_s, 128, 128, 128},
        {u"t"_s, u"Godzina"_s, 70, 70, 70},
        {u"b0"_s, u"B0"_s, 30, 30, 30},
        {u"b2"_s, u"B2"_s, 30, 30, 30},
    };
    for (const Case &c : cases) {
        const fw::TXColumn &col = column(c.field);
        SCOPED_TRACE(c.field.toStdString());
        EXPECT_EQ(col.Title.Caption, c.caption);
        EXPECT_EQ(col.Width, c.width);
        EXPECT_EQ(col.WidthMin, c.min);
        EXPECT_EQ(col.WidthMax, c.max);
    }
    EXPECT_EQ(column(u"ico"_s).Images, &icons);
    EXPECT_EQ(column(u"n"_s).Images, nullptr);
    // PickList holds the text of a zero date exactly as the data set formats it, and PickText what
    // the grid shows in its place. The two spaces between date and time matter: if the data set's
    // format and this entry differ, the match fails and 1899-12-30 appears on screen.
    EXPECT_EQ(column(u"d"_s).PickList, QStringList{u"1899-12-30"_s});
    EXPECT_EQ(column(u"czas"_s).PickList, QStringList{u"1899-12-30  00:00:00"_s});
    EXPECT_EQ(column(u"t"_s).PickList, QStringList{u"00:00:00"_s});
    EXPECT_EQ(column(u"d"_s).PickText, QStringList{u"--------"_s});

    // The last argument of FasBool picks the look: 0 is a check mark, 1 a box, and 2 shows
    // pictures from the slot's list with no check box. Mode 7 stands for a value the code does not
    // know.
    EXPECT_TRUE(column(u"b0"_s).CheckBox);
    EXPECT_EQ(column(u"b0"_s).CheckBoxKind, fw::TCheckBoxKind::ckCheck);
    EXPECT_EQ(column(u"b0"_s).Color, StoredColor::clWhite);
    EXPECT_EQ(column(u"b1"_s).CheckBoxKind, fw::TCheckBoxKind::cbBox);
    EXPECT_FALSE(column(u"b2"_s).CheckBox);
    EXPECT_EQ(column(u"b2"_s).Images, &icons);
    EXPECT_FALSE(column(u"b7"_s).CheckBox) << "an unknown mode sets nothing up";
    EXPECT_EQ(column(u"b7"_s).Title.Caption, u"b7"_s);
    EXPECT_EQ(column(u"memo"_s).Title.Caption, u"memo"_s);
    EXPECT_EQ(column(u"hidden"_s).Title.Caption, u"hidden"_s);
    EXPECT_EQ(column(u"id"_s).Title.Caption, u"untouched"_s);
}

TEST_F(DataObjectGrid, OrderAlignmentAndExpansionApplyToEveryKind)
{
    d.FasString(1, u"ev"_s, u"Zdarzenie"_s, true, 200, 0, 0);
    d.FasBool(2, u"b7"_s, u"B7"_s, true, 7);
    d.FasString(3, u"memo"_s, u"Notatka"_s, true, 80, 0, 0);
    d.F[3].FType = vfMemo;
    for (int i : {1, 2, 3}) {
        // Slots 1 and 3 sort by title and slot 2 does not; only slot 1 is right-aligned; each gets
        // its own number as ExpandCols. Kinds without a set-up of their own, the memo and mode 7,
        // must take these shared settings too.
        d.F[std::size_t(i)].Grid1.use_as_order = i != 2;
        d.F[std::size_t(i)].Grid1.aRight = i == 1;
        d.F[std::size_t(i)].Grid1.ExpandCols = quint8(i);
    }
    // Both settings are made beforehand because they are treated differently. A slot that does not
    // sort switches the title button off, while a slot without aRight leaves the column's
    // alignment as it finds it.
    grid.ColumnByName(u"b7"_s).Alignment = fw::TAlignment::taCenter;
    grid.ColumnByName(u"b7"_s).Title.Button = true;

    d.GridSetColumns(grid);

    EXPECT_TRUE(grid.sortsByTitle(grid.columnIndex(u"ev"_s)));
    EXPECT_TRUE(grid.sortsByTitle(grid.columnIndex(u"memo"_s)));
    EXPECT_FALSE(grid.sortsByTitle(grid.columnIndex(u"b7"_s)));
    EXPECT_FALSE(column(u"b7"_s).Title.Button);
    EXPECT_EQ(column(u"ev"_s).Alignment, fw::TAlignment::taRightJustify);
    EXPECT_EQ(column(u"b7"_s).Alignment, fw::TAlignment::taCenter) << "left as it was";
    EXPECT_EQ(column(u"ev"_s).ExpandCols, 1);
    EXPECT_EQ(column(u"b7"_s).ExpandCols, 2);
    EXPECT_EQ(column(u"memo"_s).ExpandCols, 3);

    // A grid slot whose field has no column raises an exception instead of being skipped, so the
    // grid must have its columns before GridSetColumns is called.
    d.FasString(4, u"missing"_s, u"Brak"_s, true, 10, 0, 0);
    EXPECT_THROW(d.GridSetColumns(grid), fw::GridColumnNotFound);
}

TEST_F(DataObjectGrid, FontColourAndBoldReachEveryKindsCells)
{
    d.FasString(1, u"ev"_s, u"Zdarzenie"_s, true, 200, 0, 0);
    d.FasBool(2, u"b7"_s, u"B7"_s, true, 7);
    d.FasDateTime(3, u"czas"_s, u"Czas"_s, true);
    d.FasInteger(4, u"n"_s, u"Liczba"_s, true, 50);
    struct Case
    {
        int slot;
        QString field;
        StoredColor::TColor colour;
        bool bold;
    };
    // Colours are stored with red in the lowest byte, so 0x0000FF is red and 0x008000 green. The
    // rows mix colour and bold so that neither setting can be taken from the other.
    const Case cases[] = {
        {1, u"ev"_s, 0x0000FF, true},
        {2, u"b7"_s, 0x008000, false}, // a kind with no set-up of its own still takes its font
        {3, u"czas"_s, StoredColor::clBlack, true},
        {4, u"n"_s, StoredColor::clBlack, false},
    };
    for (const Case &c : cases) {
        d.F[std::size_t(c.slot)].Grid1.font_color = c.colour;
        d.F[std::size_t(c.slot)].Grid1.font_boold = c.bold;
    }
    // Plain unless the slot says bold: an earlier look does not stay.
    grid.ColumnByName(u"n"_s).FontBold = true;

    d.GridSetColumns(grid);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        EXPECT_EQ(column(c.field).FontColor, c.colour);
        EXPECT_EQ(column(c.field).FontBold, c.bold);
    }
    EXPECT_EQ(column(u"d"_s).FontColor, StoredColor::clWindowText) << "a column of no slot keeps the grid's";
}

TEST_F(DataObjectGrid, CreateColumnsMakesOneColumnPerGridSlotInSlotOrder)
{
    // The slots are defined out of order on purpose: the columns must follow the slot numbers 1,
    // 3, 7 and 9, not the order of the calls. Slot 0 is not meant for the grid and gets no column.
    d.FasInteger(0, u"id"_s, u"Id"_s, false, 40);
    d.FasInteger(3, u"ico"_s, u"Typ"_s, true, 22);
    d.FasString(1, u"ev"_s, u"Zdarzenie"_s, true, 200, 0, 0);
    d.F[1].Grid1.fName = u"Opis"_s;
    d.FasString(7, u"brak"_s, u"Brak w danych"_s, true, 80, 0, 0);
    d.FasCalc(9, u"cTime"_s, u"Czas od.."_s, vfString, true, 100, 0);
    d.F[5].Grid1.Use = true; // a free slot: no field
    d.F[8].FName = u"tylko opis"_s;

    d.GridCreateColumns(grid);

    EXPECT_TRUE(grid.PersistentColumns);
    // "brak" is not among the grid's fields and still gets a column, since the columns are made
    // from the slots alone. Slot 5 has no field and slot 8 only a label, so neither adds one.
    EXPECT_EQ(grid.fieldNames(), (QStringList{u"ev"_s, u"ico"_s, u"brak"_s, u"cTime"_s}));
    EXPECT_EQ(column(u"ev"_s).Title.Caption, u"Opis"_s);
    EXPECT_EQ(column(u"ico"_s).Title.Caption, u"Typ"_s);
    // FasCalc leaves the grid title as it was: empty until GridSetColumns falls back to the label.
    EXPECT_EQ(column(u"cTime"_s).Title.Caption, QString());
    // GridCreateColumns makes the columns and GridSetColumns fills in the rest, so the second call
    // is needed after the first; without it a calculated column has no caption.
    d.GridSetColumns(grid);
    EXPECT_EQ(column(u"cTime"_s).Title.Caption, u"Czas od.."_s);

    // The data's fields no longer make the columns.
    grid.setFields({u"id"_s, u"ev"_s});
    EXPECT_EQ(grid.fieldNames(), (QStringList{u"ev"_s, u"ico"_s, u"brak"_s, u"cTime"_s}));
    // Made again, they come after the ones already made.
    TVelmarDataObject more;
    more.ResetF();
    more.FasString(0, u"note"_s, u"Notatka"_s, true, 80, 0, 0);
    // Creating columns adds to the grid and does not clear it: four columns plus one make five.
    // Calling it twice for the same object would therefore repeat its columns.
    more.GridCreateColumns(grid);
    EXPECT_EQ(grid.fieldNames().last(), u"note"_s);
    EXPECT_EQ(grid.Columns.size(), 5);
}

// --- against a fresh station database ------------------------------------------------------

class DataObjectOverData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDatabase>();
        QSqlQuery q(db->db());
        // The first row holds ordinary values, with markup characters and quotes in the note. The
        // second holds the zero date, midnight and a note equal to the "$$$" mark, which are the
        // cases the grids must treat specially.
        ASSERT_TRUE(q.exec(u"create table obj (id integer, ile double precision, n integer, d date, czas timestamp, "
                           "t time, note varchar(200), aktywny smallint)"_s));
        ASSERT_TRUE(q.exec(u"insert into obj values (1, 12.5, 3, '2026-03-01', '2026-03-01 06:07:08', '13:14:15', "
                           "'<b>Uwaga</b> & ''cytat''', 1)"_s));
        ASSERT_TRUE(q.exec(u"insert into obj values (2, 3, 0, '1899-12-30', '1899-12-30 00:00:00', '00:00:00', "
                           "'$$$', 0)"_s));
        // The data set is prepared but left closed, because some tests must create columns or
        // declare calculated fields before they open it.
        ds = std::make_unique<DataSet>(db->connectionName());
        ds->setSelectSql(u"select * from obj order by id"_s);
        d.ResetF();
    }

    // This reads the formatted text, not the raw value, so it shows what AfterOpenSetFormat has
    // set.
    QString text(const QString &field, int row) { return ds->displayText(row, ds->fieldIndex(field)); }

    // Members are destroyed in reverse order, so the data set goes before the database whose
    // connection it uses. Swapping these two declarations would turn that round.
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<DataSet> ds;
    TVelmarDataObject d;
};

TEST_F(DataObjectOverData, FormatsFollowTheKindsOrTheSlotsOwn)
{
    d.FasFloat(1, u"ile"_s, u"Ilość"_s, true, 60, QString());
    // A float slot may lie over an integer column: the value 3 with the format 0.000 shows as
    // 3.000. With an empty format, as in the slot above, the number is shown without padding: 12.5
    // and 3.
    d.FasFloat(2, u"n"_s, u"Liczba"_s, true, 60, u"0.000"_s);
    d.FasDate(3, u"d"_s, u"Dzień"_s, true);
    d.FasDateTime(4, u"czas"_s, u"Czas"_s, true);
    d.FasTime(5, u"t"_s, u"Godzina"_s, true);
    d.FasString(6, u"note"_s, u"Notatka"_s, true, 100, 0, 0);
    // The formats given to this text slot and to the integer slot below must have no effect: the
    // note stays as it is and the id shows as 1, not 001.
    d.F[6].vFormat = u"0.00"_s;
    d.FasInteger(7, u"id"_s, u"Id"_s, false, 10);
    d.F[7].vFormat = u"000"_s;
    ASSERT_TRUE(ds->open()) << ds->lastError().toStdString();
    QString error;
    // Formats are set on the fields of an open data set, so this comes after open(). The tests
    // that reopen the data set and then read formatted text call it again.
    ASSERT_TRUE(d.AfterOpenSetFormat(*ds, &error)) << error.toStdString();

    struct Case
    {
        QString field;
        int row;
        QString shown;
    };
    const Case cases[] = {
        {u"ile"_s, 0, u"12.5"_s},
        {u"ile"_s, 1, u"3"_s},
        {u"n"_s, 0, u"3.000"_s},
        {u"d"_s, 0, u"2026-03-01"_s},
        {u"d"_s, 1, u"1899-12-30"_s},
        {u"czas"_s, 0, u"2026-03-01  06:07:08"_s},
        {u"czas"_s, 1, u"1899-12-30  00:00:00"_s},
        {u"t"_s, 0, u"13:14:15"_s},
        {u"note"_s, 1, u"$$$"_s},
        {u"id"_s, 0, u"1"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(c.field, c.row), c.shown) << c.field.toStdString() << " row " << c.row;

    // A zero date reads as the grid's empty date.
    DataSetGridSource source(*ds);
    fw::TVQDBGrid view;
    view.setSource(&source);
    d.GridSetColumns(view);
    const QAbstractItemModel *m = view.model();
    // No columns were created from slots here, so the grid follows the data set's fields and a
    // field index can serve as the model's column. In a grid of created columns the two would
    // differ.
    const int czas = ds->fieldIndex(u"czas"_s);
    EXPECT_EQ(m->index(0, czas).data().toString(), u"2026-03-01  06:07:08"_s);
    // The data set still gives "1899-12-30  00:00:00" for this cell. That text matches the
    // column's pick list, and the grid shows the dashes instead.
    EXPECT_EQ(m->index(1, czas).data().toString(), u"--------"_s);
    EXPECT_EQ(m->index(1, ds->fieldIndex(u"d"_s)).data().toString(), u"--------"_s);
}

// The grid a window builds as the data object says: its columns before the data set opens,
// then its rows; the cells in the slot's font colour and weight, on screen.
TEST_F(DataObjectOverData, AGridOfCreatedColumnsShowsTheSlotsOverTheRowsInTheirFont)
{
    d.FasInteger(0, u"id"_s, u"Id"_s, false, 40);
    d.FasString(1, u"note"_s, u"Notatka"_s, true, 200, 0, 0);
    d.F[1].Grid1.font_color = 0x0000FF; // red
    d.F[1].Grid1.font_boold = true;
    d.FasInteger(2, u"n"_s, u"Liczba"_s, true, 60);
    d.FasString(3, u"brak"_s, u"Brak"_s, true, 60, 0, 0);

    DataSetGridSource source(*ds);
    fw::TVQDBGrid view;
    view.resize(500, 200);
    view.setSource(&source);
    d.GridCreateColumns(view);
    d.GridSetColumns(view);
    ASSERT_EQ(view.model()->columnCount(), 3) << "before the data set opens";
    ASSERT_TRUE(ds->open()) << ds->lastError().toStdString();
    // The columns exist before the data set opens, but the rows are expected only after this
    // reload. Slot 0 is not for the grid, so model column 0 is the note, 1 the number and 2 the
    // field the data lacks.
    view.reload();

    const QAbstractItemModel *m = view.model();
    ASSERT_EQ(m->columnCount(), 3);
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), u"Notatka"_s);
    EXPECT_EQ(m->index(0, 0).data().toString(), u"<b>Uwaga</b> & 'cytat'"_s);
    EXPECT_EQ(m->index(0, 1).data().toString(), u"3"_s);
    EXPECT_EQ(m->index(0, 2).data().toString(), QString()) << "a field the data lacks shows empty";

    view.show();
    // A selected or current cell may be painted in highlight colours, which would upset the pixel
    // count below, so both are cleared before the picture is taken.
    view.clearSelection();
    view.setCurrentIndex({});
    const QImage shot = view.viewport()->grab().toImage();
    // Counts the clearly red pixels in a cell. The limits are loose because smoothed letter edges
    // blend into the background, so exact red cannot be expected.
    const auto redIn = [&](const QRect &r) {
        int red = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                red += c.red() > 150 && c.green() < 90 && c.blue() < 90;
            }
        return red;
    };
    EXPECT_GT(redIn(view.visualRect(m->index(1, 0))), 5) << "the note in red";
    EXPECT_EQ(redIn(view.visualRect(m->index(0, 1))), 0) << "the number in the grid's colour";
    // Bold: the same text takes more room than in the grid's own font.
    QFont bold = view.font();
    bold.setBold(true);
    const QString note = m->index(0, 0).data().toString();
    view.properties().ShowHint = true;
    // cellHint gives the full text when a cell is cut and an empty string when it fits. The column
    // is made just wide enough for the plain text, then for the bold one, with 8 pixels for
    // margins. A hint at the first width and none at the second proves that the cell is measured
    // in bold.
    view.setColumnWidth(0, QFontMetrics(view.font()).horizontalAdvance(note) + 8);
    EXPECT_EQ(view.cellHint(view, m->index(0, 0)), note) << "cut in bold, though it fits in plain";
    view.setColumnWidth(0, QFontMetrics(bold).horizontalAdvance(note) + 8);
    EXPECT_EQ(view.cellHint(view, m->index(0, 0)), QString());
}

TEST_F(DataObjectOverData, AFormatOverAMissingOrWrongColumnFailsNamingIt)
{
    struct Case
    {
        const char *name;
        std::function<void(TVelmarDataObject &)> define;
        QString named;
    };
    // Each case puts a kind over a column of another type, or over no column at all. The error
    // must contain the field name, so that a wrong definition can be found from the message.
    const Case cases[] = {
        {"float over text", [](TVelmarDataObject &o) { o.FasFloat(1, u"note"_s, u"N"_s, true, 10, QString()); },
         u"note"_s},
        {"date over integer", [](TVelmarDataObject &o) { o.FasDate(1, u"n"_s, u"N"_s, true); }, u"n"_s},
        {"time over text", [](TVelmarDataObject &o) { o.FasTime(1, u"note"_s, u"N"_s, true); }, u"note"_s},
        {"missing column", [](TVelmarDataObject &o) { o.FasDateTime(1, u"brak"_s, u"N"_s, true); }, u"brak"_s},
    };
    ASSERT_TRUE(ds->open());
    for (const Case &c : cases) {
        // A fresh object for each case keeps the previous wrong slot from causing the failure that
        // is being checked.
        TVelmarDataObject o;
        o.ResetF();
        c.define(o);
        QString error;
        EXPECT_FALSE(o.AfterOpenSetFormat(*ds, &error)) << c.name;
        EXPECT_TRUE(error.contains(c.named)) << c.name << ": " << error.toStdString();
    }
}

TEST_F(DataObjectOverData, CalculatedColumnsAreDeclaredOnceByKind)
{
    d.FasCalc(1, u"cText"_s, u"Tekst"_s, vfString, true, 50, 0);
    d.FasCalc(2, u"cInt"_s, u"Liczba"_s, vfInteger, true, 50, 0);
    d.FasCalc(3, u"cBool"_s, u"Tak"_s, vfBool, true, 50, 0);
    // Only text, integer and yes/no slots become calculated fields. The date slot is passed over
    // and its value must never be asked for; slot 5 describes a real column and is not declared
    // either.
    d.FasCalc(4, u"cDate"_s, u"Data"_s, vfDate, true, 50, 0);
    d.FasInteger(5, u"n"_s, u"N"_s, true, 10);
    QStringList asked;
    // The answers deliberately do not fit the declared kinds, so the test shows the data set
    // converting them: a text that is too long, a number given as text, and a number for a yes/no
    // field.
    const auto value = [&asked](const DataSet &set, int row, const QString &field) -> QVariant {
        asked << field;
        const int id = set.value(row, set.fieldIndex(u"id"_s)).toInt();
        // The row with id 1 gives 150 times "b", and 100 of them are expected back: the text is
        // cut to the length of the calculated field.
        if (field == u"cText"_s)
            return QString(150, QLatin1Char('a' + id));
        // For id 2 this gives the text "42", which must come back as the integer 42.
        if (field == u"cInt"_s)
            return u"4%1"_s.arg(id);
        return id == 1 ? 5 : 0;
    };
    // Declared before every open, as a window reopening its data does.
    for (int pass = 0; pass < 2; ++pass) {
        d.CreateCalcFields(*ds, value);
        ASSERT_TRUE(ds->open()) << ds->lastError().toStdString();
    }
    const QStringList names = ds->fieldNames();
    EXPECT_EQ(names.mid(names.size() - 3), (QStringList{u"cText"_s, u"cInt"_s, u"cBool"_s}));
    EXPECT_EQ(names.size(), 8 + 3);
    EXPECT_FALSE(asked.contains(u"cDate"_s));
    EXPECT_EQ(ds->value(0, ds->fieldIndex(u"cText"_s)).toString(), QString(100, QLatin1Char('b')));
    EXPECT_EQ(ds->value(1, ds->fieldIndex(u"cInt"_s)), QVariant(42));
    EXPECT_EQ(ds->value(0, ds->fieldIndex(u"cBool"_s)), QVariant(true));
    EXPECT_EQ(ds->value(1, ds->fieldIndex(u"cBool"_s)), QVariant(false));
}

TEST_F(DataObjectOverData, NameValueGridEscapesValuesAndLinksOnlyWhereAllowed)
{
    d.FasInteger(0, u"id"_s, u"Id"_s, false, 10);
    d.FasString(1, u"note"_s, u"Notatka"_s, true, 100, 0, 0);
    d.FasDateTime(2, u"czas"_s, u"Czas"_s, true);
    d.FasBool(3, u"aktywny"_s, u"Aktywny"_s, true, 0);
    d.FasFloat(4, u"ile"_s, u"Ilość"_s, true, 60, QString());
    d.FasTime(5, u"t"_s, u"Godzina"_s, true);
    for (int i : {1, 2, 3, 4, 5})
        d.F[std::size_t(i)].VGrid.Use = true;
    // Each "$$$" in the template is replaced by the value, which is escaped first. The markup in
    // the template works as markup, while the "<b>" in the data shows as text.
    d.F[1].VGrid.HtmlField = u"<i>$$$</i> / $$$"_s;
    d.F[1].VGrid.NameLink = u"notatka"_s;
    // This ties the link to VGValue2: the label stays plain while that is 0 and becomes a link
    // once it is 1. Slot 4 sets a link name without such a number and is linked from the start.
    d.F[1].VGrid.NrsValue = 2;
    // The separator goes in front of this slot's own row, so row 1 is the line and row 2 the
    // "Kiedy" row. Five slots and one separator make six rows.
    d.F[2].VGrid.AddSeparator = true;
    d.F[2].VGrid.fName = u"Kiedy"_s;
    d.F[3].AsBool.htmloff.clear();
    d.F[4].VGrid.NameLink = u"ile"_s;

    QTableWidget sg;
    // The table starts with more rows than needed and an old cell in row 30. Filling it must
    // shrink it to six rows, so nothing of an earlier record stays visible.
    sg.setRowCount(40);
    sg.setItem(30, 0, new QTableWidgetItem(u"stale"_s));
    ASSERT_TRUE(ds->open());
    ASSERT_TRUE(d.AfterOpenSetFormat(*ds));

    struct Expect
    {
        QString label;
        QString value;
    };
    const auto rows = [&sg]() {
        QList<std::pair<QString, QString>> out;
        for (int r = 0; r < sg.rowCount(); ++r)
            out.append({sg.item(r, 0) ? sg.item(r, 0)->text() : QString(),
                        sg.item(r, 1) ? sg.item(r, 1)->text() : QString()});
        return out;
    };
    const QString escaped = u"&lt;b&gt;Uwaga&lt;/b&gt; &amp; &#39;cytat&#39;"_s;

    ASSERT_TRUE(d.VGridSetAll(*ds, sg));
    auto shown = rows();
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(shown[0].first, u"Notatka"_s) << "no link while VGValue2 is 0";
    EXPECT_EQ(shown[0].second, u"<i>"_s + escaped + u"</i> / "_s + escaped);
    EXPECT_EQ(sg.rowHeight(1), 4);
    EXPECT_EQ(sg.item(1, 0)->background().color(), QColor(Qt::black));
    EXPECT_EQ(sg.item(1, 1)->background().color(), QColor(Qt::black));
    EXPECT_EQ(shown[2], std::make_pair(u"Kiedy"_s, u"2026-03-01  06:07:08"_s));
    EXPECT_EQ(shown[3].second, u"<b><font color=\"clBlue\">TAK</font></b>"_s);
    EXPECT_EQ(shown[4], std::make_pair(u"<A href=\"ile\" >Ilość</a>"_s, u"12.5"_s));
    EXPECT_EQ(shown[5].second, u"13:14:15"_s);
    EXPECT_GT(sg.columnWidth(1), sg.columnWidth(0));

    d.VGValue2 = 1;
    // VGridSetAll shows the data set's current record. After opening that is the first row, and
    // this step moves to the row with the zero values.
    ASSERT_TRUE(ds->next());
    ASSERT_TRUE(d.VGridSetAll(*ds, sg));
    shown = rows();
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(shown[0].first, u"<A href=\"notatka\" >Notatka</a>"_s);
    // The value itself is "$$$" here. Replacing again inside text already put in would repeat
    // without end or spoil the result, so an inserted value must not be searched for the mark.
    EXPECT_EQ(shown[0].second, u"<i>$$$</i> / $$$"_s) << "a value holding the mark is put in once";
    // A zero date or time appears as "-- --  --" in this grid, unlike the row of dashes in the
    // column grid.
    EXPECT_EQ(shown[2].second, u"-- --  --"_s);
    EXPECT_EQ(shown[3].second, u"NIE"_s) << "the plain text when the markup one is empty";
    EXPECT_EQ(shown[5].second, u"-- --  --"_s);

    // An empty value never gets a link.
    QSqlQuery q(db->db());
    // The change is written to the table directly, so the data set has to be opened again to see
    // it. That also puts it back on the first row, hence the next() below.
    ASSERT_TRUE(q.exec(u"update obj set ile = null where id = 2"_s));
    ASSERT_TRUE(ds->open());
    ASSERT_TRUE(d.AfterOpenSetFormat(*ds));
    ASSERT_TRUE(ds->next());
    ASSERT_TRUE(d.VGridSetAll(*ds, sg));
    EXPECT_EQ(sg.item(4, 0)->text(), u"Ilość"_s);
    EXPECT_TRUE(sg.item(4, 1)->text().isEmpty());

    // The row number is both input and output: writing starts at row 1, two fields are written,
    // and it ends at 3, the next free row. Several calls can thus fill one table in turn.
    int row = 1;
    // Fields are found without regard to case, so "ID" finds "id". They are named outright, so it
    // does not matter that the id slot is not marked for this grid.
    ASSERT_TRUE(d.VGridSetFields(row, {u"ID"_s, u"note"_s}, *ds, sg));
    EXPECT_EQ(row, 3);
    EXPECT_EQ(sg.item(1, 0)->text(), u"Id"_s);
    EXPECT_EQ(sg.item(1, 1)->text(), u"2"_s);
    EXPECT_EQ(sg.rowHeight(1), sg.verticalHeader()->defaultSectionSize()) << "the separator became a row";
    EXPECT_EQ(sg.item(2, 0)->text(), u"<A href=\"notatka\" >Notatka</a>"_s);
    EXPECT_EQ(sg.item(3, 0)->text(), u"Aktywny"_s) << "the rows after the counter stay";

    QString error;
    d.FasString(6, u"brak"_s, u"Brak"_s, true, 10, 0, 0);
    d.F[6].VGrid.Use = true;
    // A marked slot whose field is not in the data makes the call fail, and so does a named field
    // that no slot describes. In both cases the error names the field.
    EXPECT_FALSE(d.VGridSetAll(*ds, sg, &error));
    EXPECT_TRUE(error.contains(u"brak"_s));
    EXPECT_FALSE(d.VGridSetFields(row, {u"nieopisane"_s}, *ds, sg, &error));
    EXPECT_TRUE(error.contains(u"nieopisane"_s));
}

// --- find box, export request, report columns, edit form -----------------------------------

class DataObjectRequests : public ::testing::Test
{
protected:
    void SetUp() override { d.ResetF(); }
    void TearDown() override
    {
        // The find box and the edit form belong to the class, not to one object, so they would
        // stay installed for later tests. The functions set below refer to local variables of a
        // test and must not be called once it has ended.
        TVelmarDataObject::setFindBox({});
        TVelmarDataObject::setEditForm({});
    }

    TVelmarDataObject d;
};

TEST_F(DataObjectRequests, FindOffersTheMarkedSlotsUpToItsCapacity)
{
    struct Call
    {
        int ini;
        QStringList fields;
        QStringList labels;
    };
    QList<Call> calls;
    TVelmarDataObject::setFindBox([&calls](int ini, DataSet &, const QStringList &f, const QStringList &l) {
        calls.append({ini, f, l});
    });
    // An unopened data set is enough, since Find only hands it on to the installed find box.
    DataSet ds;

    d.FasString(1, u"ev"_s, u"Zdarzenie"_s, true, 10, 0, 0);
    d.Find(5, ds);
    EXPECT_TRUE(calls.isEmpty()) << "no slot offered: no find box";

    d.PESet(1, false, true, false, 0, 0);
    d.FasInteger(4, u"sv"_s, u"Maszyna"_s, true, 10);
    d.PESet(4, false, true, false, 0, 0);
    d.F[2].UseAtFilter = true; // a free slot is never offered
    d.Find(5, ds);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].ini, 5);
    EXPECT_EQ(calls[0].fields, (QStringList{u"ev"_s, u"sv"_s}));
    EXPECT_EQ(calls[0].labels, (QStringList{u"Zdarzenie"_s, u"Maszyna"_s}));

    // These 23 slots join slots 1 and 4, which makes 25 for a find box that holds 21. The first
    // two and f10 to f28 fit; f29 to f32 are left out and named together in one warning.
    for (int i = 10; i < 33; ++i) {
        d.FasString(i, u"f"_s + QString::number(i), u"P"_s, false, 10, 0, 0);
        d.PESet(i, false, true, false, 0, 0);
    }
    WarningLog log;
    d.Find(6, ds);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].fields.size(), 21);
    EXPECT_EQ(calls[1].fields.last(), u"f28"_s);
    ASSERT_EQ(WarningLog::texts().size(), 1);
    for (const QString &dropped : numbered(u"f"_s, 29, 32))
        EXPECT_TRUE(WarningLog::texts()[0].contains(dropped)) << WarningLog::texts()[0].toStdString();
}

TEST_F(DataObjectRequests, ExportTakesItsKindsInSlotOrderUpToItsCapacity)
{
    TZRConfig cfg;
    ScriptedDialog dialog;
    // The window asks this function for its dialog each time it needs one. The scripted dialog is
    // declared before it and so outlives it.
    TZR_WF wf(cfg, [&dialog]() -> TZR_Dialog & { return dialog; });

    d.FasInteger(0, u"id"_s, u"Nr"_s, false, 10);
    d.FasBool(1, u"aktywny"_s, u"Aktywny"_s, true, 0);
    d.FasFloat(2, u"ile"_s, u"Ilość"_s, true, 50, QString());
    d.FasDateTime(3, u"czas"_s, u"Czas"_s, true);
    d.FasString(4, u"ev"_s, u"Zdarzenie"_s, true, 10, 0, 0);
    d.FasString(5, u"note"_s, u"Notatka"_s, true, 10, 0, 0);
    d.F[5].FType = vfMemo;
    d.FasDate(6, u"d"_s, u"Dzień"_s, true);
    d.FasTime(7, u"t"_s, u"Godzina"_s, true);
    // All eight slots are marked, including id, which is not in the grid: export goes by its own
    // flag. The yes/no slot and the memo are still left out, which leaves six.
    for (int i = 0; i <= 7; ++i)
        d.PESet(i, true, false, false, 0, 0);
    d.F[8].UseAtExport = true; // free

    d.PrepareExport(wf);
    struct Case
    {
        QString field;
        QString label;
        quint8 mode;
    };
    // The mode depends on the slot's kind: 1 for an integer, 2 for a float, and 0 for text, dates
    // and times.
    const Case cases[] = {
        {u"id"_s, u"Nr"_s, 1},          {u"ile"_s, u"Ilość"_s, 2}, {u"czas"_s, u"Czas"_s, 0},
        {u"ev"_s, u"Zdarzenie"_s, 0}, {u"d"_s, u"Dzień"_s, 0},    {u"t"_s, u"Godzina"_s, 0},
    };
    ASSERT_EQ(wf.DSE.c_fields, 6) << "yes/no and memo slots are neither exported nor counted";
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(wf.DSE.f[k].field, cases[k].field) << k;
        EXPECT_EQ(wf.DSE.f[k].flabel, cases[k].label) << k;
        EXPECT_EQ(wf.DSE.f[k].mode, cases[k].mode) << k;
    }

    // Twenty more slots make 26 that can be exported, with room for 21. The six from before are
    // followed by x10 to x24, and x25 to x29 are dropped. The count starts anew with each call and
    // does not add to the earlier six.
    for (int i = 10; i < 30; ++i) {
        d.FasInteger(i, u"x"_s + QString::number(i), u"X"_s, false, 10);
        d.PESet(i, true, false, false, 0, 0);
    }
    WarningLog log;
    d.PrepareExport(wf);
    EXPECT_EQ(wf.DSE.c_fields, 21);
    EXPECT_EQ(wf.DSE.f[20].field, u"x24"_s);
    ASSERT_EQ(WarningLog::texts().size(), 1);
    for (const QString &dropped : numbered(u"x"_s, 25, 29))
        EXPECT_TRUE(WarningLog::texts()[0].contains(dropped)) << WarningLog::texts()[0].toStdString();
    EXPECT_FALSE(WarningLog::texts()[0].contains(u"aktywny"_s)) << "never exportable, so not dropped";
}

TEST_F(DataObjectRequests, PrintFillsTheColumnSetAndWidensTheLastToThePage)
{
    fw::ReportVariables vars;
    fw::TFRXCC frx;
    // PreparePrint fills the column set and also writes the report variables through this pointer,
    // so the variables have to live as long as the column set is used.
    frx.frx = &vars;
    frx.header = u"Zdarzenia"_s;

    struct Case
    {
        const char *name;
        int third;
    };
    // The first two columns take 100 and 200 of a page width of 692, which leaves 392 for the last
    // one. It gets exactly that whether it asked for 10, 900 or 392, so a column that is too wide
    // is narrowed as well.
    for (const Case &c : {Case{"narrow", 10}, Case{"wide", 900}, Case{"exact", 392}}) {
        d.ResetF();
        d.FasDateTime(0, u"czas"_s, u"Czas"_s, true);
        d.FasString(3, u"ev"_s, u"Zdarzenie"_s, true, 10, 0, 0);
        d.FasInteger(7, u"sv"_s, u"Maszyna"_s, true, 10);
        d.FasInteger(9, u"id"_s, u"Nr"_s, false, 10);
        d.PESet(0, false, false, true, 100, 0);
        d.PESet(3, false, false, true, 200, 1);
        d.PESet(7, false, false, true, c.third, 1);
        // A print style alone does not put a slot on the report: slot 9 has no print flag and must
        // not be counted among the three columns.
        d.F[9].PrintColStyl = 0x101;
        d.F[5].UseAtPrint = true; // free
        d.PreparePrint(frx);
        ASSERT_EQ(frx.ccount, 3) << c.name;
        EXPECT_EQ(frx.cc[0].field, u"czas"_s);
        EXPECT_EQ(frx.cc[1].fname, u"Zdarzenie"_s);
        EXPECT_EQ(frx.cc[1].styl, 1);
        EXPECT_EQ(frx.cc[2].width, 392) << c.name;
        EXPECT_EQ(vars.intValue(u"c_count"_s), 3);
        // The variables count columns from 1 while the array counts from 0, so k3_W is the width
        // of cc[2] and k1_F the field of cc[0].
        EXPECT_EQ(vars.intValue(u"k3_W"_s), 392);
        EXPECT_EQ(vars.value(u"k1_F"_s), u"czas"_s);
        EXPECT_EQ(vars.value(u"v_header"_s), u"Zdarzenia"_s);
    }

    d.ResetF();
    // Eighteen slots are marked for a report of 16 columns, so k16 and k17 are dropped. The column
    // set was used in the loop above, and its count must come out as 16, not be added to the
    // earlier three.
    for (int i = 0; i < 18; ++i) {
        d.FasInteger(i, u"k"_s + QString::number(i), u"K"_s, false, 10);
        d.PESet(i, false, false, true, 30, quint8(0));
    }
    d.F[0].PrintColStyl = 0x102;
    WarningLog log;
    d.PreparePrint(frx);
    EXPECT_EQ(frx.ccount, 16);
    EXPECT_EQ(frx.cc[0].styl, 2) << "the low byte";
    EXPECT_EQ(frx.cc[15].field, u"k15"_s);
    // Fifteen columns of 30 take 450, so the last one gets 692 - 450 = 242. It is the last column
    // that fits that is stretched, not the last slot that was marked.
    EXPECT_EQ(frx.cc[15].width, 692 - 15 * 30);
    ASSERT_EQ(WarningLog::texts().size(), 1);
    EXPECT_TRUE(WarningLog::texts()[0].contains(u"k16, k17"_s)) << WarningLog::texts()[0].toStdString();
}

TEST_F(DataObjectRequests, EditorRunsOnlyOverPlainIdentifiers)
{
    QList<std::tuple<int, int, int>> runs;
    d.Tabela = u"sv_comment"_s;
    d.FasInteger(0, u"id"_s, u"Nr"_s, false, 10);
    // With no edit form installed, GoEditor gives 0, the same result as for a refused call. This
    // check has to come before setEditForm.
    EXPECT_EQ(d.GoEditor(1, 5, 0), 0) << "no edit form installed yet";

    TVelmarDataObject::setEditForm([&runs, this](TVelmarDataObject &doe, quint8 mode, int idd, int idetail) {
        EXPECT_EQ(&doe, &d);
        runs.append({mode, idd, idetail});
        return mode == 0 ? 77 : idd;
    });
    EXPECT_EQ(d.GoEditor(0, 0, 3), 77);
    EXPECT_EQ(d.GoEditor(2, 5, 0), 5);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0], std::make_tuple(0, 0, 3));

    WarningLog log;
    // Neither a table name with a statement added nor an empty one may reach the edit form. The
    // call gives 0 and the form is not run.
    for (const QString &table : {u"sv_comment; delete from log_ev"_s, QString()}) {
        d.Tabela = table;
        EXPECT_EQ(d.GoEditor(1, 5, 0), 0) << table.toStdString();
    }
    d.Tabela = u"sv_comment"_s;
    // Writing the field directly goes round the check in the definers. GoEditor therefore has to
    // look at the slots' names again itself before each run, and badIdentifiers lists those it
    // refuses.
    d.F[3].FieldName = u"note\" = 1 --"_s;
    EXPECT_EQ(d.badIdentifiers(), QStringList{u"note\" = 1 --"_s});
    EXPECT_EQ(d.GoEditor(1, 5, 0), 0);
    EXPECT_EQ(runs.size(), 2);
    // Three calls were refused, two for the table and one for the field, with one warning each.
    // The number of runs stays at the two made before.
    EXPECT_EQ(WarningLog::texts().size(), 3);
}

} // namespace
