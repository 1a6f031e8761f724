// Up to ten numbered data-set slots of one window: navigation, typed getters, record deletion,
// a marker column, the record-count label, kept sort orders, the in-memory sort, a debounced
// scroll notification and the dictionary-link check list.
#pragma once

#include "framework/core/tzr_dialog.h"
#include "framework/helpers/storedcolor.h"
#include "framework/helpers/tdatetime.h"
#include "framework/sql/dataset.h"
#include "framework/sql/tmyfibdatabase.h"
#include "framework/widgets/datasetgridsource.h"
#include "framework/widgets/htmllabel.h"
#include "framework/widgets/tvqdbgrid.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QTimer;
class TIniFile;

// The slot's rows as the grid sees them: the data set's texts, with the display formats the
// owner set for single columns in place of the data set's per-kind ones.
class TDSARRAYSource final : public GridSource
{
public:
    explicit TDSARRAYSource(const DataSet &dataSet) : m_plain(dataSet) {}

    int rowCount() const override { return m_plain.rowCount(); }
    int columnCount() const override { return m_plain.columnCount(); }
    QString fieldName(int column) const override { return m_plain.fieldName(column); }
    Kind fieldKind(int column) const override { return m_plain.fieldKind(column); }
    QVariant value(int row, int column) const override { return m_plain.value(row, column); }
    QString displayText(int row, int column) const override;

    // An empty format gives the column back to the data set's own.
    void setFieldFormat(const QString &field, const QString &format);
    QString fieldFormat(const QString &field) const { return m_formats.value(field.toUpper()); }

private:
    DataSetGridSource m_plain;
    QHash<QString, QString> m_formats;
};

// One slot. The data set holds every row it read, so a slot needs no read transaction of its
// own; each write on the slot's table runs in a transaction of its own through Q.
struct TDSARRAYI
{
    bool use = false;
    std::unique_ptr<DataSet> DS;
    std::unique_ptr<DbQuery> Q;
    // Binds DS to the grid given to CreateDS.
    std::unique_ptr<TDSARRAYSource> DSR;
    QPointer<fw::TVQDBGrid> grid;
    qint32 LockId = 0;
    bool SelectDisable = false;
    // Id of the current record after the last scroll, and of the one current before it.
    qint32 IDx = 0;
    qint32 OldID = 0;
    qint32 Scroll_Count = 0;
    QString table;
    QString SortString;
    QString OrderString;
    // Field indexes and descending flags of the last in-memory sort.
    QList<int> LocalOrdrFields;
    QList<bool> LocalOrderDirect;
    bool ScrollTimerEnable = false;
    bool ScrollTimerFlag = false;
    // Delay of the scroll-timer handler, in timer ticks.
    qint32 ScrollTimerSet = 0;
    qint32 ScrollTimerCount = 0;
    std::function<void()> OnScrollTimer;
    bool norec = false;
    bool flag_norec = false;
    bool fl_beof = false;
    // Off between D_SEvent/DSE and E_SEvent/ESE: moves fire no scroll handling, the grid stands.
    bool scrollEvents = true;
    bool controls = true;
};

class TDSARRAY : public QObject
{
    Q_OBJECT

public:
    using DataSetEvent = std::function<void(DataSet &)>;
    using NotifyEvent = std::function<void()>;
    using TextEvent = std::function<void(const QString &)>;

    static constexpr int SlotCount = 10;
    static constexpr int TimerIntervalMs = 100;
    // What the check-list exchange record holds.
    static constexpr int CheckListCapacity = Tcheck_list_set::MaxIndex + 1;

    struct LabelLook
    {
        QString html;
        StoredColor::TColor color = 0;
        StoredColor::TColor colorTo = 0;
    };

    enum class DictionaryKind { Slownik, Dict, DictCategory };

    explicit TDSARRAY(QObject *parent = nullptr);
    ~TDSARRAY() override;

    // Slots 1..10; entry 0 is never used.
    std::array<TDSARRAYI, SlotCount + 1> A;
    // The connection (Qt connection name) every slot is created on; set before CreateDS.
    QString DB;
    TextEvent onScrollName;
    bool Beep_BeforeScroll = false;
    std::array<DataSetEvent, SlotCount + 1> sa;

    // Messages and questions go here; the root's facade when none (or nullptr) is set.
    void setDialog(TZR_Dialog *dialog) { m_dialog = dialog; }
    // The local settings file of the order strings; the root's when none (or nullptr) is set.
    void setLocalIni(TIniFile *ini) { m_ini = ini; }
    const QTimer &Timer1() const { return *m_timer; }

    void CreateDS(int nr, DataSetEvent AScroll, fw::TVQDBGrid *xdbgrid, const QString &table);
    void CloseAll();
    DataSet *DS(int nr) const;

    void ScrollTimerSet(int nr, NotifyEvent AScroll, int aDelay);
    void ScrollTimersStop();
    // One pass of the 100 ms scroll timer over slots 1..10.
    void Timer1Timer();

