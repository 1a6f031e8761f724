// The description of one table's or query's columns as 100 numbered field slots, and what it
// drives from them: the grid's columns, the data set's calculated columns and display formats,
// a name/value grid, the find box, the export request and the report's column set.
#pragma once

#include "framework/helpers/storedcolor.h"
#include "framework/helpers/tdatetime.h"
#include "framework/report/tfrxcc.h"
#include "framework/sql/dataset.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>

class QTableWidget;
class TZR_WF;

namespace fw {
class GridProperties;
class TVQDBGrid;
}

enum TVfTyp : quint8 { vfString, vfInteger, vfFloat, vfDate, vfDateTime, vfTime, vfBool, vfMemo, vfStringList };
enum TVfMode : quint8 { vfmData, vfmCALC };

struct TVFConfigAsBool
{
    QString txton;
    QString txtoff;
    // Shown instead of the plain texts when not empty.
    QString htmlon;
    QString htmloff;
    // Grid column of a yes/no field: 0 check box, 1 check box as a mark, 2 icon.
    quint8 column_mode = 0;
};

// Read by the record edit form.
struct TVFConfigEdit
{
    bool use = false;
    int aWidth = 0;
    bool notNull = false;
    bool noButton = false;
    QString unit_name;
    bool JoinField = false;
    QString JoinFieldName;
    quint8 JoinFieldMode = 0;
    int JoinFieldDict = 0;
    bool JoinFieldReset = false;
    // -5: a file-open dialog instead of a dictionary.
    int TextDict = 0;
    QString DefaultAsString;
    bool DefaultAsBool = false;
    int DefaultAsInteger = 0;
    float DefaultAsFloat = 0.0f;
    TDateTime DefaultAsDateTime;
};

struct TVFConfigNGrid
{
    bool Use = false;
    // Empty: the slot's FName.
    QString fName;
    int width = 0;
    // 0: no limit.
    int max = 0;
    int min = 0;
    bool column_as_ico = false;
    // Not owned.
    const QList<QPixmap> *Img = nullptr;
    bool use_as_order = false;
    StoredColor::TColor font_color = StoredColor::clBlack;
    bool font_boold = false;
    bool aRight = false;
    quint8 ExpandCols = 0;
};

struct TVFConfigVGrid
{
    bool Use = false;
    // Empty: the slot's FName.
    QString fName;
    // Markup around the value; "$$$" (any case) stands for it.
    QString HtmlField;
    QString NameLink;
    // 1..4: the link needs VGValue1..4 non-zero; 0: no condition.
    int NrsValue = 0;
    bool AddSeparator = false;
};

// Read by the record edit form.
struct TVFConfigMasterEdit
{
    QString Header1;
    QString Header2;
    bool use_generator = false;
    QString Generator;
    bool UseExtSQL = false;
    // Loads the record; :id is its parameter.
    QString ExtSQL;
    QString MemoField;
    QString MemoLabel;
    bool MemoVida = false;
    QString DIDField;
};

struct TVelmarFieldsConfig
{
    TVfMode FMode = vfmData;
    TVfTyp FType = vfString;
    // The data set's column; empty marks a free slot.
    QString FieldName;
    QString FName;
    TVFConfigAsBool AsBool;
    TVFConfigEdit Editor;
    // Empty: the kind's default.
    QString vFormat;
    TVFConfigNGrid Grid1;
    TVFConfigNGrid Grid2;
    TVFConfigVGrid VGrid;
    bool UseAtFilter = false;
    bool UseAtExport = false;
    bool UseAtPrint = false;
    int PrintColWidth = 0;
    // Its low byte reaches the report.
    int PrintColStyl = 0;
    // Texts by value for GetFSi.
    QStringList StringL;
    bool export_sec_as_time = false;
};

class TVelmarDataObject
{
public:
    static constexpr int SlotCount = 100;
    // What the export request, the find box and the report's column set hold.
    static constexpr int ExportCapacity = 21;
    static constexpr int FindCapacity = 21;
    static constexpr int PrintCapacity = fw::TFRXCC::MaxColumns;
    static constexpr int PrintTableWidth = 692;

    // The find box: the data set, the window's ini id and, in slot order, the offered fields'
    // names and labels.
    using FindBox = std::function<void(int ini_id, DataSet &DS, const QStringList &fields,
                                       const QStringList &labels)>;
    // The record edit form: the id of the record written, 0 after cancel.
    using EditForm = std::function<int(TVelmarDataObject &DOE, quint8 mode, int idd, int idetail)>;
    // A calculated column's value in a row of the data set.
    using CalcValue = std::function<QVariant(const DataSet &DS, int row, const QString &fieldName)>;

    // Every slot zero, empty and false.
    TVelmarDataObject() = default;

    // The table the edit form writes to.
    QString Tabela;
    std::array<TVelmarFieldsConfig, SlotCount> F{};
    TVFConfigMasterEdit Editor;
    qint32 VGValue1 = 0;
    qint32 VGValue2 = 0;
    qint32 VGValue3 = 0;
    qint32 VGValue4 = 0;

