/*
 * Keeps a fixed table F of field descriptions and turns it into calculated fields, display
 * formats, grid columns, label and value rows, and the column sets for searching, export and
 * printing. ResetF sets the defaults, the Fas methods then define slots, and PESet and EditorSet
 * add their flags. The later steps walk F in slot order, which becomes the order of the columns,
 * and pass over slots without a field name. Formats need an open data set, and grid columns are
 * created before they are set up. The find box and the edit form are callbacks shared by all
 * objects.
 */
#include "framework/views/tvelmardataobject.h"

#include "framework/helpers/housemarkup.h"
#include "framework/helpers/tmystr.h"
#include "framework/sql/tmyfibdatabase.h"
#include "framework/widgets/gridproperties.h"
#include "framework/widgets/tvqdbgrid.h"
#include "framework/windows/tzr_wf.h"

#include <QDebug>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The longest text a calculated text column keeps.
constexpr int CalcStringSize = 100;
// Grid width that stands for "not given"; the date kinds then take their own.
constexpr int DefaultGridWidth = 30;
constexpr int SeparatorHeight = 4;
// Pixels added to the widest text of a column in VGridSetAll.
constexpr int VGridPadding = 4;
// Shown by writeVGridRow in place of a date or time whose day count is 0.
const QString ZeroDateText = u"-- --  --"_s;

TVelmarDataObject::FindBox &findBox()
{
    // One box for the whole program, created on first use and empty until setFindBox gives it a
    // function.
    static TVelmarDataObject::FindBox box;
    return box;
}

TVelmarDataObject::EditForm &editForm()
{
    static TVelmarDataObject::EditForm form;
    return form;
}

bool validSlot(int i)
{
    return i >= 0 && i < TVelmarDataObject::SlotCount;
}

void logDropped(const char *what, int capacity, const QStringList &dropped)
{
    // Columns beyond a target's capacity are left out without stopping the work, so the log is
    // where their names appear.
    if (!dropped.isEmpty())
        qWarning().noquote() << u"TVelmarDataObject: %1 holds %2 columns; left out: %3"_s.arg(
            QLatin1String(what), QString::number(capacity), dropped.join(u", "_s));
}

bool isNumeric(QMetaType type)
{
    // Bool and text are not in the list, so a vfFloat slot over such a column makes
    // AfterOpenSetFormat fail.
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isDateTime(QMetaType type)
{
    // The three kinds are not told apart: a vfTime slot over a date-time column passes.
    const int id = type.id();
    return id == QMetaType::QDateTime || id == QMetaType::QDate || id == QMetaType::QTime;
}

// The value as days since 1899-12-30; null counts as 0, as an empty date field reads.
double daysOf(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return TDateTime::fromQDateTime(v.toDateTime()).days();
    case QMetaType::QDate:
        return TDateTime::fromQDateTime(v.toDate().startOfDay()).days();
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        // A time is a fraction of a day: 06:00 gives 0.25 and midnight gives 0, which
        // writeVGridRow shows as the empty date text.
        return TDateTime::encodeTime(t.hour(), t.minute(), t.second(), t.msec()).days();
    }
    default:
        return v.toDouble();
    }
}

bool fail(QString *error, const QString &text)
{
    // The result is false in every case, so a caller can report and leave in one return statement;
    // error may be null.
    if (error)
        *error = text;
    return false;
}

QString missingField(const QString &name)
{
    return u"Brak pola %1 w zbiorze danych"_s.arg(name);
}

} // namespace

void TVelmarDataObject::setFindBox(FindBox box)
{
    findBox() = std::move(box);
}

void TVelmarDataObject::setEditForm(EditForm form)
{
    // Replaces the form for all objects at once. With an empty function GoEditor returns 0.
    editForm() = std::move(form);
}

