// The registry of the application's windows: creates, shows, docks, messages and frees them,
// keeps their screen positions, and carries the export, record-editor and time-filter requests.
#pragma once

#include "forms/shell/qbnforms.h"
#include "framework/helpers/tdatetime.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <stdexcept>
#include <vector>

class DataSet;
class QLabel;
class QPrintPreviewDialog;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class TZRConfig;
class TZR_Dialog;

namespace fw {
class TXiButton;
}

// A stored window position that is not four integers.
class EConvertError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

// One window slot.
struct TWindowsArrayRecord
{
    // Makes the window with the given owner (nullptr: a top-level window).
    using FormFactory = std::function<QWidget *(QWidget *owner)>;

    bool use = false;
    // The live non-modal or docked instance; clears itself when the window is freed elsewhere.
    QPointer<QWidget> aF;
    FormFactory aFormClass;
    QString Caption;
    // Title-panel text; wins over Caption in WC_SetCaptions when not empty.
    QString CaptionEX;
    // Unique among slots 1..100; also the ini section of the window's position.
    qint32 window_ini_id = 0;
    qint32 MResult = 0;
    // A hosting window sets FRefresh to ask a docked window to reload its data.
    bool FRefresh = false;
    bool FRelogin = false;
    QString TabCaption;
    qint32 TabIndex = 0;
    bool is_docked = false;
    bool Mode_Select = false;
    QString Mode_Select_caption;
    qint32 ex_id_find = 0;
    QString ex_id_find_caption;
    qint32 sqlID = 0;
    qint32 default_height = 0;
    qint32 default_width = 0;
    qint32 ID1 = 0;
    qint32 ID2 = 0;
    // Written by the hosted window in selection mode; the manager never clears it.
    qint32 ID_Out = 0;
    QString OutText;
    bool window_position_disable = false;
    qint32 licznik_instancji = 0;
    // Kept for the hosted windows; the manager allows one open modal instance per slot whatever
    // it holds, because MResult, ID_Out and the selection fields serve one instance only.
    quint8 limit_instancji = 0;
};

// One column of the export request. mode: 0 text, 1 integer, 2 float.
struct TDS_Export_set_field
{
    QString field;
    QString flabel;
    quint8 mode = 0;
    QString bool_f;
    QString bool_true;
};

// The export request the export form reads.
struct TDS_Export_set
{
    static constexpr int MaxField = 20;

    // Not owned: the requesting window's data set.
    DataSet *DS = nullptr;
    QString w_name;
    qint32 w_nr = 0;
    qint32 c_fields = 0;
    std::array<TDS_Export_set_field, MaxField + 1> f{};
};

// One field of the record editor. Mode: 0 text, 1 yes/no, 2 date-time, 3 date.
struct TSimpleSQLEdit_r
{
    QString aName;
    QString aField;
    qint64 Mode = 0;
    QString B_Yes;
    QString b_No;
    qint32 fLength = 0;
    // A new row's date starts empty instead of at the current time.
    bool dt_d = false;
};

// The record editor request; fields 1..4, MemoName and MemoField reach the editor.
struct TSimpleSQLEdit
{
    std::array<TSimpleSQLEdit_r, 5> ME{};
    QString table;
    qint64 Master_id = 0;
    QString Master_Id_Field;
    qint64 Mode = 0;
    QString MemoName;
    QString MemoField;
    QString aCaption;
};

// The time filter a host window shares with its docked windows. SPF1: the machine, 0 for all.
struct TDTSFlag
{
    bool time_active = false;
    TDateTime Time_start;
    TDateTime time_stop;
    QString TimeAsStr;
    qint32 SPF1 = 0;
    qint32 SPF2 = 0;
};

struct TIDList
{
    bool use = false;
    QList<qint32> t_id;
    qint32 count = 0;
};

class TZR_WF
{
public:
    using FormFactory = TWindowsArrayRecord::FormFactory;
    // The record editor of the forms library, replaceable for tests.
    using SQLEditor = std::function<qint32(TDLL_DBHandle db, const TDLL_ParamsEx &block)>;
    // Shows the configured print preview; replaceable so tests never open a print dialog.
    using PrintPreviewRunner = std::function<void(QPrintPreviewDialog &dialog)>;
    // Runs the export form over the request.
    using ExportForm = std::function<void(TDS_Export_set &request)>;

    static constexpr int SlotCount = 100;

    // dialog is asked for the facade at every message, so a facade installed later is used.
    explicit TZR_WF(TZRConfig &cfg, std::function<TZR_Dialog &()> dialog);
    // Frees the windows it made that are still alive.
    ~TZR_WF();
    TZR_WF(const TZR_WF &) = delete;
    TZR_WF &operator=(const TZR_WF &) = delete;

    // The root's window manager: made on first use over the root's configuration and dialog
    // facade, never freed.
    static TZR_WF &instance();

    // Slot 0 is never registered; slots 1..100 are usable.
    std::array<TWindowsArrayRecord, SlotCount + 1> L{};
    bool global_window_position_disable = false;
    TDS_Export_set DSE;
    bool hide_flag = false;
    bool close_flag = false;
    TIDList ID_LIST;
    TSimpleSQLEdit SSQLE;
    TDTSFlag DTSet;
    // While set, FMES_Send_Get_PControl sends nothing.
    bool lock_message = false;
    // The company line of window captions: five blanks first, " - " last.
    QString caption_company_text = QStringLiteral("     Tarvo - ");

    // Registration. Slot numbers outside 1..100 are ignored (with a warning in the log).
    void SimpleRegister(int nr, int w_id, FormFactory fc, const QString &aCaption, int d_width, int d_height);
    void UnregisterAll();

