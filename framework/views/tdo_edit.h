// The one form that adds, edits or clones a record of any table a data object describes: up to
// 16 labelled editor rows and an optional memo laid out from the data object's slots, loaded and
// saved through an insert/update controller.
#pragma once

#include "framework/views/tiuc.h"
#include "framework/widgets/tagdialog.h"

#include <QString>

#include <array>
#include <functional>

class AdvMemo;
class QLabel;
class TVelmarDataObject;
class TZR_Dialog;

namespace fw {
class TMultiEdit;
class TXiButton;
}

// What one shown row edits.
struct TRT
{
    int id = 0;
    QString aField;
    int dict_nr = 0;
    int txt_dict_nr = 0;
};

class TDO_EDIT : public fw::TagDialog
{
    Q_OBJECT

public:
    static constexpr int RowCount = 16;
    static constexpr int ClientWidth = 577;
    static constexpr int HeaderHeight = 41;
    static constexpr int OkPanelHeight = 33;
    static constexpr int MemoPanelHeight = 132;
    static constexpr int SmallMemoPanelHeight = 70;
    static constexpr int RowPitch = 28;
    static constexpr int EditorLeft = 155;
    static constexpr int EditorWidth = 314;
    // TextDict value that asks for a file name instead of a phrase.
    static constexpr int FileDict = -5;

    // A dictionary pick into the editor (phrase as text, its id as Tag); the id, 0 after cancel.
    using DictionaryPick = std::function<qint32(int nr, fw::TMultiEdit &editor)>;
    // A file name chosen in an open-file dialog; "" after cancel.
    using FileOpen = std::function<QString(QWidget *parent)>;

    // connectionName: the database the record lives in (empty: the framework's main one).
    explicit TDO_EDIT(const QString &connectionName = QString(), QWidget *parent = nullptr);
    ~TDO_EDIT() override;

    // Makes this form the editor every data object's GoEditor opens.
    static void installAsDataObjectEditForm();
    // The pick, file dialog and dialog facade of every following form (tests); empty restores
    // the framework's own.
    static void setDictionaryPick(DictionaryPick pick);
    static void setFileOpen(FileOpen open);
    static void setDialog(TZR_Dialog *dialog);

    // Web links of the memo that a click opens: http, https ("www." addresses as http) and mailto only.
    static bool isOpenableLink(const QString &url);

    TIUC IU;
    std::array<fw::TMultiEdit *, RowCount> tme{};
    std::array<TRT, RowCount> RT{};
    // In: the record to edit or clone; out: the id saved, 0 after cancel.
    qint32 idd = 0;
    qint32 id_detail = 0;
    // 0 add, 1 edit, 2 clone.
    quint8 mode = 0;
    TVelmarDataObject *DOE = nullptr;

    // Lays the form out and loads the record; false (the database's message shown) when the
    // record cannot be loaded: the form is then not to be shown.
    bool BuildForm();
    // The number of rows shown.
    int rowsShown() const { return m_rows; }

    // OK: checks the required fields and saves; the form stays open when it cannot save.
    void XiButton1Click();
    // Anuluj.
    void XiButton2Click();
    // The row editor's button: the dictionary or file pick of its row.
    void MultiEdit1ButtonClick(fw::TMultiEdit *sender);
    // A reset button: its row's pick is cleared.
    void XiButton3Click(int row);
    // The memo edited in the memo dialog.
    void XiButton19Click();

    QWidget *Panel_Header;
    QLabel *Label33;
    QLabel *Label34;
    std::array<QWidget *, RowCount> Panel{};
    std::array<QLabel *, RowCount> LabelA{};
    std::array<QLabel *, RowCount> LabelB{};
    std::array<fw::TXiButton *, RowCount> ResetButton{};
    QWidget *Panel17;
    QLabel *Label1;
    AdvMemo *AdvMemo1;
    fw::TXiButton *XiButton19;
    QWidget *Panel_ok;
    fw::TXiButton *XiButton1;
    fw::TXiButton *XiButton2;

protected:
    // Closing by the window's border is a cancel.
    void closeEvent(QCloseEvent *event) override;

private:
    TZR_Dialog &dialog() const;
    void placePanels();
    void openLink(const QString &url);

    int m_rows = 0;
    bool m_memo = false;
};
