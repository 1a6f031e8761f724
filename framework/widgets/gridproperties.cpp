/*
 * Edits the grid's columns and look in place and answers questions about them, without painting
 * anything. The column set-ups and UseOrders reach a column through ColumnByName, so setFields or
 * addColumn has to make the columns first; a field with no column throws. SetStyl works on the
 * options and titles it finds, so its place among the other calls matters. Title sorting runs from
 * UseOrders, which marks the titles, through sortsByTitle to GetOrderString, which checks
 * OrderFields against the present field names.
 */
#include "framework/widgets/gridproperties.h"

#include "framework/widgets/gridsortorder.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

TARVO_WIDGETS_BEGIN

QString optionNames(TXDBGridOptions options)
{
    // Entry n names the option 1u << n, so the order here has to follow the enum: dgTitles is 1u
    // << 2 and stands at index 2.
    static const char *const names[] = {"dgEditing", "dgAlwaysShowEditor", "dgTitles", "dgIndicator",
        "dgColumnResize", "dgColLines", "dgRowLines", "dgTabs", "dgRowSelect", "dgAlwaysShowSelection",
        "dgConfirmDelete", "dgCancelOnExit", "dgMultiSelect", "dgTitleButtons", "dgMarkerAutoToggle",
        "dgRowScroll"};
    QStringList out;
    for (int bit = 0; bit < int(std::size(names)); ++bit)
        if (options.testFlag(TXDBGridOption(1u << bit)))
            out.append(QLatin1StringView(names[bit]));
    return out.join(u',');
}

GridColumnNotFound::GridColumnNotFound(const QString &f)
    : std::runtime_error(("Field '" + f + "' not found").toStdString()), field(f)
{
}

void GridProperties::setFields(const QStringList &fields)
{
    if (PersistentColumns)
        return;
    // Built aside because findColumn still reads the old Columns during the loop. The result
    // follows the order of `fields`: with columns A and B, the fields b and C give B with its
    // set-up, then a fresh C, and A is gone.
    QList<TXColumn> columns;
    for (const QString &name : fields) {
        if (const TXColumn *kept = findColumn(name)) {
            columns.append(*kept);
            continue;
        }
        TXColumn column;
        column.FieldName = name;
        column.Title.Caption = name;
        columns.append(column);
    }
    Columns = columns;
}

TXColumn &GridProperties::addColumn(const QString &fieldName, const QString &caption)
{
    if (!PersistentColumns) {
        Columns.clear();
        PersistentColumns = true;
    }
    TXColumn column;
    column.FieldName = fieldName;
    column.Title.Caption = caption;
    Columns.append(column);
    // The reference points into Columns, so finish with it before the next addColumn or setFields,
    // which may move or replace the items.
    return Columns.last();
}

QStringList GridProperties::fieldNames() const
{
    QStringList names;
    for (const TXColumn &column : Columns)
        names.append(column.FieldName);
    return names;
}