    void DSE(int nr);
    void ESE(int nr);
    void D_SEvent(int nr);
    void E_SEvent(int nr, bool scroll_after);
    void ScrollEvent(int nr);
    // 1 first, 2 prior, 3 next, 4 last.
    void DSNawigate(int nr, int nrc);

    // 0 without a record or an ID column.
    qint32 ID(int nr) const;
    qint32 GetID(int nr, const QString &aName) const;
    void LockId(int nr);
    // A found record becomes current and scrolls, as any other move.
    bool LocateId(int nr, qint32 idd);
    bool LocateLockId(int nr);
    bool NoRecord(int nr) const;

    // Getters on the current record. A slot not in use gives the fixed value ("", 0, false or
    // "------"); a column the open data set lacks throws EDatabaseError.
    QString FBN(int nr, const QString &aName) const;
    qint32 FBNI(int nr, const QString &aName) const;
    QString FBNIasS(int nr, const QString &aName) const;
    bool FBNL(int nr, const QString &aName) const;
    QString FBNDate(int nr, const QString &aName) const;
    TDateTime FBNDateD(int nr, const QString &aName) const;
    QString FBNDateTime(int nr, const QString &aName) const;
    QString FBNFloat(int nr, const QString &aName, const QString &aformat) const;
    float FBNFloatS(int nr, const QString &aName) const;
    // Display format of one numeric column, and of one date-time column: mode 0
    // "yyyy-mm-dd  hh:mm:ss", 1 "yyyy-mm-dd", 2 "hh:mm:ss"; other modes leave it.
    void NumericFormat(int nr, const QString &field, const QString &format);
    void TimeFormat(int nr, int mode, const QString &field);
    // Labelled values of the current record as markup; the values are escaped.
    QString HTML_FIELD_LIST(int nr, int mode, int indent, const QStringList &fields, const QStringList &labels) const;

    // true only when the record was deleted; a failing delete shows the database's error.
    bool RecordDelete(int nr, const QString &question_field);
    bool RecordDeleteProcedure(int nr, const QString &procedure_name, const QString &question_field,
                               const QString &guestion2);

    bool MarkerChange_before(int nr, const QString &afield);
    void MarkerChange_end(int nr);
    bool MarkerReset_before(int nr, const QString &afield);

    void LabelCount(int nr, fw::HtmlLabel &hl, int idx);
    // The label for a count; a negative count (no rows read) shows "-".
    static LabelLook labelCountLook(int idx, int count);

    void OrderStringsSave(int nr, const QString &inikey);
    // Texts that name anything but the open data set's columns are dropped.
    void OrderStringsLoad(int nr, const QString &inikey);
    static QString OrderStringRemoveUpper(const QString &OldS, const QString &aField);
    static bool sortStringFits(const QString &text, const QStringList &columns);
    static bool orderStringFits(const QString &text, const QStringList &columns);

    void LocalSort(int nr, const fw::TVQDBGrid &Grid);
    void LocalSort(int nr, const QString &orderText);

    bool Indeks_Set(int nr, qint32 idd, qint32 nr_sl, const QString &L_Table, const QString &f_s,
                    const QString &f_m, const QString &htmlname);
    bool Indeks_SetD(int nr, qint32 idd, qint32 nr_sl, const QString &L_Table, const QString &f_s,
                     const QString &f_m, const QString &htmlname);
    bool Indeks_SetDK(int nr, qint32 idd, qint32 nr_sl, const QString &L_Table, const QString &f_s,
                      const QString &f_m, const QString &htmlname);

    // The statements, as run.
    static QString deleteSql(const QString &table);
    static QString procedureSql(const QString &procedure);
    static QString markerResetSql(const QString &table, const QString &field);
    static QString dictionarySql(DictionaryKind kind);
    static QString linkInsertSql(const QString &L_Table, const QString &f_s, const QString &f_m);
    static QString linkDeleteSql(const QString &L_Table, const QString &f_s, const QString &f_m);

private:
    void releaseSlot(int nr);
    TDSARRAYI *used(int nr);
    const TDSARRAYI *used(int nr) const;
    TZR_Dialog &dialog() const;
    TIniFile *localIni() const;
    // The current record's value of a column; a null value when there is no record.
    QVariant currentValue(const TDSARRAYI &s, const QString &aName) const;
    void scrollHandling(int nr);
    void afterMove(int nr);
    void showCurrent(TDSARRAYI &s);
    void refreshGrid(TDSARRAYI &s);
    void gridRowChanged(int nr, int row);
    bool deleteWith(int nr, const QString &question, const QString &sql);
    bool indeksSet(DictionaryKind kind, int nr, qint32 idd, qint32 nr_sl, const QString &L_Table, const QString &f_s,
                   const QString &f_m, const QString &htmlname);

    QTimer *m_timer;
    TZR_Dialog *m_dialog = nullptr;
    TIniFile *m_ini = nullptr;
    // Set while the controller itself moves a grid, so the grid's echo is no user scroll.
    bool m_syncing = false;
};
