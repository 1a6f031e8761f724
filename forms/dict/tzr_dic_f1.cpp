/*
 * Runs a modal list over one dictionary: mode, number, template and filter texts become one select
 * statement, its rows fill the grid, and the chosen row's ID, phrase and code are left in public
 * fields for the caller. setup() has to come first, because loadList() takes the mode, titles and
 * field visibility from it, and run() then shows what was loaded. Add, edit and delete write
 * through the caller's connection and then read the list again, so the grid follows the database.
 * The two filter fields exclude each other, with fe1 and fe2 keeping their signals apart.
 */
#include "forms/dict/tzr_dic_f1.h"

#include "forms/dict/tzr_dic_f1_edit.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/helpers/storedcolor.h"
#include "framework/sql/tmyfibdatabase.h"
#include "framework/widgets/tvqdbgrid.h"
#include "framework/widgets/txibutton.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qbn {

namespace {

constexpr StoredColor::TColor GridBackground = 0xF0F8FF;

// The code column's cells in bold, painted otherwise by the grid's own painter.
class BoldCells : public QStyledItemDelegate, public CellFontSource
{
public:
    // The wrapped delegate is borrowed, not owned, and paint() calls it, so it has to live as long
    // as this object.
    BoldCells(QAbstractItemDelegate *gridDelegate, QObject *parent)
        : QStyledItemDelegate(parent), m_gridDelegate(gridDelegate)
    {
    }

    QFont cellFont(const QModelIndex &, const QFont &gridFont) const override
    {
        QFont bold(gridFont);
        bold.setBold(true);
        return bold;
    }

    // The option arrives const, so a copy carries the bold font to the grid's painter, which still
    // does the drawing.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem bold(option);
        bold.font.setBold(true);
        m_gridDelegate->paint(painter, bold, index);
    }

private:
    QAbstractItemDelegate *m_gridDelegate;
};

} // namespace

TZR_DIC_F1::TZR_DIC_F1(const QString &connectionName, QWidget *parent)
    : TagDialog(parent), m_connection(connectionName)
{
    setObjectName(u"ZR_DIC_F1"_s);
    useLibraryLook();
    resize(330, 500);

    Panel1 = addPanel(this, u"Panel1"_s, 37);
    XiButton3 = addButton(Panel1, u"XiButton3"_s, u"Dodaj"_s, QRect(4, 4, 80, 29));
    XiButton4 = addButton(Panel1, u"XiButton4"_s, u"Edytuj"_s, QRect(88, 4, 80, 29));
    XiButton5 = addButton(Panel1, u"XiButton5"_s, u"Usuń"_s, QRect(172, 4, 80, 29));

    Panel2 = addPanel(this, u"Panel2"_s, 30);
    Label3 = new QLabel(u"Filtr"_s, Panel2);
    Label3->setObjectName(u"Label3"_s);
    Label3->setGeometry(2, 4, 28, 22);
    Edit1 = new QLineEdit(Panel2);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setGeometry(32, 4, 80, 22);
    Edit2 = new QLineEdit(Panel2);
    Edit2->setObjectName(u"Edit2"_s);
    Edit2->setGeometry(116, 4, 200, 22);

    XDBGrid1 = addDictGrid(this, u"XDBGrid1"_s);
    // Mouse events of an item view are delivered to its viewport, so a filter on the grid itself
    // would miss the release that eventFilter() waits for.
    XDBGrid1->viewport()->installEventFilter(this);
    // Wraps the delegate the grid holds at this moment, so the grid must exist first; the grid, as
    // parent, also deletes the wrapper.
    m_boldCells = new BoldCells(XDBGrid1->itemDelegate(), XDBGrid1);
    m_list = std::make_unique<DictGrid>(m_connection, XDBGrid1);

    Panel3 = addPanel(this, u"Panel3"_s, 37);
    XiButton1 = addButton(Panel3, u"XiButton1"_s, u"OK"_s, QRect(4, 4, 80, 29));
    XiButton2 = addButton(Panel3, u"XiButton2"_s, u"Anuluj"_s, QRect(88, 4, 80, 29));
    XiButton6 = addButton(Panel3, u"XiButton6"_s, u"^"_s, QRect(172, 4, 29, 29));
    Label1 = new QLabel(u"ID:"_s, Panel3);
    Label1->setObjectName(u"Label1"_s);
    Label1->setGeometry(208, 10, 90, 18);
    Label2 = new QLabel(u"s"_s, Panel3);
    Label2->setObjectName(u"Label2"_s);
    Label2->setGeometry(300, 22, 10, 14);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2);
    layout->addWidget(XDBGrid1, 1);
    layout->addWidget(Panel3);

    connect(XiButton1, &TXiButton::clicked, this, &TZR_DIC_F1::okClicked);
    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
    connect(XiButton3, &TXiButton::clicked, this, &TZR_DIC_F1::addClicked);
    connect(XiButton4, &TXiButton::clicked, this, &TZR_DIC_F1::editClicked);
    connect(XiButton5, &TXiButton::clicked, this, &TZR_DIC_F1::deleteClicked);
    connect(XiButton6, &TXiButton::clicked, this, &TZR_DIC_F1::heightClicked);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { filterEdited(true); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { filterEdited(false); });
    // A double click is reported while the button is still down. The pick is just marked here and
    // carried out by eventFilter() on release, so the dialog does not close in the middle of a
    // click.
    connect(XDBGrid1, &QAbstractItemView::doubleClicked, this, [this] { mflag = true; });
}

