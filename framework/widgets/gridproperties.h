// The grid's looks and columns as plain data, with the house operations on them: the looks
// (SetStyl), the one-call column set-ups, title sorting and the sort clause. TVQDBGrid shows
// what this holds; tests drive it without a screen.
#pragma once

#include "framework/helpers/storedcolor.h"
#include "framework/widgets/widgetscopy.h"

#include <QFlags>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

TARVO_WIDGETS_BEGIN

enum TXDBGridOption : quint32 {
    dgEditing = 1u << 0,
    dgAlwaysShowEditor = 1u << 1,
    dgTitles = 1u << 2,
    dgIndicator = 1u << 3,
    dgColumnResize = 1u << 4,
    dgColLines = 1u << 5,
    dgRowLines = 1u << 6,
    dgTabs = 1u << 7,
    dgRowSelect = 1u << 8,
    dgAlwaysShowSelection = 1u << 9,
    dgConfirmDelete = 1u << 10,
    dgCancelOnExit = 1u << 11,
    dgMultiSelect = 1u << 12,
    dgTitleButtons = 1u << 13,
    dgMarkerAutoToggle = 1u << 14,
    dgRowScroll = 1u << 15,
};
Q_DECLARE_FLAGS(TXDBGridOptions, TXDBGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TXDBGridOptions)

// "dgTitles,dgColLines": the options' names in declaration order, for messages and tests.
QString optionNames(TXDBGridOptions options);

enum class TVisualStyle { vsClassic, vsXP, vsCustom };
enum class TFixedStyle { fsDefault, fsFlat };
enum class TFixedTheme { ftDefault, ftNone };
enum class TBorderStyle { bsNone, bsSingle };
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum class TCheckBoxStyle { cbDefault, cbFlat };
enum class TCheckBoxKind { ckCheck, cbBox };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

inline constexpr StoredColor::TColor clWindow = 0x80000005;

struct TXGridStyle
{
    int DataRowSpace = 0;
    int HeaderRowSpace = 0;
    int TitleColMargin = 2;
    int TitleRowSpace = 0;
    TVisualStyle VisualStyle = TVisualStyle::vsClassic;
};

struct TXColumnTitle
{
    QString Caption;
    StoredColor::TColor Color = StoredColor::clBtnFace;
    bool Button = false;
    bool AutoToggle = false;
    // The caption's own look over the header's font.
    StoredColor::TColor FontColor = StoredColor::clWindowText;
    bool FontBold = false;
};

struct TXColumn
{
    QString FieldName;
    TXColumnTitle Title;
    int Width = 64;
    int WidthBase = 64;
    int WidthMin = -1; // -1: no limit
    int WidthMax = -1;
    bool ReadOnly = false;
    StoredColor::TColor Color = clWindow;
    bool CheckBox = false;
    QString CheckBoxValues; // "ticked;unticked"
    TCheckBoxStyle CheckBoxStyle = TCheckBoxStyle::cbDefault;
    TCheckBoxKind CheckBoxKind = TCheckBoxKind::ckCheck;
    const QList<QPixmap> *Images = nullptr; // the field's value indexes it
    QStringList PickList; // stored values ...
    QStringList PickText; // ... and the texts shown for them
    std::optional<TAlignment> Alignment; // unset: the field's own (numbers right)
    // The data cells' own font over the grid's: its colour (a selected cell takes the
    // selection's) and whether it is bold.
    StoredColor::TColor FontColor = StoredColor::clWindowText;
    bool FontBold = false;
    bool Visible = true;
    // A column whose ExpandCols is n > 0 heads a group: itself and the n columns after it. While
    // it is not Expanded the n columns are hidden (collapsed into the head).
    bool Expanded = true;
    int ExpandCols = 0;
};

// Raised by ColumnByName for a field the grid has no column of; names the field.
class GridColumnNotFound : public std::runtime_error
{
public:
    explicit GridColumnNotFound(const QString &field);
    QString field;
};