    // Every slot to its defaults; FName, Grid1.aRight, Grid2, VGrid.NameLink, VGrid.NrsValue,
    // Editor.unit_name and the text lists stay, as do Tabela, Editor and VGValue1..4.
    void ResetF();

    // The definers. A field name that is not a plain identifier is refused (logged, the slot
    // left as it was, false returned): names end up in the edit form's statements.
    bool FasString(int i, const QString &aField, const QString &aName, bool InGrid1, int aWidth, int min, int max);
    bool FasInteger(int i, const QString &aField, const QString &aName, bool InGrid1, int aWidth);
    bool FasFloat(int i, const QString &aField, const QString &aName, bool InGrid1, int aWidth, const QString &aFormat);
    bool FasDate(int i, const QString &aField, const QString &aName, bool InGrid1);
    bool FasDateTime(int i, const QString &aField, const QString &aName, bool InGrid1);
    bool FasTime(int i, const QString &aField, const QString &aName, bool InGrid1);
    bool FasBool(int i, const QString &aField, const QString &aName, bool InGrid1, quint8 column_mode);
    bool FasCalc(int i, const QString &aField, const QString &aName, TVfTyp fType, bool InGrid1, int aWidth,
                 int ExpandCols);
    void FasMenuColumn(int i);
    void PESet(int i, bool tExport, bool tFiltr, bool tPrint, int pWidth, quint8 pStyl);
    void EditorSet(int i, bool notNull, bool noButton, int aWidth);

    // The highest slot whose FieldName matches (any case); -1 when none does.
    int IndexByField(const QString &aFieldName) const;
    // Text aValue (from 0) of the slot's StringL; "?" past the list or for an unknown field.
    QString GetFSi(const QString &aField, int aValue) const;

    // Tabela and every defined slot's FieldName that is not a plain identifier.
    QStringList badIdentifiers() const;

    // Declares the calculated slots' columns (text of at most 100 characters, integer or
    // yes/no; other kinds none) on DS, their values from value; call before DS opens.
    void CreateCalcFields(DataSet &DS, CalcValue value);
    // Display formats of the open data set's float and date/time slots. A slot over a missing
    // column or a column of the wrong kind stops it: false, error says which.
    bool AfterOpenSetFormat(DataSet &DS, QString *error = nullptr);

    // One column per slot in the grid (Grid1.Use and a FieldName), in slot order, after the
    // columns the grid's owner made before: the slot's field, titled Grid1.fName. The grid then
    // shows these columns whatever fields its data has (a field the data lacks shows empty),
    // in place of one column per field.
    void GridCreateColumns(fw::TVQDBGrid &grid);
    void GridCreateColumns(fw::GridProperties &grid);
    // The grid's columns from the slots in the grid, then shown: the look by kind, title sorting,
    // the cells' font colour and boldness, right alignment, the expand count. A slot whose field
    // has no column raises the grid's GridColumnNotFound.
    void GridSetColumns(fw::TVQDBGrid &grid);
    void GridSetColumns(fw::GridProperties &grid);

    // The name/value grid from DS's current record: the slots with VGrid.Use, separators
    // before those that ask for one. The field values are escaped before they go into markup.
    // A slot over a missing column stops it: false, error says which.
    bool VGridSetAll(const DataSet &DS, QTableWidget &SG, QString *error = nullptr);
    // One row per listed field at row, which advances; nothing else of the grid changes.
    bool VGridSetFields(int &row, const QStringList &fields, const DataSet &DS, QTableWidget &SG,
                        QString *error = nullptr);

    // Hands the slots offered for filtering to the find box (at most FindCapacity; the rest
    // is logged). Nothing without such slots or without a find box.
    void Find(int ini_id, DataSet &DS);
    // The exported slots into the window manager's export request (at most ExportCapacity;
    // the rest is logged); yes/no, memo and list slots are never exported.
    void PrepareExport();
    void PrepareExport(TZR_WF &wf);
    // The printed slots into the report's column set (at most PrintCapacity; the rest is
    // logged), the last column widened to the page's table width, the variables generated.
    void PreparePrint(fw::TFRXCC &frx);
    // mode 0 add, 1 edit, 2 clone. Runs the edit form, 0 without one or after cancel; also 0
    // (logged) while Tabela or a field name is not a plain identifier.
    int GoEditor(quint8 mode, int idd, int idetail);

    static void setFindBox(FindBox box);
    static void setEditForm(EditForm form);

private:
    bool defineData(int i, const QString &aField, const QString &aName, TVfTyp type, bool InGrid1);
    bool writeVGridRow(const TVelmarFieldsConfig &slot, int row, const DataSet &DS, QTableWidget &SG,
                       QString *error) const;
    qint32 vgValue(int nr) const;
};