TZR_DIC_F1::~TZR_DIC_F1() = default;

// Stores the settings and arranges the widgets without reading any rows; loadList() does that
// afterwards.
void TZR_DIC_F1::setup(const DictListSetup &s)
{
    setWindowTitle(s.caption);
    sk = s.sk;
    sx = s.sx;
    su = s.su;
    m_template = s.templ;
    nr = s.nr;
    mode = s.mode;
    old_mode = s.mode == DictMode::OldTable;
    // The remarks column needs the extra width: 470 with a remarks title, 330 without. The height
    // is kept.
    resize(su.isEmpty() ? 330 : 470, height());
    // Without a code column there is nothing for the first filter to search, so the phrase filter
    // moves to x = 32, the place Edit1 leaves free. loadList() also looks at this hidden state.
    if (sk.isEmpty()) {
        Edit1->hide();
        Edit2->move(32, Edit2->y());
    }
    Panel1->setVisible(s.editPanel);
    XiButton4->setVisible(!s.hideEditButton);
    // A template is filtered through its '#' mark, so without one the filter panel goes. The old
    // table is read without filters, and Table mode keeps the panel.
    if (mode == DictMode::Template)
        Panel2->setVisible(m_template.contains(u'#'));
    else if (mode == DictMode::OldTable)
        Panel2->hide();
    Label2->setToolTip(m_template);
}

// Runs after each load because the columns come from the result just read. The modes may return
// different fields, so each one is looked up before it is touched.
void TZR_DIC_F1::setupColumns()
{
    GridProperties &props = XDBGrid1->properties();
    auto has = [&](const QString &f) { return props.columnIndex(f) >= 0; };
    if (has(u"fraza"_s))
        XDBGrid1->Column_As_string(u"fraza"_s, sx, su.isEmpty() ? 210 : 200, 0, 0);
    // Delegates are attached by column index, not by field name. Clearing them all first keeps the
    // bold cells from staying on an index that holds another field after a reload; a null delegate
    // falls back to the grid's own.
    for (int column = 0; column < XDBGrid1->model()->columnCount(); ++column)
        XDBGrid1->setItemDelegateForColumn(column, nullptr);
    if (has(u"kod"_s)) {
        XDBGrid1->setItemDelegateForColumn(props.columnIndex(u"kod"_s), m_boldCells);
        XDBGrid1->Column_As_string(u"kod"_s, sk, 80, 0, 0);
        XDBGrid1->Column_Visible(u"kod"_s, !sk.isEmpty());
    }
    if (has(u"uwagi"_s)) {
        XDBGrid1->Column_As_string(u"uwagi"_s, su, 150, 0, 0);
        XDBGrid1->Column_Visible(u"uwagi"_s, !su.isEmpty());
    }
    // Hidden columns remain in the loaded data, so the ID can still be read for the label and the
    // pick.
    for (const QString &hidden : {u"id"_s, u"typ"_s, u"kolor"_s, u"id_o"_s})
        if (has(hidden))
            XDBGrid1->Column_Visible(hidden, false);
    XDBGrid1->SetStyl(sx.isEmpty() ? 3 : 1, false);
    paintColumns(XDBGrid1, GridBackground);
}

void TZR_DIC_F1::loadList()
{
    DictFilter filter;
    if (mode != DictMode::OldTable) {
        // isHidden() reflects the hide() done in setup(). isVisible() would not do, as it is false
        // for every field until the dialog is on screen, and the list may be read before run().
        if (!Edit1->isHidden())
            filter.code = Edit1->text();
        filter.phrase = Edit2->text();
    }
    m_list->load(DictStatements::list(mode, nr, m_template, filter));
    setupColumns();
    const int rows = m_list->rowCount();
    colourField(Edit1, rows);
    colourField(Edit2, rows);
    // Called directly because the label has to be right for the first load too, before run() has
    // connected the selection signal.
    showCurrentId();
}