void TVelmarDataObject::ResetF()
{
    for (TVelmarFieldsConfig &s : F) {
        s.FMode = vfmData;
        s.FType = vfString;
        s.FieldName.clear();
        s.vFormat.clear();

        TVFConfigNGrid &g = s.Grid1;
        g.Use = false;
        g.fName.clear();
        g.width = DefaultGridWidth;
        g.max = 0;
        g.min = 0;
        g.column_as_ico = false;
        g.Img = nullptr;
        g.use_as_order = false;
        g.font_color = StoredColor::clBlack;
        g.font_boold = false;
        g.ExpandCols = 0;

        // The plain texts are used by writeVGridRow when the matching html text is empty.
        s.AsBool.txton = u"TAK"_s;
        s.AsBool.txtoff = u"NIE"_s;
        s.AsBool.htmlon = u"<b><font color=\"clBlue\">TAK</font></b>"_s;
        s.AsBool.htmloff = u"<b><font color=\"clRED\">NIE</font></b>"_s;
        s.AsBool.column_mode = 0;

        s.VGrid.Use = false;
        s.VGrid.fName.clear();
        s.VGrid.HtmlField.clear();
        s.VGrid.AddSeparator = false;

        s.UseAtFilter = false;
        s.UseAtExport = false;
        s.UseAtPrint = false;
        s.PrintColWidth = 50;
        s.PrintColStyl = 0;
        s.export_sec_as_time = false;

        TVFConfigEdit &e = s.Editor;
        e.use = false;
        e.notNull = false;
        e.noButton = false;
        e.JoinField = false;
        e.JoinFieldReset = false;
        e.DefaultAsBool = false;
        e.aWidth = 0;
        e.JoinFieldMode = 0;
        e.JoinFieldDict = 0;
        e.TextDict = 0;
        e.DefaultAsInteger = 0;
        e.DefaultAsFloat = 0.0f;
        e.DefaultAsDateTime = TDateTime();
        e.JoinFieldName.clear();
        e.DefaultAsString.clear();
    }
}

bool TVelmarDataObject::defineData(int i, const QString &aField, const QString &aName, TVfTyp type, bool InGrid1)
{
    // Both checks come before the first write, so a refused slot keeps what it held.
    if (!validSlot(i)) {
        qWarning("TVelmarDataObject: slot %d is outside 0..%d", i, SlotCount - 1);
        return false;
    }
    if (!TmyFibDataBase::isPlainIdentifier(aField)) {
        qWarning().noquote() << u"TVelmarDataObject: \"%1\" is not a plain field name; slot %2 not defined"_s.arg(
            aField, QString::number(i));
        return false;
    }
    // Only the kind, the names and the use in the grid are written. Width, format and the flags of
    // PESet and EditorSet stay as they were, so defining a slot a second time does not clear them;
    // ResetF does.
    TVelmarFieldsConfig &s = F[std::size_t(i)];
    s.FMode = vfmData;
    s.FType = type;
    s.FieldName = aField;
    s.FName = aName;
    s.Grid1.Use = InGrid1;
    s.Grid1.fName = aName;
    return true;
}

bool TVelmarDataObject::FasString(int i, const QString &aField, const QString &aName, bool InGrid1, int aWidth,
                                  int min, int max)
{
    if (!defineData(i, aField, aName, vfString, InGrid1))
        return false;
    TVFConfigNGrid &g = F[std::size_t(i)].Grid1;
    g.width = aWidth;
    g.min = min;
    g.max = max;
    return true;
}

bool TVelmarDataObject::FasInteger(int i, const QString &aField, const QString &aName, bool InGrid1, int aWidth)
{
    if (!defineData(i, aField, aName, vfInteger, InGrid1))
        return false;
    F[std::size_t(i)].Grid1.width = aWidth;
    return true;
}

bool TVelmarDataObject::FasFloat(int i, const QString &aField, const QString &aName, bool InGrid1, int aWidth,
                                 const QString &aFormat)
{
    if (!defineData(i, aField, aName, vfFloat, InGrid1))
        return false;
    TVelmarFieldsConfig &s = F[std::size_t(i)];
    s.vFormat = aFormat;
    s.Grid1.width = aWidth;
    // Both limits equal the width, so a width of 60 reaches the grid as 60 with a minimum and
    // maximum of 60.
    s.Grid1.max = aWidth;
    s.Grid1.min = aWidth;
    return true;
}

bool TVelmarDataObject::FasDate(int i, const QString &aField, const QString &aName, bool InGrid1)
{
    // The three date kinds take no width. The slot normally keeps the default of ResetF, which
    // GridSetColumns replaces with a width that suits the kind.
    return defineData(i, aField, aName, vfDate, InGrid1);
}

bool TVelmarDataObject::FasDateTime(int i, const QString &aField, const QString &aName, bool InGrid1)
{
    return defineData(i, aField, aName, vfDateTime, InGrid1);
}

