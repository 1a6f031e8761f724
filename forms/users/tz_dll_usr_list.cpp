/*
 * Maintains the user list: filtering by department and working state, sorting, adding, editing,
 * cloning and deleting. Changes of filter or order go through load(), which runs the query and
 * passes on to resort(); that sorts the rows, attaches the grid and ends in showCurrent() for the
 * contacts, notes and photo below. The editor and the delete action write through their own calls,
 * after which the list is read again. The grid's current row decides which user an action applies
 * to.
 */
#include "forms/users/tz_dll_usr_list.h"

#include "forms/shell/zr_dll_tools.h"
#include "forms/users/persongrid.h"
#include "forms/users/tz_dll_usr_list_edit.h"
#include "forms/users/userphoto.h"
#include "framework/widgets/tmultifiltr.h"
#include "framework/widgets/tvqdbgrid.h"
#include "framework/widgets/txibutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qbn {

TZ_DLL_USR_List::TZ_DLL_USR_List(const QString &connectionName, const UserListSetup &setup, QWidget *parent)
    : TagDialog(parent)
    , m_connection(connectionName)
    , m_setup(setup)
    , m_store(connectionName)
    , m_data(connectionName)
    , m_source(m_data)
{
    setObjectName(u"Z_DLL_USR_List"_s);
    useLibraryLook();
    setWindowTitle(setup.caption);
    setClientSize(856, 671);
    centerWhenShown();
    usePolishOrder(m_data);

    QWidget *Panel1 = addPanel(this, u"Panel1"_s, 37);
    TXiButton *add = addButton(Panel1, u"XiButton1"_s, u"Dodaj"_s, QRect(4, 4, 80, 29));
    TXiButton *edit = addButton(Panel1, u"XiButton2"_s, u"Edytuj"_s, QRect(88, 4, 80, 29));
    TXiButton *clone = addButton(Panel1, u"XiButton3"_s, u"Klonuj"_s, QRect(172, 4, 80, 29));
    TXiButton *remove = addButton(Panel1, u"XiButton4"_s, u"Usuń"_s, QRect(256, 4, 80, 29));
    CheckBox1 = new QCheckBox(u"Tylko pracujący"_s, Panel1);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    // Ticked here, before the signals are connected further down, so building the form starts no
    // query. The same holds for filling the sort box, whose index changes when it gets its first
    // entry.
    CheckBox1->setChecked(true);
    CheckBox1->setGeometry(350, 8, 200, 20);

    QWidget *Panel2 = addPanel(this, u"Panel2"_s, 32);
    auto *sortLabel = new QLabel(u"Sortowanie"_s, Panel2);
    sortLabel->setGeometry(4, 7, 70, 18);
    ComboBox1 = new QComboBox(Panel2);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    // The index of the chosen entry goes straight to sortPersons(), so the names must stay in the
    // order that function expects.
    ComboBox1->addItems(personOrderNames());
    ComboBox1->setGeometry(78, 4, 180, 24);
    MultiFiltr1 = new TMultiFiltr(Panel2);
    MultiFiltr1->setObjectName(u"MultiFiltr1"_s);
    MultiFiltr1->setFCaption(u"Wydział"_s);
    MultiFiltr1->setGeometry(270, 2, 560, 28);

    XDBGrid1 = new TVQDBGrid(this);
    XDBGrid1->setObjectName(u"XDBGrid1"_s);
    useListHighlight(XDBGrid1);
    // Users temporarily blocked stand out in bold blue, those no longer working in bold red.
    XDBGrid1->setItemDelegate(new MarkedRows(XDBGrid1->itemDelegate(), [this](int row) {
        // The delegate can ask about a row while the data is closed or shorter than expected. Such
        // a row counts as status 0.
        const int col = m_data.fieldIndex(u"status"_s);
        const int status =
            m_data.isOpen() && col >= 0 && row >= 0 && row < m_data.recordCount() ? m_data.value(row, col).toInt() : 0;
        // Any status other than 1 or 2 yields an invalid colour, which stands for no marking.
        return status == 1 ? QColor(Qt::blue) : status == 2 ? QColor(Qt::red) : QColor();
    }, XDBGrid1));

    QWidget *Panel3 = addPanel(this, u"Panel3"_s, 195);
    auto *k1Caption = new QLabel(u"Kontakt 1"_s, Panel3);
    k1Caption->setGeometry(4, 4, 200, 16);
    LabelK1 = new QLabel(Panel3);
    LabelK1->setObjectName(u"LabelK1"_s);
    LabelK1->setGeometry(4, 20, 300, 20);
    auto *k2Caption = new QLabel(u"Kontakt 2"_s, Panel3);
    k2Caption->setGeometry(4, 46, 200, 16);
    LabelK2 = new QLabel(Panel3);
    LabelK2->setObjectName(u"LabelK2"_s);
    LabelK2->setGeometry(4, 62, 300, 20);
    QWidget *photoPanel = addPanel(Panel3, u"Panel4"_s, 185, StoredColor::TColor(0x000080));
    photoPanel->setGeometry(320, 4, 157, 185);
    Image1 = new QLabel(photoPanel);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(0, 0, 157, 185);
    Image1->setAlignment(Qt::AlignCenter);
    Memo1 = new QPlainTextEdit(Panel3);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setReadOnly(true);
    Memo1->setGeometry(484, 4, 366, 185);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2);
    layout->addWidget(XDBGrid1, 1);
    layout->addWidget(Panel3);

    connect(add, &TXiButton::clicked, this, [this] { openEditor(UserStore::Add); });
    connect(edit, &TXiButton::clicked, this, [this] { openEditor(UserStore::Edit); });
    connect(clone, &TXiButton::clicked, this, [this] { openEditor(UserStore::Clone); });
    connect(XDBGrid1, &QAbstractItemView::doubleClicked, this, [this] { openEditor(UserStore::Edit); });
    connect(remove, &TXiButton::clicked, this, &TZ_DLL_USR_List::deleteClicked);
    connect(CheckBox1, &QCheckBox::toggled, this, &TZ_DLL_USR_List::load);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TZ_DLL_USR_List::load);
    connect(MultiFiltr1, &TMultiFiltr::OnB1Click, this, &TZ_DLL_USR_List::chooseDepartment);
    // The second filter button drops the department and reads the list without that condition.
    connect(MultiFiltr1, &TMultiFiltr::OnB2Click, this, [this] {
        m_department.clear();
        load();
    });
}

