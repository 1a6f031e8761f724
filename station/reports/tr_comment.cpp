#include "station/reports/tr_comment.h"

#include "framework/dialogs/advmemo.h"
#include "framework/dialogs/tzr_vcl.h"
#include "framework/widgets/tvqdbgrid.h"

#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TR_COMMENT::TR_COMMENT(TZR_WF &wf, const SupervisorConfig &config, QString connectionName, const TZRConfig &cfg,
                       const Clock &clock, QWidget *parent)
    : LogReportWindow({wf, config, std::move(connectionName), cfg, clock}, Slot, u"sv_comment"_s, parent)
{
    setObjectName(u"R_COMMENT"_s);
    topPanel()->setFixedHeight(33);

    auto *bottom = new QWidget(this);
    bottom->setFixedHeight(156);
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    AdvMemo1 = new AdvMemo(bottom);
    AdvMemo1->setObjectName(u"AdvMemo1"_s);
    TZR_VCL::ADVMemoSetOnlyStyle(AdvMemo1);
    AdvMemo1->setReadOnly(true);
    AdvMemo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    bottomLayout->addWidget(AdvMemo1);
    mainLayout()->addWidget(bottom);
}

bool TR_COMMENT::openData(DataSet &ds, const LogReport::Filter &filter, QString *message)
{
    return LogReport::openComments(ds, filter, m_config, message);
}

void TR_COMMENT::defineColumns(TVelmarDataObject &d)
{
    d.FasInteger(0, u"id"_s, u"id"_s, false, 30);
    d.FasDateTime(1, u"czas"_s, u"Czas"_s, true);
    d.F[1].Grid1.use_as_order = true;
    d.PESet(1, true, false, true, 100, 0);
    d.FasCalc(2, u"CSV"_s, u"Maszyna"_s, vfString, true, 190, 0);
    d.F[2].Grid1.use_as_order = true;
    d.PESet(2, true, true, true, 180, 0);
    // The note's editor limits (100, 400) belong to the record editor, which this report never
    // opens; in the grid they would cap the column below its width.
    d.FasString(3, u"note"_s, NoteTitle, true, 500, 0, 0);
    d.F[3].Grid1.use_as_order = true;
    d.F[3].VGrid.Use = true;
    d.PESet(3, true, true, true, 200, 0);
}

void TR_COMMENT::styleGrid(fw::TVQDBGrid &grid)
{
    grid.SetStyl(1, true);
    // Two text lines per row: a note's start reads without opening it.
    const int fontHeight = grid.fontMetrics().height();
    grid.properties().GridStyle.DataRowSpace = (fontHeight + 1) / 2;
    grid.applyProperties();
}

void TR_COMMENT::ds1_scroll(DataSet &ds)
{
    const int note = ds.fieldIndex(u"note"_s);
    AdvMemo1->setPlainText(ds.recNo() < 0 || note < 0 ? QString() : LogReport::noteText(ds.value(note).toString()));
}

void TR_COMMENT::showEvent(QShowEvent *event)
{
    LogReportWindow::showEvent(event);
    if (first)
        return;
    first = true;
    // Pending messages run first: the reports window's command that comes with the showing
    // loads, and the window loads itself only when none did.
    QTimer::singleShot(0, this, [this, before = loads()] {
        if (loads() == before)
            GetData_1(false);
    });
}
