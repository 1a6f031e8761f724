/*
 * Shows a two-level dictionary: groups on the left, the items of the current group on the right,
 * and OK returns an item together with its group. Typing in a filter field or changing the data
 * reads the groups again, and a change of the current group reads its items. m_shownGroup
 * remembers whose items are on show, so repeated calls of loadItems cost nothing; code that
 * changes items must set it to -1 first. setup() has to run before run(), as it supplies the
 * titles and dictionary numbers for the reads.
 */
#include "forms/dict/tzr_dic_c1.h"

#include "forms/dict/tzr_dic_f1_edit.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/helpers/storedcolor.h"
#include "framework/sql/tmyfibdatabase.h"
#include "framework/widgets/tvqdbgrid.h"
#include "framework/widgets/txibutton.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qbn {

namespace {

constexpr StoredColor::TColor GroupBackground = 0xD5EBFF;
constexpr StoredColor::TColor ItemBackground = 0xF0F8FF;

// A field is hidden only if the grid has it, since a failed read may leave no columns to look up.
void hideBookkeeping(TVQDBGrid *grid)
{
    for (const QString &field : {u"id"_s, u"typ"_s, u"kolor"_s, u"id_o"_s, u"uwagi"_s})
        if (grid->properties().columnIndex(field) >= 0)
            grid->Column_Visible(field, false);
}

} // namespace