// The grid is a child widget and outlives the data members, so it must release their source first.
TZ_DLL_USR_List::~TZ_DLL_USR_List()
{
    XDBGrid1->setSource(nullptr);
}

// Takes the grid off the source first, because the data set is closed and reopened underneath it.
void TZ_DLL_USR_List::load()
{
    XDBGrid1->setSource(nullptr);
    m_data.close();
    const bool filtered = !m_department.isEmpty();
    // The same flag selects the statement and decides whether a value is bound, so the parameter
    // "gr" is set only for the filtered form of the statement.
    m_data.setSelectSql(UserStore::listSql(CheckBox1->isChecked(), filtered));
    // Removes the department left over from an earlier filtered load.
    m_data.clearParams();
    if (filtered)
        m_data.setParam(u"gr"_s, m_department);
    // A failed query is reported and the work goes on: resort() then attaches the grid without
    // setting columns, and showCurrent() refreshes the details.
    if (!m_data.open())
        ZDLLInfo(3, m_data.lastError());
    resort();
}

// Expects the grid to be detached, as load() leaves it, so the rows are reordered before the grid
// sees them.
void TZ_DLL_USR_List::resort()
{
    if (m_data.isOpen())
        sortPersons(m_data, ComboBox1->currentIndex());
    XDBGrid1->setSource(&m_source);
    if (m_data.isOpen()) {
        hideAllButUserColumns(m_data, XDBGrid1);
        XDBGrid1->Column_As_string(u"id"_s, u"id"_s, 40, 0, 0);
        XDBGrid1->Column_As_string(u"nazwisko"_s, u"Nazwisko"_s, 170, 0, 0);
        XDBGrid1->Column_As_string(u"imie"_s, u"Imie"_s, 140, 0, 0);
        XDBGrid1->Column_As_string(u"funkcja"_s, u"Funkcja"_s, 160, 0, 0);
        XDBGrid1->Column_As_string(u"wydzial"_s, u"Wydział"_s, 160, 0, 0);
        XDBGrid1->Column_As_string(u"profiln"_s, u"Profil"_s, 140, 0, 0);
        XDBGrid1->SetStyl(1, false);
        XDBGrid1->applyProperties();
        if (m_data.recordCount() > 0)
            XDBGrid1->setCurrentIndex(XDBGrid1->model()->index(0, 1));
    }
    // Every load passes here; the unique connection keeps showCurrent() from being called several
    // times for one change of row.
    connect(XDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, &TZ_DLL_USR_List::showCurrent,
            Qt::UniqueConnection);
    // Needed as a direct call, since the row set during the first load changes before the
    // connection exists, and an empty list may not change the current row at all.
    showCurrent();
}

