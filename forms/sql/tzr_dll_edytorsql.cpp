/*
 * Builds a window for running free-hand SQL: a result grid on top, a panel with two independent
 * statement editors and two date-time parameters, and a read-only message memo below. The buttons
 * all lead to execute(), which passes the statement and both date-times to SqlWindowRun::run. The
 * outcome is kept in m_result, m_rows presents it, and the grid only points at m_rows. For that
 * reason the grid is detached before either of them is replaced or destroyed.
 */
#include "forms/sql/tzr_dll_edytorsql.h"

#include "framework/widgets/tmultiedit.h"
#include "framework/widgets/tvqdbgrid.h"
#include "framework/widgets/txibutton.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qbn {

namespace {

const QString StartText = u"select * from "_s;

QPlainTextEdit *statementEditor(QWidget *parent, const QString &name)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setPlainText(StartText);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The style hint lets Qt pick another fixed-pitch family where Courier New is not installed,
    // so columns in a statement still line up.
    QFont font(u"Courier New"_s);
    font.setStyleHint(QFont::Monospace);
    memo->setFont(font);
    return memo;
}

TMultiEdit *dateTimeEditor(QWidget *parent, const QString &name, TDateTime start)
{
    auto *edit = new TMultiEdit(parent);
    edit->setObjectName(name);
    edit->setMeMode(meDateTime);
    edit->setMeButtonD(true);
    edit->setvDateTime(start);
    return edit;
}

} // namespace

TZR_DLL_EdytorSQL::TZR_DLL_EdytorSQL(const QString &connectionName, QWidget *parent)
    : TagDialog(parent), m_connection(connectionName)
{
    setObjectName(u"ZR_DLL_EdytorSQL"_s);
    setWindowTitle(u"Edytor SQL"_s);
    setClientSize(889, 614);
    centerWhenShown();

    XDBGrid1 = new TVQDBGrid(this);
    XDBGrid1->setObjectName(u"XDBGrid1"_s);
    XDBGrid1->SetStyl(1, false);

    QWidget *panel = addPanel(this, u"Panel1"_s, 190);
    XiButton1 = addButton(panel, u"XiButton1"_s, u"Lista tabel"_s, QRect(8, 6, 105, 29));
    AdvMemo1 = statementEditor(panel, u"AdvMemo1"_s);
    AdvMemo2 = statementEditor(panel, u"AdvMemo2"_s);
    XiButton2 = new TXiButton(panel);
    XiButton2->setObjectName(u"XiButton2"_s);
    XiButton2->setCaption(u"Wykonaj"_s);
    XiButton2->setFixedSize(90, 29);
    XiButton3 = new TXiButton(panel);
    XiButton3->setObjectName(u"XiButton3"_s);
    XiButton3->setCaption(u"Wykonaj"_s);
    XiButton3->setFixedSize(90, 29);
    Label1 = new QLabel(u"Parametry :pdt1 i :pdt2"_s, panel);
    Label1->setObjectName(u"Label1"_s);
    // The first parameter starts from today's date and the second from the current moment, so the
    // defaults span the present day up to the opening of the window.
    const TDateTime today = TDateTime::today();
    MultiEdit1 = dateTimeEditor(panel, u"MultiEdit1"_s, today);
    MultiEdit2 = dateTimeEditor(panel, u"MultiEdit2"_s, TDateTime::now());

    auto *grid = new QGridLayout(panel);
    // The top margin of 42 keeps the layout clear of XiButton1, which is placed by hand: it ends
    // at 6 + 29 = 35.
    grid->setContentsMargins(8, 42, 8, 6);
    grid->addWidget(AdvMemo1, 0, 0, 3, 1);
    grid->addWidget(XiButton2, 0, 1, Qt::AlignTop);
    grid->addWidget(AdvMemo2, 0, 2, 3, 1);
    grid->addWidget(XiButton3, 0, 3, Qt::AlignTop);
    grid->addWidget(Label1, 0, 4);
    grid->addWidget(MultiEdit1, 1, 4);
    grid->addWidget(MultiEdit2, 2, 4);
    // Only the two statement columns stretch; buttons and parameters keep their width when the
    // window grows.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(u"Memo2"_s);
    Memo2->setReadOnly(true);
    Memo2->setFixedHeight(60);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(XDBGrid1, 1);
    layout->addWidget(panel);
    layout->addWidget(Memo2);

    // In Firebird RDB$RELATIONS holds views as well as tables, so flag 0 lists the user's views
    // too.
    connect(XiButton1, &TXiButton::clicked, this,
            [this] { execute(u"SELECT RDB$RELATION_NAME FROM RDB$RELATIONS where RDB$SYSTEM_FLAG = 0 "_s); });
    connect(XiButton2, &TXiButton::clicked, this, [this] { execute(AdvMemo1->toPlainText()); });
    connect(XiButton3, &TXiButton::clicked, this, [this] { execute(AdvMemo2->toPlainText()); });
}

TZR_DLL_EdytorSQL::~TZR_DLL_EdytorSQL()
{
    // The members m_rows and m_result are destroyed before the base class deletes the child
    // widgets, so the grid must let go of m_rows here.
    XDBGrid1->setSource(nullptr);
}

// Drops the old rows first, since m_rows reads from m_result and the grid must not draw while that
// is being replaced. The grid is attached again only for a result with rows; after any other
// statement it stays empty and the memo alone tells the outcome.
void TZR_DLL_EdytorSQL::execute(const QString &sql)
{
    Memo2->clear();
    XDBGrid1->setSource(nullptr);
    m_result = SqlWindowRun::run(m_connection, sql, MultiEdit1->vDateTime(), MultiEdit2->vDateTime());
    m_rows.setResult(&m_result);
    if (m_result.hasRows)
        XDBGrid1->setSource(&m_rows);
    Memo2->setPlainText(m_result.memoText());
}

} // namespace qbn