void TZR_DIC_F1::showCurrentId()
{
    Label1->setText(u"ID:"_s + m_list->value(u"ID"_s).toString());
}

int TZR_DIC_F1::run()
{
    FormAtCursor(*this);
    connect(XDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { showCurrentId(); });
    return showModalTag();
}

// Typing in one filter empties the other and reads the list once. Example: a key in Edit1 sets fe2
// and clears Edit2; that clear re-enters here with codeField false, finds its own flag fe2 set and
// returns; then fe2 is dropped and the list is read.
void TZR_DIC_F1::filterEdited(bool codeField)
{
    bool &own = codeField ? fe1 : fe2;
    bool &other = codeField ? fe2 : fe1;
    if (own)
        return;
    // Emptying the other field must not read the list a second time.
    other = true;
    (codeField ? Edit2 : Edit1)->clear();
    // Dropped before the load, or the next real typing in the other field would be ignored.
    other = false;
    loadList();
}

bool TZR_DIC_F1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == XDBGrid1->viewport() && event->type() == QEvent::MouseButtonRelease && mflag) {
        // Reset before the pick, so a later single click cannot choose a row. The event still goes
        // on to the base class.
        mflag = false;
        okClicked();
    }
    return TagDialog::eventFilter(watched, event);
}

void TZR_DIC_F1::okClicked()
{
    if (m_list->isEmpty())
        return;
    QVariant rowId = m_list->value(u"ID"_s);
    // A template query may give no usable ID value; the first column then stands in for it.
    id = rowId.isValid() ? rowId.toLongLong() : m_list->firstColumnId();
    chosenPhrase = m_list->value(u"FRAZA"_s).toString();
    chosenCode = m_list->data().hasField(u"KOD"_s) ? m_list->value(u"KOD"_s).toString() : QString();
    closeWithTag(TagOk);
}

// A rowId of 0 means a new entry. The result is the ID the insert returned or, for an update, the
// rowId passed in; 0 means nothing was stored.
qint64 TZR_DIC_F1::editEntry(qint64 rowId, const QString &code, const QString &phrase, const QString &remarks)
{
    const bool old = mode == DictMode::OldTable;
    // Empty titles hide the code and remarks fields, so the old table is edited by phrase alone.
    const DictEntry titles{old ? QString() : sk, sx, old ? QString() : su};
    const auto stored = editEntryUntilStored(this, m_connection, titles, {code, phrase, remarks},
                                             [&](const DictEntry &e) -> std::optional<DictStatement> {
                                                 if (rowId == 0)
                                                     return DictStatements::insertEntry(mode, nr, e.code, e.phrase,
                                                                                        e.remarks);
                                                 return DictStatements::updateEntry(mode, rowId, e.code, e.phrase,
                                                                                    e.remarks);
                                             });
    if (!stored)
        return 0;
    return rowId == 0 ? *stored : rowId;
}

void TZR_DIC_F1::addClicked()
{
    const qint64 newId = editEntry(0, QString(), QString(), QString());
    // Read again even after a cancel; newId is then 0 and no row is sought.
    loadList();
    if (newId > 0)
        m_list->moveToId(newId);
    XDBGrid1->setFocus();
}

void TZR_DIC_F1::editClicked()
{
    if (m_list->isEmpty())
        return;
    // Kept before the reload, which replaces the rows; the same ID then brings the cursor back,
    // whether the edit was stored or cancelled.
    const qint64 rowId = m_list->firstColumnId();
    const bool old = mode == DictMode::OldTable;
    const QString code = old ? QString() : m_list->value(u"KOD"_s).toString();
    const QString remarks = old ? QString() : m_list->value(u"UWAGI"_s).toString();
    editEntry(rowId, code, m_list->value(u"FRAZA"_s).toString(), remarks);
    loadList();
    m_list->moveToId(rowId);
    XDBGrid1->setFocus();
}

void TZR_DIC_F1::deleteClicked()
{
    if (m_list->isEmpty())
        return;
    // The phrase is escaped because the message is shown as HTML, where a '<' in the text could be
    // taken for markup.
    if (!ZDLLYesNo(u"usunąć "_s + m_list->value(u"FRAZA"_s).toString().toHtmlEscaped()))
        return;
    const DictWriteResult w = runDictWrite(m_connection, DictStatements::deleteEntry(mode, m_list->firstColumnId()));
    if (!w.ok)
        showWriteFailure(w.error);
    // Runs after a failed delete as well, so the grid shows what is really stored.
    loadList();
    XDBGrid1->setFocus();
}

void TZR_DIC_F1::heightClicked()
{
    stretchToScreenHeight(this);
}

} // namespace qbn