class GridProperties
{
public:
    // The forms library's copy of the grid grew two habits of its own: one row per wheel notch
    // after SetStyl (the program scrolls 3) and check-box columns keep their ReadOnly (the
    // program makes them read-only). Each copy starts with its own deliverable's.
    enum class Conventions { Program, FormsLibrary };
    static constexpr Conventions DefaultConventions =
        TARVO_WIDGETS_FORMS_COPY ? Conventions::FormsLibrary : Conventions::Program;
    static constexpr TXDBGridOptions DefaultOptions = {dgEditing, dgTitles, dgIndicator,
        dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit};

    Conventions conventions = DefaultConventions;

    TXDBGridOptions Options = DefaultOptions;
    TXGridStyle GridStyle;
    bool WinXPMode = false; // ScrollProp.WinXPMode
    int WheelScrollRows = 3;
    TFixedStyle FixedStyle = TFixedStyle::fsDefault;
    TFixedTheme FixedTheme = TFixedTheme::ftDefault;
    int FixedCols = 0; // the first columns stay in place while the grid scrolls sideways
    StoredColor::TColor FixedColor = StoredColor::clBtnFace;
    TBorderStyle BorderStyle = TBorderStyle::bsSingle;
    TScrollStyle ScrollBars = TScrollStyle::ssBoth;
    StoredColor::TColor DataColLineColor = StoredColor::clSilver;
    StoredColor::TColor DataRowLineColor = StoredColor::clSilver;
    bool ShowHint = false; // a cell whose text is cut shows the whole text as a tooltip
    QString OrderFields; // "f1,f2 DESC", as title clicks leave it
    bool DrawHeader = false; // the selection painter is installed
    int TitleLines = 1; // lines a title may wrap onto; on one line a long title is cut (elided)
    QList<TXColumn> Columns;
    // The columns were made by their owner (addColumn), not from the data's fields: they stay as
    // they are whatever fields the data has; a column whose field the data lacks shows empty.
    bool PersistentColumns = false;

    // One column per field, titled with the field's name; columns of fields that stay keep
    // their set-up. Nothing changes while the columns are persistent.
    void setFields(const QStringList &fields);
    // A column of the owner's after the others: field, title. The first one made this way
    // replaces the columns taken from the data's fields.
    TXColumn &addColumn(const QString &fieldName, const QString &caption);
    QStringList fieldNames() const;

    // Case-insensitive, as the fields' names are. Throws GridColumnNotFound.
    TXColumn &ColumnByName(const QString &fName);
    const TXColumn *findColumn(const QString &fName) const;
    int columnIndex(const QString &fName) const;

    void SetStyl(int Styl, bool Draw_header);
    void SetDrawHeader() { DrawHeader = true; }

    void Column_As_string(const QString &fName, const QString &caption, int cwidth, int min, int max);
    void Column_As_CheckBox(const QString &fName, const QString &fCaption, int cwidth, bool asMark,
                            StoredColor::TColor cl);
    void Column_as_ico(const QString &fName, const QString &caption, const QList<QPixmap> *il, int cwidth);
    void Column_as_list(const QString &fName, const QString &caption, const QString &l1,
                        const QString &l2, int cwidth);
    void Column_as_DT(const QString &fName, const QString &caption, const QString &zformat, int cwidth);
    void Column_Visible(const QString &fName, bool v);

    QString GetOrderString() const;
    void UseOrders(const QStringList &fields);
    // Whether a click on the title of column `index` changes the sort order.
    bool sortsByTitle(int index) const;

    void ColumnResizeEnable() { Options |= dgColumnResize; }
    void ColumnResizeDisable() { Options &= ~TXDBGridOptions(dgColumnResize); }
    void ColumnCUNCollaps();
    // Whether column `index` is on screen: Visible, and not in the group of a collapsed head.
    bool columnShown(int index) const;

    // The text a cell shows for `text`: its PickText where the column's PickList holds it.
    static QString pickedText(const TXColumn &column, const QString &text);
    // Tick state of a check-box cell: true ticked, false not, nothing for any other value.
    static std::optional<bool> checkState(const TXColumn &column, const QString &text);
};

// The stored comma text: comma-separated items, double quotes around an item holding a
// comma (a doubled quote inside stands for one); blanks around items are dropped.
QStringList fromCommaText(const QString &text);

TARVO_WIDGETS_END