    // Showing. Slot numbers outside 1..100 count as unregistered.
    void WShow(int nr);
    void WHide(int nr);
    void WDestroy(int nr);
    bool WShowModal(int nr, int command_n1 = 0, int command_n2 = 0);
    int WShowModalWithSelect(int nr, int find_id, const QString &questions, int command_n1 = 0,
                             int command_n2 = 0);
    // The slot is the window's "Tag".
    void WModalEnd(QWidget *aF, int mr);
    void Mode_Select_set(int nr, const QString &aCaption);
    void Mode_Select_res(int nr);

    // Docking: the form becomes a page of pc; ico is the page's image index (also its icon
    // when pc carries images, see SetPageImages).
    void DWDock(int nr, int ico, QTabWidget *pc, const QString &TabCaption);
    void DWUnDock(int nr);
    int FindDockIniID(int actID) const;
    // The images a page control's pages take their icons from.
    static void SetPageImages(QTabWidget *pc, const QList<QIcon> &images);

    // Messages: the window's CommandGetSet result, -1 when nothing could be sent.
    int FMES_Send_Get(QWidget *aForm, int aV1, int aV2);
    int FMES_Send_Get_nr(int nr, int aV1, int aV2);
    int FMES_Send_Get_PControl(QTabWidget *aPC, int aV1, int aV2);

    // Positions in the local ini: "FormSize" = "left,top,right,bottom" (right and bottom end-
    // exclusive), "FormState" 0 normal, 1 minimised, 2 maximised. An empty key means the
    // window's ID, unless saving positions is switched off. Load throws EConvertError for a
    // "FormSize" that is not four integers and then leaves the window where it was.
    void WindowPositionSave(QWidget *aF, const QString &ex_inikey = QString());
    void WindowPositionLoad(QWidget *aF, const QString &ex_inikey = QString());
    void WindowPositionRestore(QWidget *aF);
    void WindowPositionRestoreHD(QWidget *aF);

    // Window chrome for hosted windows.
    void WC_SetCaptions(QWidget *f, QLabel *p);
    void WC_SetSelectPanel(int nr, QWidget *aPanel, QLabel *aLabel);
    void WC_MenuButton(fw::TXiButton *b, QWidget *pc, int idx_v, int idx_nv);
    void WC_VGrid(QTableWidget *sg, const QString &aTitle);
    // 1 print preview, 2 the whole grid to the clipboard, 3 the current row's column 1.
    void WC_VGridMenu(QTableWidget *sg, int command);
    void WC_StatusBarCreate(QStatusBar *sb);
    QLabel *WC_StatusBarAdd(QStatusBar *sb, int styl, bool dark, int pwidth);

    // The export request. Each call fills column idx and moves idx on; an idx outside 0..20
    // writes nothing and stays as it is.
    void DSE_SetString(int &idx, const QString &aField, const QString &aLabel);
    void DSE_SetInteger(int &idx, const QString &aField, const QString &aLabel);
    void DSE_SetFloat(int &idx, const QString &aField, const QString &aLabel);
    void DS_Exporter();

    // The record editor request. Field numbers outside 0..4 are ignored; 1..4 reach the editor.
    // A date's not_null is not passed on: no field reaches the editor as required.
    void SSQLEdit_reset();
    void SSQLEdit_Add_Str(int nr, const QString &aField, const QString &aName, int fLenght);
    void SSQLEdit_Add_DT(int nr, bool useTime, const QString &aField, const QString &aName, bool not_null,
                         bool dt_mode);
    void SSQLEdit_Add_Bool(int nr, const QString &aField, const QString &aName, const QString &t_yes,
                           const QString &t_no);
    void SSQLEdit_Add_Memo(const QString &aField, const QString &aName);
    // The id of the record written, 0 after cancel.
    int SSQLEdit(int mode, int idd, int master_id, const QString &aTable, const QString &aCaption,
                 const QString &MasterIdField);

    // Collects the "ID" of every row whose L_field is non-zero (every row when no_test). The
    // data set's current row stays where it was.
    void GetIdToIDList(const DataSet &DS, const QString &L_field, bool no_test);

    // Seams. Empty SQL editor: the forms library's; empty print runner: the dialog's exec();
    // no export form: DS_Exporter does nothing; no user name: an empty name in the status bar.
    void setSQLEditor(SQLEditor editor) { m_sqlEditor = std::move(editor); }
    void setPrintPreviewRunner(PrintPreviewRunner runner) { m_printPreview = std::move(runner); }
    void setExportForm(ExportForm form) { m_exportForm = std::move(form); }
    void setLoggedUserName(std::function<QString()> provider) { m_userName = std::move(provider); }

private:
    static bool validSlot(int nr) { return nr >= 1 && nr <= SlotCount; }
    // The slot a window carries in its "Tag"; 0 when it carries none in 1..100.
    static int slotOf(const QWidget *form);
    // The ini section of a position, empty when the position is not kept.
    QString positionSection(const QWidget *form, const QString &ex_inikey) const;
    bool registered(int nr);
    // Runs the factory and gives the window its slot; nullptr when the factory made none.
    QWidget *createForm(int nr);
    void setDSE(int &idx, const QString &aField, const QString &aLabel, quint8 mode);
    TSimpleSQLEdit_r *editorField(int nr);
    void runModal(QWidget &form);
    void freeDocked(int nr);

    TZRConfig &m_cfg;
    std::function<TZR_Dialog &()> m_dialog;
    // The page each docked slot's form sits in.
    std::array<QPointer<QWidget>, SlotCount + 1> m_pages{};
    std::vector<QPointer<QWidget>> m_created;
    SQLEditor m_sqlEditor;
    PrintPreviewRunner m_printPreview;
    ExportForm m_exportForm;
    std::function<QString()> m_userName;
};