int TZ_DLL_USR_List::currentRow() const
{
    return currentPersonRow(m_data, XDBGrid1);
}

QVariant TZ_DLL_USR_List::current(const QString &field) const
{
    return currentPersonValue(m_data, XDBGrid1, field);
}

void TZ_DLL_USR_List::showCurrent()
{
    LabelK1->setText(current(u"k1"_s).toString());
    LabelK2->setText(current(u"k2"_s).toString());
    Memo1->setPlainText(current(u"opis"_s).toString());
    // Without a current row no photo is requested, and the null picture clears the one shown
    // before.
    const QImage picture = currentRow() < 0 ? QImage() : UserPhoto::image(m_store.photo(current(u"id"_s).toInt()));
    if (picture.isNull())
        Image1->clear();
    else
        Image1->setPixmap(QPixmap::fromImage(picture));
}

bool TZ_DLL_USR_List::locate(int id)
{
    return locatePerson(m_data, XDBGrid1, id);
}

int TZ_DLL_USR_List::run()
{
    load();
    return showModalTag();
}

// Adding works on an empty list, while editing and cloning need a current row and do nothing
// without one. Add passes id 0 to the editor; Clone passes the id of the user being copied.
void TZ_DLL_USR_List::openEditor(int mode)
{
    if (mode != UserStore::Add && currentRow() < 0)
        return;
    int idOut = 0;
    {
        // The inner block destroys the editor before the list is read again, so its result id is
        // copied out first.
        TZ_DLL_USR_List_Edit editor(m_connection, m_setup, parentWidget());
        editor.build(mode, mode == UserStore::Add ? 0 : current(u"id"_s).toInt());
        editor.showModalTag();
        idOut = editor.id_out;
    }
    // An id of 0 leaves the list as it was, with no new query. Otherwise the order matters: load()
    // makes the first row current, and locate() then moves to the user just edited or added.
    if (idOut != 0) {
        load();
        locate(idOut);
    }
}

void TZ_DLL_USR_List::deleteClicked()
{
    // The row is tested first, so the question is not asked when there is nobody to delete.
    if (currentRow() < 0 || !ZDLLYesNo(u"usunąć "_s + current(u"nazwisko"_s).toString()))
        return;
    QString error;
    if (!m_store.remove(current(u"id"_s).toInt(), &error))
        ZDLLInfo(3, error);
    // The list is read again after a refused deletion too, so it shows what the database now
    // holds.
    load();
    XDBGrid1->setFocus();
}

void TZ_DLL_USR_List::chooseDepartment()
{
    const UserListSetup::Department picked = m_setup.pickDepartment(m_connection);
    const QString chosen = picked.phrase;
    // An empty phrase counts as no choice and keeps the current filter.
    if (chosen.isEmpty())
        return;
    m_department = chosen;
    // The plain name is kept for the query parameter, and only the filter control gets the escaped
    // text. A name such as "R&D" would match no rows if its escaped form were bound instead.
    MultiFiltr1->set_filtr(chosen.toHtmlEscaped(), static_cast<int>(picked.id));
    load();
}

} // namespace qbn