TZR_DIC_C1::TZR_DIC_C1(const QString &connectionName, QWidget *parent)
    : TagDialog(parent), m_connection(connectionName)
{
    setObjectName(u"ZR_DIC_C1"_s);
    useLibraryLook();
    resize(612, 519);

    Panel1 = addPanel(this, u"Panel1"_s, 37);
    XiButton3 = addButton(Panel1, u"XiButton3"_s, u"Dodaj"_s, QRect(4, 4, 80, 29));
    XiButton4 = addButton(Panel1, u"XiButton4"_s, u"Edytuj"_s, QRect(88, 4, 80, 29));
    XiButton5 = addButton(Panel1, u"XiButton5"_s, u"Usuń"_s, QRect(172, 4, 80, 29));
    Panel4 = addPanel(this, u"Panel4"_s, 37);
    XiButton7 = addButton(Panel4, u"XiButton7"_s, u"Dodaj"_s, QRect(4, 4, 80, 29));
    XiButton8 = addButton(Panel4, u"XiButton8"_s, u"Edytuj"_s, QRect(88, 4, 80, 29));
    XiButton9 = addButton(Panel4, u"XiButton9"_s, u"Usuń"_s, QRect(172, 4, 80, 29));

    QWidget *filter = addPanel(this, u"Panel2"_s, 30);
    auto *label = new QLabel(u"Filtr"_s, filter);
    label->setObjectName(u"Label3"_s);
    label->setGeometry(2, 4, 28, 22);
    Edit1 = new QLineEdit(filter);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setGeometry(32, 4, 80, 22);
    Edit2 = new QLineEdit(filter);
    Edit2->setObjectName(u"Edit2"_s);
    Edit2->setGeometry(116, 4, 180, 22);

    XDBGrid1 = addDictGrid(this, u"XDBGrid1"_s);
    XDBGrid2 = addDictGrid(this, u"XDBGrid2"_s);
    // The wrappers need finished grids. They are members while the grids are child widgets, so on
    // destruction they go first and can still detach from their grids.
    m_groups = std::make_unique<DictGrid>(m_connection, XDBGrid1);
    m_items = std::make_unique<DictGrid>(m_connection, XDBGrid2);

    QWidget *bottom = addPanel(this, u"Panel3"_s, 37);
    XiButton1 = addButton(bottom, u"XiButton1"_s, u"OK"_s, QRect(4, 4, 80, 29));
    XiButton2 = addButton(bottom, u"XiButton2"_s, u"Anuluj"_s, QRect(88, 4, 80, 29));
    XiButton6 = addButton(bottom, u"XiButton6"_s, u"^"_s, QRect(172, 4, 29, 29));

    auto *grids = new QGridLayout;
    grids->setContentsMargins(0, 0, 0, 0);
    grids->setSpacing(0);
    grids->addWidget(Panel1, 0, 0);
    grids->addWidget(Panel4, 0, 1);
    grids->addWidget(filter, 1, 0);
    grids->addWidget(XDBGrid1, 2, 0);
    // Spans rows 1 and 2, so the items stand beside both the filter and the groups and use the
    // full height.
    grids->addWidget(XDBGrid2, 1, 1, 2, 1);
    grids->setRowStretch(2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(grids, 1);
    layout->addWidget(bottom);

    connect(XiButton1, &TXiButton::clicked, this, &TZR_DIC_C1::okClicked);
    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
    connect(XiButton3, &TXiButton::clicked, this, &TZR_DIC_C1::addGroup);
    connect(XiButton4, &TXiButton::clicked, this, &TZR_DIC_C1::editGroup);
    connect(XiButton5, &TXiButton::clicked, this, &TZR_DIC_C1::deleteGroup);
    connect(XiButton7, &TXiButton::clicked, this, &TZR_DIC_C1::addItem);
    connect(XiButton8, &TXiButton::clicked, this, &TZR_DIC_C1::editItem);
    connect(XiButton9, &TXiButton::clicked, this, &TZR_DIC_C1::deleteItem);
    connect(XiButton6, &TXiButton::clicked, this, &TZR_DIC_C1::heightClicked);
    // The groups are read again as the filter is typed, as in the flat list.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { loadGroups(); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { loadGroups(); });
    // Covers mouse, keyboard and moveToId alike. loadGroups silences this signal while it reads
    // and calls loadItems itself afterwards.
    connect(XDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { loadItems(); });
}

TZR_DIC_C1::~TZR_DIC_C1() = default;

void TZR_DIC_C1::setup(const DictGroupsSetup &s)
{
    setWindowTitle(s.caption);
    sk = s.sk;
    sx = s.sx;
    sx2 = s.sx2;
    find_id = s.find_id;
    nr = s.nr;
    nr2 = s.nr2;
    // An empty code title means a dictionary without codes: the code filter disappears and the
    // phrase filter moves into its place. This must precede loadGroups, which checks whether Edit1
    // is hidden.
    if (sk.isEmpty()) {
        Edit1->hide();
        Edit2->move(32, Edit2->y());
    }
    Panel1->setVisible(s.editPanels);
    Panel4->setVisible(s.editPanels);
    loadGroups();
    // A preset ID that is not in the list leaves the first group current.
    if (find_id != 0)
        m_groups->moveToId(find_id);
    loadItems();
}

int TZR_DIC_C1::run()
{
    FormAtCursor(*this);
    return showModalTag();
}

void TZR_DIC_C1::setupGroupColumns()
{
    const bool withCode = !sk.isEmpty();
    // Checked first, because the columns come from the read and may be missing if it failed.
    if (XDBGrid1->properties().columnIndex(u"kod"_s) >= 0) {
        XDBGrid1->Column_As_string(u"kod"_s, sk, withCode ? 80 : 0, 0, 0);
        XDBGrid1->Column_Visible(u"kod"_s, withCode);
    }
    if (XDBGrid1->properties().columnIndex(u"fraza"_s) >= 0)
        XDBGrid1->Column_As_string(u"fraza"_s, sx, 200, 0, 0);
    hideBookkeeping(XDBGrid1);
    XDBGrid1->SetStyl(sx.isEmpty() ? 3 : 1, false);
    paintColumns(XDBGrid1, GroupBackground);
}

void TZR_DIC_C1::setupItemColumns()
{
    if (XDBGrid2->properties().columnIndex(u"fraza"_s) >= 0)
        XDBGrid2->Column_As_string(u"fraza"_s, sx2, 250, 0, 0);
    if (XDBGrid2->properties().columnIndex(u"kod"_s) >= 0)
        XDBGrid2->Column_Visible(u"kod"_s, false);
    hideBookkeeping(XDBGrid2);
    XDBGrid2->SetStyl(sx2.isEmpty() ? 3 : 1, false);
    paintColumns(XDBGrid2, ItemBackground);
}

void TZR_DIC_C1::loadGroups()
{
    DictFilter filter;
    // isHidden() and not !isVisible(): setup() gets here before the dialog is shown, when no child
    // is visible yet, whereas isHidden() tells only that the field was hidden on purpose.
    if (!Edit1->isHidden())
        filter.code = Edit1->text();
    filter.phrase = Edit2->text();
    {
        // The first row of the new list is made current below, once the columns are set up.
        const QSignalBlocker quiet(XDBGrid1->selectionModel());
        m_groups->load(DictStatements::groups(nr, filter));
    }
    setupGroupColumns();
    colourField(Edit1, m_groups->rowCount());
    colourField(Edit2, m_groups->rowCount());
    // The new list may start with the same group as the old one; -1 makes loadItems read anyway.
    // It also differs from 0, the value used for an empty list.
    m_shownGroup = -1;
    loadItems();
}

void TZR_DIC_C1::loadItems()
{
    // With no groups the items are still read, for owner 0, so the right grid does not keep the
    // items of a group that is no longer listed.
    const qint64 group = m_groups->isEmpty() ? 0 : m_groups->value(u"ID"_s).toLongLong();
    // Callers may ask again after the row-change signal has already done the work. A list that is
    // not open is read even for the same group, so a failed read is tried again.
    if (group == m_shownGroup && m_items->data().isOpen())
        return;
    m_shownGroup = group;
    m_items->load(DictStatements::items(nr2, group));
    setupItemColumns();
}

void TZR_DIC_C1::okClicked()
{
    // The pick is an item, so OK does nothing while the current group has none.
    if (m_items->isEmpty())
        return;
    // Copied into the form's own fields before closing, because the export reads them after run()
    // has returned.
    id = m_items->value(u"ID"_s).toLongLong();
    groupPhrase = m_groups->value(u"FRAZA"_s).toString();
    groupCode = m_groups->value(u"KOD"_s).toString();
    itemPhrase = m_items->value(u"FRAZA"_s).toString();
    closeWithTag(TagOk);
}

void TZR_DIC_C1::addGroup()
{
    const auto stored = editEntryUntilStored(this, m_connection, {sk, sx, QString()}, {},
                                             [this](const DictEntry &e) -> std::optional<DictStatement> {
                                                 return DictStatements::insertEntry(DictMode::Table, nr, e.code,
                                                                                    e.phrase, QString());
                                             });
    loadGroups();
    // loadGroups has put the cursor on the first row. It stays there if nothing was stored, or if
    // the active filter does not let the new group through.
    if (stored && *stored > 0)
        m_groups->moveToId(*stored);
    loadItems();
}

void TZR_DIC_C1::editGroup()
{
    if (m_groups->isEmpty())
        return;
    // Taken before the reload, which moves the cursor to the first row; it serves both the update
    // and the way back to the edited group.
    const qint64 group = m_groups->value(u"ID"_s).toLongLong();
    editEntryUntilStored(this, m_connection, {sk, sx, QString()},
                         {m_groups->value(u"KOD"_s).toString(), m_groups->value(u"FRAZA"_s).toString(), QString()},
                         [&](const DictEntry &e) -> std::optional<DictStatement> {
                             return DictStatements::updateEntry(DictMode::Table, group, e.code, e.phrase, QString());
                         });
    loadGroups();
    m_groups->moveToId(group);
    loadItems();
}

void TZR_DIC_C1::deleteGroup()
{
    if (m_groups->isEmpty())
        return;
    const qint64 group = m_groups->value(u"ID"_s).toLongLong();
    // The message texts are read as markup, as the "<br>" below shows, so a phrase such as "a<b"
    // has to go in as "a&lt;b" to appear as written.
    if (!ZDLLYesNo(u"Usunąć "_s + m_groups->value(u"FRAZA"_s).toString().toHtmlEscaped()))
        return;
    // Items point to their group through id_o; deleting a group that still has some would leave
    // them in the table with no group to show them under.
    if (dictAnyRow(m_connection, DictStatements::hasItems(group))) {
        ZDLLInfo(4, u"Nie można usunąć rekordu <br> Do rekordu są przypisane inne rekordy"_s);
        return;
    }
    const DictWriteResult w = runDictWrite(m_connection, DictStatements::deleteEntry(DictMode::Table, group));
    if (!w.ok)
        showWriteFailure(w.error);
    // Read again after a failed delete as well, so the grid shows what the table holds. loadGroups
    // reads the items too.
    loadGroups();
}

void TZR_DIC_C1::addItem()
{
    if (m_groups->isEmpty())
        return;
    // Fixed before the entry form opens, so the new item belongs to the group that was current
    // when the button was pressed.
    const qint64 group = m_groups->value(u"ID"_s).toLongLong();
    const auto stored = editEntryUntilStored(this, m_connection, {}, {},
                                             [&](const DictEntry &e) -> std::optional<DictStatement> {
                                                 // An empty phrase yields no statement, so an item
                                                 // without text is never inserted from here.
                                                 if (e.phrase.isEmpty())
                                                     return std::nullopt;
                                                 return DictStatements::insertItem(nr2, group, e.phrase);
                                             });
    // The group is still the same, so without this reset loadItems would return early and the new
    // item would not appear.
    m_shownGroup = -1;
    loadItems();
    if (stored && *stored > 0)
        m_items->moveToId(*stored);
}

void TZR_DIC_C1::editItem()
{
    if (m_items->isEmpty())
        return;
    const qint64 item = m_items->value(u"ID"_s).toLongLong();
    // Kept to tell a real change from an untouched field: the same phrase yields no statement and
    // the row is not written.
    const QString old = m_items->value(u"FRAZA"_s).toString();
    editEntryUntilStored(this, m_connection, {QString(), u"Fraza"_s, QString()}, {QString(), old, QString()},
                         [&](const DictEntry &e) -> std::optional<DictStatement> {
                             if (e.phrase.isEmpty() || e.phrase == old)
                                 return std::nullopt;
                             return DictStatements::updateItemPhrase(item, e.phrase);
                         });
    m_shownGroup = -1;
    loadItems();
    // The reload made the first item current; this returns to the edited one.
    m_items->moveToId(item);
}

void TZR_DIC_C1::deleteItem()
{
    if (m_items->isEmpty())
        return;
    if (!ZDLLYesNo(u"usunąć "_s + m_items->value(u"FRAZA"_s).toString().toHtmlEscaped()))
        return;
    // Uses the ID in the first column of the current row, the same row whose phrase the question
    // showed.
    const DictWriteResult w = runDictWrite(m_connection, DictStatements::deleteEntry(DictMode::Table, m_items->firstColumnId()));
    if (!w.ok)
        showWriteFailure(w.error);
    // Forces the reread for the unchanged group, after a failed delete too; the first remaining
    // item becomes current.
    m_shownGroup = -1;
    loadItems();
}

void TZR_DIC_C1::heightClicked()
{
    stretchToScreenHeight(this);
}

} // namespace qbn
