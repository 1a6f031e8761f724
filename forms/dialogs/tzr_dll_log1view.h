// The event-log viewer behind ZDLLLog1View: log1's rows of one kind (or all) in a time range,
// newest first, coloured by kind; printed through the report preview and, when the caller
// allows it, deleted.
#pragma once

#include "forms/dialogs/log1kinds.h"
#include "framework/helpers/clock.h"
#include "framework/sql/dataset.h"
#include "framework/widgets/tagdialog.h"

#include <memory>

class QComboBox;

namespace qbn {

class TDTSelector;
class TVQDBGrid;
class TXiButton;

class TZR_DLL_Log1View : public TagDialog
{
    Q_OBJECT

public:
    // connectionName: the caller's open connection; the viewer reads and deletes through it and
    // never closes it. The clock must outlive the form.
    explicit TZR_DLL_Log1View(const QString &connectionName, const Clock &clock = Clock::system(),
                              QWidget *parent = nullptr);
    ~TZR_DLL_Log1View() override;

    // Fills the kind filter, starts the time range on the current month and reads the rows once.
    void setup(const QString &caption, const Log1Kinds &kinds, bool allowDelete);

    const DataSet &rows() const { return m_data; }
    const Log1Kinds &kinds() const { return m_kinds; }

private:
    class RowDelegate;
    class ColumnOrder;

    void query();
    void deleteShown();
    void print();
    // The highest ID among the rows shown; 0 when none is shown.
    qint64 shownUpperId() const;
    void setupColumns();

    QString m_connection;
    const Clock &m_clock;
    Log1Kinds m_kinds;
    DataSet m_data;
    std::unique_ptr<ColumnOrder> m_source;
    // The filter the shown rows were read with: the delete removes those and no others.
    int m_shownKind = 0;
    TDateTime m_shownStart;
    TDateTime m_shownStop;
    // Re-query held off while the form is set up.
    bool nosort = true;

    TXiButton *XiButton2;
    QComboBox *ComboBox1;
    QComboBox *HTMLComboBox1;
    TVQDBGrid *XDBGrid2;
    TXiButton *XiButton1;
    TDTSelector *DTSelector1;
};

} // namespace qbn