bool TVelmarDataObject::FasTime(int i, const QString &aField, const QString &aName, bool InGrid1)
{
    return defineData(i, aField, aName, vfTime, InGrid1);
}

bool TVelmarDataObject::FasBool(int i, const QString &aField, const QString &aName, bool InGrid1, quint8 column_mode)
{
    if (!defineData(i, aField, aName, vfBool, InGrid1))
        return false;
    // GridSetColumns makes a check box of modes 0 and 1 and an icon column of mode 2; other modes
    // get just the settings common to all columns.
    F[std::size_t(i)].AsBool.column_mode = column_mode;
    return true;
}

bool TVelmarDataObject::FasCalc(int i, const QString &aField, const QString &aName, TVfTyp fType, bool InGrid1,
                                int aWidth, int ExpandCols)
{
    if (!validSlot(i) || !TmyFibDataBase::isPlainIdentifier(aField)) {
        qWarning().noquote() << u"TVelmarDataObject: calculated field \"%1\" refused for slot %2"_s.arg(
            aField, QString::number(i));
        return false;
    }
    TVelmarFieldsConfig &s = F[std::size_t(i)];
    s.FMode = vfmCALC;
    s.FType = fType;
    s.FieldName = aField;
    // Grid1.fName is not set here; while it is empty, GridSetColumns takes the caption from FName.
    s.FName = aName;
    s.Grid1.Use = InGrid1;
    s.Grid1.width = aWidth;
    // Keeps the low eight bits, so 256 becomes 0.
    s.Grid1.ExpandCols = quint8(ExpandCols & 0xFF);
    return true;
}

void TVelmarDataObject::FasMenuColumn(int i)
{
    if (!validSlot(i))
        return;
    TVelmarFieldsConfig &s = F[std::size_t(i)];
    s.FMode = vfmCALC;
    s.FType = vfString;
    // The name is fixed, so the function given to CreateCalcFields is asked for the column's
    // values under it. With two such slots IndexByField finds the later one.
    s.FieldName = u"Menucolumn"_s;
    s.FName.clear();
    s.Grid1.Use = true;
    s.Grid1.fName.clear();
    s.Grid1.width = 25;
}

void TVelmarDataObject::PESet(int i, bool tExport, bool tFiltr, bool tPrint, int pWidth, quint8 pStyl)
{
    if (!validSlot(i))
        return;
    // The Fas methods do not touch these members, so this can be called before or after them, but
    // not before ResetF. PrepareExport, Find and PreparePrint read one flag each.
    TVelmarFieldsConfig &s = F[std::size_t(i)];
    s.UseAtExport = tExport;
    s.UseAtFilter = tFiltr;
    s.UseAtPrint = tPrint;
    s.PrintColWidth = pWidth;
    s.PrintColStyl = pStyl;
}

void TVelmarDataObject::EditorSet(int i, bool notNull, bool noButton, int aWidth)
{
    if (!validSlot(i))
        return;
    TVFConfigEdit &e = F[std::size_t(i)].Editor;
    // Calling this is what turns the editor on; in this class's methods here only ResetF turns it
    // off again.
    e.use = true;
    e.notNull = notNull;
    e.noButton = noButton;
    e.aWidth = aWidth;
}

