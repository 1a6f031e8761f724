// The opener of the find and filter boxes, which any window showing a data set may use. The
// boxes work on the data set in memory (locate, local filter) and announce what they changed,
// so whoever shows that data set follows.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DataSet;
class TIniFile;
class TZR_Dialog;
class TZR_Filtry_Findbox1;
class QWidget;

namespace fw {
class TXiButton;
}

class TZR_Filtry
{
public:
    using PhrasePicker = std::function<QString(int list)>;

    TZR_Filtry() = default;
    ~TZR_Filtry();
    TZR_Filtry(const TZR_Filtry &) = delete;
    TZR_Filtry &operator=(const TZR_Filtry &) = delete;

    // The root's opener: made on first use, never freed.
    static TZR_Filtry &instance();
    // The data objects' find command (TVelmarDataObject::Find) opens the root's find box, with
    // no phrase button: the data object names no dictionary list.
    static void installAsDataObjectFindBox();

    // The readable text of the last filter built by a filter box.
    QString filter_label;

    // Shows the find box modally over FIBDS; its settings are kept under idx. At most 21
    // columns are taken (fields and fields_name pair by index); sl is the phrase button's
    // dictionary list, 0 for none.
    void FindBox(int idx, DataSet &FIBDS, const QStringList &fields, const QStringList &fields_name, int sl);
    // Shows a filter box modally over FIBDS: at most 11 columns, each with its kind letter ("S",
    // "I", "F", either case) and dictionary list (0 for none).
    void filtrBox(int idx, DataSet &FIBDS, const QStringList &fields, const QStringList &fields_name,
                  const QStringList &fields_mode, const QList<int> &fields_sl);
    // filtrBox, then bF's hint tells the filter, and bR (rose) is enabled while the data set
    // is filtered.
    void filtrBoxButton(fw::TXiButton *bF, fw::TXiButton *bR, int idx, DataSet &FIBDS, const QStringList &fields,
                        const QStringList &fields_name, const QStringList &fields_mode, const QList<int> &fields_sl);
    // Switches the data set's filter off, clears bF's hint and disables bR.
    void filtrButtonReset(fw::TXiButton *bF, fw::TXiButton *bR, DataSet &FIBDS);

    // Seams. The settings file of the find box (the root's local ini when none), the dialog
    // facade of the filter box's messages (the root's when none), the dictionary behind the
    // phrase buttons (none: the buttons pick nothing).
    void setIni(TIniFile *ini) { m_ini = ini; }
    void setDialog(TZR_Dialog *dialog) { m_dialog = dialog; }
    void setPhrasePicker(PhrasePicker picker) { m_picker = std::move(picker); }
    // The box FindBox reuses; nullptr before the first call.
    TZR_Filtry_Findbox1 *findBox() const { return m_findBox; }

    static constexpr int FindCapacity = 21;
    static constexpr int FilterCapacity = 11;

private:
    TZR_Filtry_Findbox1 *m_findBox = nullptr;
    TIniFile *m_ini = nullptr;
    TZR_Dialog *m_dialog = nullptr;
    PhrasePicker m_picker;
};