int GridProperties::columnIndex(const QString &fName) const
{
    for (int i = 0; i < Columns.size(); ++i)
        if (Columns[i].FieldName.compare(fName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TXColumn *GridProperties::findColumn(const QString &fName) const
{
    const int i = columnIndex(fName);
    return i < 0 ? nullptr : &Columns[i];
}

TXColumn &GridProperties::ColumnByName(const QString &fName)
{
    const int i = columnIndex(fName);
    if (i < 0)
        throw GridColumnNotFound(fName);
    return Columns[i];
}

void GridProperties::SetStyl(int Styl, bool Draw_header)
{
    // The look shared by the three styles. Any other number leaves all of this as it was, and only
    // Draw_header still has an effect.
    if (Styl >= 1 && Styl <= 3) {
        WinXPMode = true;
        GridStyle.VisualStyle = TVisualStyle::vsCustom;
        WheelScrollRows = 1;
        FixedStyle = TFixedStyle::fsFlat;
        FixedTheme = TFixedTheme::ftNone;
        ShowHint = true;
        DataColLineColor = StoredColor::clSilver;
        DataRowLineColor = StoredColor::clSilver;
        if (conventions == Conventions::Program)
            WheelScrollRows = 3;
    }
    switch (Styl) {
    case 1:
        // Assigned, not added to: options set earlier are lost. Each of the three styles clears
        // dgTitleButtons, so UseOrders has to come after SetStyl for titles to sort.
        Options = {dgTitles, dgColLines, dgRowLines, dgTabs, dgRowSelect, dgRowScroll};
        GridStyle.DataRowSpace = 2;
        GridStyle.HeaderRowSpace = 2;
        GridStyle.TitleColMargin = 4;
        GridStyle.TitleRowSpace = 6;
        // Only titles still in the default colour are tinted, and only those of columns that exist
        // now; one added later keeps clBtnFace.
        for (TXColumn &column : Columns)
            if (column.Title.Color == StoredColor::clBtnFace)
                column.Title.Color = 0xCEE0DF;
        break;
    case 2:
        // Masks the options instead of replacing them, so dgTitles, dgColumnResize and the others
        // not named here stay as they were set.
        Options &= ~TXDBGridOptions{dgEditing, dgIndicator, dgTitleButtons, dgMarkerAutoToggle};
        GridStyle.DataRowSpace = 2;
        GridStyle.HeaderRowSpace = 5;
        GridStyle.TitleColMargin = 0;
        GridStyle.TitleRowSpace = 6;
        BorderStyle = TBorderStyle::bsNone;
        FixedCols = 0;
        FixedColor = StoredColor::clWhite;
        ScrollBars = TScrollStyle::ssNone;
        break;
    case 3:
        Options = {dgColLines, dgRowLines, dgRowSelect};
        GridStyle.DataRowSpace = 2;
        GridStyle.HeaderRowSpace = 2;
        GridStyle.TitleColMargin = 4;
        GridStyle.TitleRowSpace = 6;
        break;
    default:
        break;
    }
    // False leaves an earlier DrawHeader on.
    if (Draw_header)
        SetDrawHeader();
}

void GridProperties::Column_As_string(const QString &fName, const QString &caption, int cwidth, int min,
                                      int max)
{
    TXColumn &column = ColumnByName(fName);
    column.Title.Caption = caption;
    column.WidthBase = cwidth;
    column.Width = cwidth;
    // 0 from the caller means no limit, which the column stores as -1: min 0 and max 200 become -1
    // and 200. cwidth is not fitted to the limits here.
    column.WidthMin = min == 0 ? -1 : min;
    column.WidthMax = max == 0 ? -1 : max;
}

void GridProperties::Column_As_CheckBox(const QString &fName, const QString &fCaption, int cwidth,
                                        bool asMark, StoredColor::TColor cl)
{
    TXColumn &column = ColumnByName(fName);
    if (conventions == Conventions::Program)
        column.ReadOnly = true;
    column.Title.Caption = fCaption;
    column.Color = cl;
    column.WidthBase = cwidth;
    column.Width = cwidth;
    column.WidthMin = cwidth;
    column.WidthMax = cwidth;
    column.CheckBox = true;
    column.CheckBoxValues = u"1;0"_s;
    column.CheckBoxStyle = TCheckBoxStyle::cbFlat;
    column.CheckBoxKind = asMark ? TCheckBoxKind::cbBox : TCheckBoxKind::ckCheck;
}

void GridProperties::Column_as_ico(const QString &fName, const QString &caption, const QList<QPixmap> *il,
                                   int cwidth)
{
    TXColumn &column = ColumnByName(fName);
    column.Title.Caption = caption;
    column.WidthBase = cwidth;
    column.Width = cwidth;
    column.WidthMin = cwidth;
    column.WidthMax = cwidth;
    // Only the pointer is kept, and setFields copies it along with the column, so the list has to
    // outlive them all.
    column.Images = il;
}

void GridProperties::Column_as_list(const QString &fName, const QString &caption, const QString &l1,
                                    const QString &l2, int cwidth)
{
    TXColumn &column = ColumnByName(fName);
    // Paired by position for pickedText: l1 "1,2" with l2 "Open,Closed" shows Closed for a stored
    // 2.
    column.PickList = fromCommaText(l1);
    column.PickText = fromCommaText(l2);
    column.Title.Caption = caption;
    column.WidthBase = cwidth;
    column.Width = cwidth;
    column.WidthMin = cwidth;
    column.WidthMax = cwidth;
    column.Alignment = TAlignment::taCenter;
}

void GridProperties::Column_as_DT(const QString &fName, const QString &caption, const QString &zformat,
                                  int cwidth)
{
    TXColumn &column = ColumnByName(fName);
    // Text, not comma text: a date pattern may hold blanks and commas.
    column.PickList = zformat.split(QRegularExpression(u"\r?\n"_s));
    column.PickText = {u"--------"_s};
    column.Title.Caption = caption;
    column.WidthBase = cwidth;
    column.Width = cwidth;
    column.WidthMin = cwidth;
    column.WidthMax = cwidth;
}

void GridProperties::Column_Visible(const QString &fName, bool v)
{
    ColumnByName(fName).Visible = v;
}

QString GridProperties::GetOrderString() const
{
    return GridSortOrder::orderClause(OrderFields, fieldNames());
}

void GridProperties::UseOrders(const QStringList &fields)
{
    Options |= TXDBGridOptions{dgTitleButtons, dgMarkerAutoToggle};
    // Cleared first, so each call replaces the earlier choice. A name with no column throws after
    // this, with the names before it already marked.
    for (TXColumn &column : Columns) {
        column.Title.AutoToggle = false;
        column.Title.Button = false;
    }
    for (const QString &name : fields) {
        TXColumn &column = ColumnByName(name);
        column.Title.AutoToggle = true;
        column.Title.Button = true;
    }
}

bool GridProperties::sortsByTitle(int index) const
{
    if (index < 0 || index >= Columns.size() || !Options.testFlag(dgTitleButtons))
        return false;
    const TXColumnTitle &title = Columns[index].Title;
    return title.Button && title.AutoToggle;
}

void GridProperties::ColumnCUNCollaps()
{
    for (TXColumn &column : Columns)
        if (column.ExpandCols != 0)
            column.Expanded = !column.Expanded;
}

bool GridProperties::columnShown(int index) const
{
    if (index < 0 || index >= Columns.size() || !Columns[index].Visible)
        return false;
    // Every head to the left is tried, since groups may overlap. A collapsed head at 1 with
    // ExpandCols 2 hides 2 and 3 (3 <= 1 + 2) but not itself or 4. The head's own Visible plays no
    // part.
    for (int head = 0; head < index; ++head) {
        const TXColumn &h = Columns[head];
        if (h.ExpandCols > 0 && !h.Expanded && index <= head + h.ExpandCols)
            return false;
    }
    return true;
}

QString GridProperties::pickedText(const TXColumn &column, const QString &text)
{
    // An exact, case-sensitive match. Where PickText is shorter than PickList, the entries past
    // its end show the stored text.
    const qsizetype i = column.PickList.indexOf(text);
    if (i < 0 || i >= column.PickText.size())
        return text;
    return column.PickText.at(i);
}

std::optional<bool> GridProperties::checkState(const TXColumn &column, const QString &text)
{
    const QStringList values = column.CheckBoxValues.split(u';');
    if (!values.isEmpty() && text == values.first())
        return true;
    if (values.size() > 1 && text == values.at(1))
        return false;
    return std::nullopt;
}

// Each turn of the loop reads one item and steps over its comma: a, "b,c" ,d gives a, then b,c,
// then d. An empty text gives no items. A quote left open takes the rest of the text, and anything
// between a closing quote and the next comma is dropped.
QStringList fromCommaText(const QString &text)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        QString item;
        if (i < n && text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            while (i < n && text[i] != u',')
                ++i;
        } else {
            while (i < n && text[i] != u',')
                item += text[i++];
            item = item.trimmed();
        }
        items.append(item);
        if (i < n && text[i] == u',') {
            ++i;
            // A comma at the very end has an empty item after it, which the loop would stop short
            // of: "a," gives two items.
            if (i == n)
                items.append(QString());
        }
    }
    return items;
}

TARVO_WIDGETS_END