int TVelmarDataObject::IndexByField(const QString &aFieldName) const
{
    // Searches from the end, so of two slots with the same field the later one is found. Unused
    // slots are passed over, and an empty name therefore gives -1 instead of a free slot.
    for (int i = SlotCount - 1; i >= 0; --i) {
        const QString &name = F[std::size_t(i)].FieldName;
        if (!name.isEmpty() && name.compare(aFieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TVelmarDataObject::GetFSi(const QString &aField, int aValue) const
{
    // The value is the position in the slot's text list. An undescribed field, a negative value
    // and one past the end all give a question mark, so with two texts only 0 and 1 find one.
    const int i = IndexByField(aField);
    if (i < 0)
        return u"?"_s;
    const QStringList &texts = F[std::size_t(i)].StringL;
    if (aValue < 0 || aValue >= texts.size())
        return u"?"_s;
    return texts.at(aValue);
}

QStringList TVelmarDataObject::badIdentifiers() const
{
    QStringList bad;
    if (!TmyFibDataBase::isPlainIdentifier(Tabela))
        bad << Tabela;
    // An empty field name marks an unused slot and is no error, while the table name is tested in
    // every case.
    for (const TVelmarFieldsConfig &s : F)
        if (!s.FieldName.isEmpty() && !TmyFibDataBase::isPlainIdentifier(s.FieldName))
            bad << s.FieldName;
    return bad;
}

void TVelmarDataObject::CreateCalcFields(DataSet &DS, CalcValue value)
{
    for (const TVelmarFieldsConfig &s : F) {
        if (s.FMode != vfmCALC || s.FieldName.isEmpty())
            continue;
        // The functions added below outlive this loop, so they hold their own copies of the name
        // and of value. A later change of F does not reach them.
        const QString name = s.FieldName;
        switch (s.FType) {
        case vfString:
            DS.addCalculatedField(name, QMetaType::fromType<QString>(),
                                  [value, name](const DataSet &ds, int row) -> QVariant {
                                      const QVariant v = value ? value(ds, row, name) : QVariant();
                                      // A null stays null instead of turning into an empty text,
                                      // and so it does for the integer and bool fields below. An
                                      // empty value function also gives null.
                                      return v.isNull() ? QVariant() : QVariant(v.toString().left(CalcStringSize));
                                  });
            break;
        case vfInteger:
            DS.addCalculatedField(name, QMetaType::fromType<int>(), [value, name](const DataSet &ds, int row) -> QVariant {
                const QVariant v = value ? value(ds, row, name) : QVariant();
                return v.isNull() ? QVariant() : QVariant(v.toInt());
            });
            break;
        case vfBool:
            DS.addCalculatedField(name, QMetaType::fromType<bool>(), [value, name](const DataSet &ds, int row) -> QVariant {
                const QVariant v = value ? value(ds, row, name) : QVariant();
                return v.isNull() ? QVariant() : QVariant(v.toBool());
            });
            break;
        // Only text, integer and bool slots get a calculated field; one of another type is passed
        // over without a message.
        default:
            break;
        }
    }
}

bool TVelmarDataObject::AfterOpenSetFormat(DataSet &DS, QString *error)
{
    for (const TVelmarFieldsConfig &s : F) {
        if (s.FieldName.isEmpty())
            continue;
        QString fallback;
        bool numeric = false;
        switch (s.FType) {
        case vfFloat:
            fallback = u"0.##"_s;
            numeric = true;
            break;
        case vfDate:
            fallback = u"yyyy-mm-dd"_s;
            break;
        case vfDateTime:
            fallback = u"yyyy-mm-dd  hh:mm:ss"_s;
            break;
        case vfTime:
            fallback = u"hh:mm:ss"_s;
            break;
        default:
            // The remaining kinds have no display format, so their columns are not looked up and
            // their absence is not an error here.
            continue;
        }
        // The first missing or mismatched column ends the method. Formats already given to earlier
        // slots stay in place.
        const int column = DS.fieldIndex(s.FieldName);
        if (column < 0)
            return fail(error, missingField(s.FieldName));
        const QMetaType type = DS.fields().at(column).type;
        if (numeric ? !isNumeric(type) : !isDateTime(type))
            return fail(error, u"Pole %1 jest typu %2, nie %3"_s.arg(s.FieldName, QLatin1String(type.name()),
                                                                   numeric ? u"liczbowego"_s : u"daty i czasu"_s));
        // The slot's own format wins over the default of its kind.
        DS.setFieldDisplayFormat(s.FieldName, s.vFormat.isEmpty() ? fallback : s.vFormat);
    }
    return true;
}

void TVelmarDataObject::GridCreateColumns(fw::TVQDBGrid &grid)
{
    GridCreateColumns(grid.properties());
    // The model takes the new set of columns over the same data.
    grid.reload();
}

void TVelmarDataObject::GridCreateColumns(fw::GridProperties &grid)
{
    // Works on the properties alone; the overload for the widget adds the reload that shows the
    // new columns.
    for (const TVelmarFieldsConfig &s : F)
        if (s.Grid1.Use && !s.FieldName.isEmpty())
            grid.addColumn(s.FieldName, s.Grid1.fName);
}

void TVelmarDataObject::GridSetColumns(fw::TVQDBGrid &grid)
{
    try {
        GridSetColumns(grid.properties());
    } catch (...) {
        // If setting up a column throws, the columns done before it are still applied, and the
        // exception then goes on to the caller.
        grid.applyProperties();
        throw;
    }
    grid.applyProperties();
}

void TVelmarDataObject::GridSetColumns(fw::GridProperties &grid)
{
    // Adds the two options and keeps those the owner has set.
    grid.Options |= fw::TXDBGridOptions{fw::dgTitleButtons, fw::dgMarkerAutoToggle};
    for (const TVelmarFieldsConfig &s : F) {
        if (!s.Grid1.Use || s.FieldName.isEmpty())
            continue;
        const TVFConfigNGrid &g = s.Grid1;
        const QString caption = g.fName.isEmpty() ? s.FName : g.fName;
        // A width of 30 counts as not given: a date then gets 70 and a date-time 128, while a
        // width of 90 stays 90. A 30 chosen on purpose cannot be told from the default.
        const auto dateWidth = [&g](int fallback) { return g.width == DefaultGridWidth ? fallback : g.width; };
        switch (s.FType) {
        case vfString:
        case vfFloat:
            grid.Column_As_string(s.FieldName, caption, g.width, g.min, g.max);
            break;
        case vfInteger:
            if (g.column_as_ico)
                grid.Column_as_ico(s.FieldName, caption, g.Img, g.width);
            else
                grid.Column_As_string(s.FieldName, caption, g.width, g.min, g.max);
            break;
        case vfDate:
            grid.Column_as_DT(s.FieldName, caption, u"1899-12-30"_s, dateWidth(70));
            break;
        case vfDateTime:
            grid.Column_as_DT(s.FieldName, caption, u"1899-12-30  00:00:00"_s, dateWidth(128));
            break;
        case vfTime:
            grid.Column_as_DT(s.FieldName, caption, u"00:00:00"_s, dateWidth(70));
            break;
        case vfBool:
            switch (s.AsBool.column_mode) {
            case 0:
            case 1:
                grid.Column_As_CheckBox(s.FieldName, caption, g.width, s.AsBool.column_mode == 1,
                                        StoredColor::clWhite);
                break;
            case 2:
                grid.Column_as_ico(s.FieldName, caption, g.Img, g.width);
                break;
            default:
                break;
            }
            break;
        case vfMemo:
        // No setup of their own for these two kinds; the common settings below still apply to
        // them.
        case vfStringList:
            break;
        }
        fw::TXColumn &column = grid.ColumnByName(s.FieldName);
        column.Title.AutoToggle = g.use_as_order;
        // One flag drives both the toggling and the button of the title, so a column can be used
        // for ordering or has neither.
        column.Title.Button = g.use_as_order;
        column.FontColor = g.font_color;
        column.FontBold = g.font_boold;
        // Set only for right alignment; otherwise the column keeps the alignment it already has.
        if (g.aRight)
            column.Alignment = fw::TAlignment::taRightJustify;
        column.ExpandCols = g.ExpandCols;
    }
}

qint32 TVelmarDataObject::vgValue(int nr) const
{
    switch (nr) {
    case 1: return VGValue1;
    case 2: return VGValue2;
    case 3: return VGValue3;
    case 4: return VGValue4;
    // Any other number reads as 0, the same as a value that is not set.
    default: return 0;
    }
}

bool TVelmarDataObject::writeVGridRow(const TVelmarFieldsConfig &s, int row, const DataSet &DS, QTableWidget &SG,
                                      QString *error) const
{
    const int column = DS.fieldIndex(s.FieldName);
    if (column < 0)
        return fail(error, missingField(s.FieldName));
    // The raw value decides between the cases below, while the displayed text is what gets shown.
    // Both come from the current record.
    const QVariant raw = DS.value(column);
    // The field's text is data (an operator's note, a machine name): it never becomes markup.
    QString value = HouseMarkup::escapeOperatorText(DS.displayText(DS.recNo(), column));
    QString label = s.VGrid.fName.isEmpty() ? s.FName : s.VGrid.fName;

    const int nrs = s.VGrid.NrsValue;
    // NrsValue 0 links without a condition, 1 to 4 link only while the matching VGValue is not 0,
    // and other numbers never link. With NrsValue 2 and VGValue2 at 0 the label stays plain.
    const bool linkAllowed = nrs == 0 || (nrs >= 1 && nrs <= 4 && vgValue(nrs) != 0);
    // Has to come before the switch: the empty date text and the bool texts put in there would
    // make an empty value look filled and give it a link.
    if (!s.VGrid.NameLink.isEmpty() && !value.isEmpty() && linkAllowed)
        label = u"<A href=\""_s + HouseMarkup::escapeOperatorText(s.VGrid.NameLink) + u"\" >"_s + label + u"</a>"_s;

    switch (s.FType) {
    case vfDate:
    case vfDateTime:
    case vfTime:
        if (daysOf(raw) == 0.0)
            value = ZeroDateText;
        break;
    case vfBool:
        // Any number but 0 counts as true, and a null reads as 0 and takes the off text. The
        // field's own text is replaced in both cases.
        if (raw.toInt() != 0)
            value = s.AsBool.htmlon.isEmpty() ? s.AsBool.txton : s.AsBool.htmlon;
        else
            value = s.AsBool.htmloff.isEmpty() ? s.AsBool.txtoff : s.AsBool.htmloff;
        break;
    default:
        break;
    }
    // Runs last so that the template wraps the finished value, including the empty date and bool
    // texts: the template "$$$ kg" with the value 12 is meant to give "12 kg".
    if (!s.VGrid.HtmlField.isEmpty())
        value = TmyStr::MyStringReplace(s.VGrid.HtmlField, u"$$$"_s, value);

    // The table only grows here, because VGridSetFields may add rows after ones already there.
    // VGridSetAll cuts off the surplus itself.
    if (SG.rowCount() <= row)
        SG.setRowCount(row + 1);
    if (SG.columnCount() < 2)
        SG.setColumnCount(2);
    // The row may have been a thin separator for an earlier record, and clearing the contents does
    // not restore its height.
    SG.setRowHeight(row, SG.verticalHeader()->defaultSectionSize());
    // The table takes ownership of the new items and deletes those they replace.
    SG.setItem(row, 0, new QTableWidgetItem(label));
    SG.setItem(row, 1, new QTableWidgetItem(value));
    return true;
}

bool TVelmarDataObject::VGridSetAll(const DataSet &DS, QTableWidget &SG, QString *error)
{
    SG.clearContents();
    // The former state is put back at the end, so a caller that had already switched updates off
    // does not get them switched on.
    const bool updates = SG.updatesEnabled();
    SG.setUpdatesEnabled(false);
    if (SG.columnCount() < 2)
        SG.setColumnCount(2);
    int row = 0;
    bool ok = true;
    for (const TVelmarFieldsConfig &s : F) {
        if (!s.VGrid.Use || s.FieldName.isEmpty())
            continue;
        // The separator takes a row of its own above the field, so row numbers run ahead of the
        // count of fields: with a separator on the second field, that field lands in row 2.
        if (s.VGrid.AddSeparator) {
            if (SG.rowCount() <= row)
                SG.setRowCount(row + 1);
            // The header's own minimum is a text line; a separator is a thin rule.
            QHeaderView *rows = SG.verticalHeader();
            rows->setMinimumSectionSize(std::min(rows->minimumSectionSize(), SeparatorHeight));
            SG.setRowHeight(row, SeparatorHeight);
            for (int c = 0; c < SG.columnCount(); ++c) {
                auto *item = new QTableWidgetItem;
                item->setBackground(Qt::black);
                SG.setItem(row, c, item);
            }
            ++row;
        }
        if (!writeVGridRow(s, row, DS, SG, error)) {
            // Leaves the loop but not the method: the widths, the row count and the updates still
            // have to be put in order. The rows written so far stay visible.
            ok = false;
            break;
        }
        ++row;
    }
    const QFontMetrics metrics(SG.font());
    for (int c = 0; c < SG.columnCount(); ++c) {
        int width = 0;
        for (int r = 0; r < row; ++r)
            if (const QTableWidgetItem *item = SG.item(r, c))
                width = std::max(width, metrics.horizontalAdvance(HouseMarkup::plainText(item->text())));
        SG.setColumnWidth(c, width + VGridPadding);
    }
    // Drops the rows left over from an earlier, longer filling.
    SG.setRowCount(row);
    SG.setUpdatesEnabled(updates);
    return ok;
}

bool TVelmarDataObject::VGridSetFields(int &row, const QStringList &fields, const DataSet &DS, QTableWidget &SG,
                                       QString *error)
{
    // Writes the named fields in the order given, whatever VGrid.Use says, and adds no separators.
    // It neither clears the table nor sets column widths.
    for (const QString &name : fields) {
        const int i = IndexByField(name);
        if (i < 0)
            return fail(error, u"Pole %1 nie jest opisane"_s.arg(name));
        if (!writeVGridRow(F[std::size_t(i)], row, DS, SG, error))
            return false;
        // row is the caller's counter and moves on only after a row is written, so several calls
        // can follow one another; after a failure it points at the row that failed.
        ++row;
    }
    return true;
}

void TVelmarDataObject::Find(int ini_id, DataSet &DS)
{
    QStringList fields;
    QStringList labels;
    QStringList dropped;
    for (const TVelmarFieldsConfig &s : F) {
        if (!s.UseAtFilter || s.FieldName.isEmpty())
            continue;
        if (fields.size() >= FindCapacity) {
            dropped << s.FieldName;
            continue;
        }
        // The two lists run in parallel: a label belongs to the field at the same position.
        fields << s.FieldName;
        labels << s.FName;
    }
    logDropped("the find box", FindCapacity, dropped);
    // The columns left out have been logged by now, even when no box is set to open.
    if (fields.isEmpty() || !findBox())
        return;
    findBox()(ini_id, DS, fields, labels);
}

void TVelmarDataObject::PrepareExport()
{
    PrepareExport(TZR_WF::instance());
}

void TVelmarDataObject::PrepareExport(TZR_WF &wf)
{
    int idx = 0;
    QStringList dropped;
    for (const TVelmarFieldsConfig &s : F) {
        if (!s.UseAtExport || s.FieldName.isEmpty())
            continue;
        // These kinds are passed over before the capacity test, so they use up no position and are
        // not reported as left out.
        if (s.FType == vfBool || s.FType == vfMemo || s.FType == vfStringList)
            continue;
        if (idx >= ExportCapacity) {
            dropped << s.FieldName;
            continue;
        }
        switch (s.FType) {
        case vfInteger:
            wf.DSE_SetInteger(idx, s.FieldName, s.FName);
            break;
        case vfFloat:
            wf.DSE_SetFloat(idx, s.FieldName, s.FName);
            break;
        default:
            // Everything but integers and floats goes out as text, the dates and times included.
            wf.DSE_SetString(idx, s.FieldName, s.FName);
            break;
        }
    }
    logDropped("the export request", ExportCapacity, dropped);
    // idx is both the next free position and the final count, so the positions filled run from 0
    // without gaps.
    wf.DSE.c_fields = idx;
}

void TVelmarDataObject::PreparePrint(fw::TFRXCC &frx)
{
    int n = 0;
    QStringList dropped;
    for (const TVelmarFieldsConfig &s : F) {
        if (!s.UseAtPrint || s.FieldName.isEmpty())
            continue;
        // This limit is what keeps n inside frx.cc, so PrintCapacity must not exceed that array's
        // size.
        if (n >= PrintCapacity) {
            dropped << s.FieldName;
            continue;
        }
        fw::TFRX_C &c = frx.cc[std::size_t(n)];
        c.field = s.FieldName;
        c.fname = s.FName;
        c.width = s.PrintColWidth;
        c.styl = quint8(s.PrintColStyl & 0xFF);
        ++n;
    }
    logDropped("the report's column set", PrintCapacity, dropped);
    // The count and the columns are in place before the two calls below, which work on the report
    // they describe.
    frx.ccount = n;
    frx.TableWidth(PrintTableWidth);
    frx.GenerateVariable();
}

int TVelmarDataObject::GoEditor(quint8 mode, int idd, int idetail)
{
    // All names are checked before the form opens, so one bad name stops the editing of the whole
    // record, even if its slot has no editor.
    const QStringList bad = badIdentifiers();
    if (!bad.isEmpty()) {
        qWarning().noquote() << u"TVelmarDataObject: not plain identifiers, no record edited: %1"_s.arg(
            bad.join(u", "_s));
        return 0;
    }
    if (!editForm())
        return 0;
    // The form receives this object and with it the slot descriptions. Its result is passed on
    // unchanged, so a 0 from the form looks the same to the caller as a refusal above.
    return editForm()(*this, mode, idd, idetail);
}
