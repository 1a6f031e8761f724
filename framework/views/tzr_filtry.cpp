/*
 * Prepares the find and filter boxes for a data set and runs them modally, so each call returns
 * after its box has closed. The find box is created once and reused, while the filter box is built
 * anew per call. Both get their columns cut to a fixed capacity and share the phrase picker held
 * here. A filter box reports its readable label back through a sink into filter_label, which
 * filtrBoxButton then shows as a hint.
 */
#include "framework/views/tzr_filtry.h"

#include "framework/sql/dataset.h"
#include "framework/views/tvelmardataobject.h"
#include "framework/views/tzr_dictionary.h"
#include "framework/views/tzr_filtry_filtrbox1.h"
#include "framework/views/tzr_filtry_findbox1.h"
#include "framework/widgets/txibutton.h"

using namespace Qt::StringLiterals;

TZR_Filtry::~TZR_Filtry()
{
    delete m_findBox;
}

TZR_Filtry &TZR_Filtry::instance()
{
    // The phrase buttons pick from the program's phrase dictionaries unless a caller says otherwise.
    static TZR_Filtry *const filtry = [] {
        auto *f = new TZR_Filtry;
        f->setPhrasePicker([](int list) { return TZR_DICTIONARY::instance().GetFraza(list); });
        return f;
    }();
    return *filtry;
}

void TZR_Filtry::installAsDataObjectFindBox()
{
    TVelmarDataObject::setFindBox([](int ini_id, DataSet &DS, const QStringList &fields, const QStringList &labels) {
        instance().FindBox(ini_id, DS, fields, labels, 0);
    });
}

void TZR_Filtry::FindBox(int idx, DataSet &FIBDS, const QStringList &fields, const QStringList &fields_name, int sl)
{
    // The box outlives the call, so the settings file, picker, columns and data set are handed
    // over again below; otherwise it would work with those of the previous caller.
    if (!m_findBox)
        m_findBox = new TZR_Filtry_Findbox1;
    TZR_Filtry_Findbox1 &box = *m_findBox;
    box.setIni(m_ini);
    box.setPhrasePicker(m_picker);
    box.idx = idx;
    box.FIBDS = &FIBDS;
    box.fields = fields.mid(0, FindCapacity);
    box.fields_name = fields_name.mid(0, FindCapacity);
    // This is the last valid index, not a count: 30 fields are cut to 21 and give 20, and an empty
    // list gives -1.
    box.max_fields = static_cast<int>(box.fields.size()) - 1;
    box.sl = sl;
    box.buduj();
    box.showModalTag();
    // The box is kept but the data set belongs to the caller and may be gone before the next call,
    // so the pointer must not stay behind.
    box.FIBDS = nullptr;
}

void TZR_Filtry::filtrBox(int idx, DataSet &FIBDS, const QStringList &fields, const QStringList &fields_name,
                          const QStringList &fields_mode, const QList<int> &fields_sl)
{
    TZR_Filtry_Filtrbox1 box;
    box.setDialog(m_dialog);
    box.setPhrasePicker(m_picker);
    // Capturing this is sound because the box, and the sink with it, ends with this function.
    box.setLabelSink([this](const QString &label) { filter_label = label; });
    box.idx = idx;
    box.FIBDS = &FIBDS;
    box.fields = fields.mid(0, FilterCapacity);
    box.fields_name = fields_name.mid(0, FilterCapacity);
    box.fields_mode = fields_mode.mid(0, FilterCapacity);
    box.fields_sl = fields_sl.mid(0, FilterCapacity);
    box.max_fields = static_cast<int>(box.fields.size()) - 1;
    box.buduj();
    box.showModalTag();
}

void TZR_Filtry::filtrBoxButton(fw::TXiButton *bF, fw::TXiButton *bR, int idx, DataSet &FIBDS,
                                const QStringList &fields, const QStringList &fields_name,
                                const QStringList &fields_mode, const QList<int> &fields_sl)
{
    filtrBox(idx, FIBDS, fields, fields_name, fields_mode, fields_sl);
    if (bF)
        bF->setToolTip(filter_label);
    if (!bR)
        return;
    // Asks the data set rather than the box, so a filter that was already on before the box opened
    // also enables the reset button.
    if (FIBDS.isFiltered()) {
        bR->setEnabled(true);
        bR->setColorScheme(fw::csNeoRose);
    } else {
        bR->setEnabled(false);
    }
}

void TZR_Filtry::filtrButtonReset(fw::TXiButton *bF, fw::TXiButton *bR, DataSet &FIBDS)
{
    if (bF)
        bF->setToolTip(QString());
    FIBDS.setFiltered(false);
    // Announced after the switch, so whoever reacts reads the rows with the filter already off.
    FIBDS.announce(DataSet::Change::Rows);
    if (bR)
        bR->setEnabled(false);
}
