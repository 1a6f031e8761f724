/*
 * Shows the rows of personel in a grid where a person can be added, edited, deleted, given rights
 * or picked. run() calls sort(), which builds the query and opens m_data; resort() then orders the
 * loaded rows, sets up the columns and fills the memos. Adding, editing and deleting write to the
 * database and then go through sort() again, so the grid shows what was stored. The grid is
 * detached from its source whenever m_data is closed or reordered. okClicked() copies the current
 * row into the public fields, which the caller reads after the dialog has closed.
 */
#include "forms/users/tz_dll_user_form.h"

#include "forms/shell/zr_dll_tools.h"
#include "forms/users/persongrid.h"
#include "forms/users/tz_dll_user_form_edit.h"
#include "forms/users/tz_dll_user_uprawnienia.h"
#include "forms/users/tz_dll_users_list.h"
#include "framework/helpers/storedcolor.h"
#include "framework/widgets/tmultifiltr.h"
#include "framework/widgets/tvqdbgrid.h"
#include "framework/widgets/txibutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qbn {

TZ_DLL_User_Form::TZ_DLL_User_Form(const QString &connectionName, QWidget *parent)
    : TagDialog(parent)
    , m_connection(connectionName)
    , m_store(connectionName)
    , m_data(connectionName)
    , m_source(m_data)
{
    setObjectName(u"Z_DLL_User_Form"_s);
    useLibraryLook();
    resize(775, 636);
    centerWhenShown();
    usePolishOrder(m_data);

    Panel1 = addPanel(this, u"Panel1"_s, 37);
    addButton(Panel1, u"XiButton3"_s, u"Dodaj"_s, QRect(4, 4, 80, 29));
    addButton(Panel1, u"XiButton4"_s, u"Edytuj"_s, QRect(88, 4, 80, 29));
    addButton(Panel1, u"XiButton5"_s, u"Usuń"_s, QRect(172, 4, 80, 29));
    addButton(Panel1, u"XiButton6"_s, u"Uprawnienia"_s, QRect(256, 4, 100, 29));
    CheckBox1 = new QCheckBox(u"Pokaż zablokowanych użytkowników"_s, Panel1);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    CheckBox1->setGeometry(370, 8, 300, 20);

    QWidget *Panel2 = addPanel(this, u"Panel2"_s, 30);
    auto *sortLabel = new QLabel(u"Sortowanie"_s, Panel2);
    sortLabel->setGeometry(4, 6, 70, 18);
    ComboBox1 = new QComboBox(Panel2);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->addItems(personOrderNames());
    ComboBox1->setGeometry(78, 3, 180, 24);
    // Nothing here chooses a department: the indicator shows one set for the list and clears it.
    MultiFiltr1 = new TMultiFiltr(Panel2);
    MultiFiltr1->setObjectName(u"MultiFiltr1"_s);
    MultiFiltr1->setGeometry(270, 5, 300, 20);
    MultiFiltr1->setFCaption(u"Wydział"_s);

    XDBGrid1 = new TVQDBGrid(this);
    XDBGrid1->setObjectName(u"XDBGrid1"_s);
    useListHighlight(XDBGrid1);
    // Persons who no longer work (or are blocked) stand out in bold red.
    XDBGrid1->setItemDelegate(new MarkedRows(XDBGrid1->itemDelegate(), [this](int row) {
        // A closed set, a missing column or a row out of range gives the same empty QColor as a
        // person who is not blocked.
        const int col = m_data.fieldIndex(u"zablokowany"_s);
        const bool blocked =
            m_data.isOpen() && col >= 0 && row >= 0 && row < m_data.recordCount() && m_data.value(row, col).toInt() != 0;
        return blocked ? QColor(Qt::red) : QColor();
    }, XDBGrid1));

    QWidget *Panel3 = addPanel(this, u"Panel3"_s, 110);
    auto *contactLabel = new QLabel(u"Kontakty"_s, Panel3);
    contactLabel->setGeometry(4, 2, 200, 16);
    Memo1 = new QPlainTextEdit(Panel3);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setReadOnly(true);
    Memo1->setGeometry(4, 18, 300, 86);
    auto *remarksLabel = new QLabel(u"Uwagi"_s, Panel3);
    remarksLabel->setGeometry(310, 2, 200, 16);
    Memo2 = new QPlainTextEdit(Panel3);
    Memo2->setObjectName(u"Memo2"_s);
    Memo2->setReadOnly(true);
    Memo2->setGeometry(310, 18, 280, 86);
    addButton(Panel3, u"XiButton1"_s, u"OK"_s, QRect(600, 40, 80, 30));
    addButton(Panel3, u"XiButton2"_s, u"Anuluj"_s, QRect(684, 40, 80, 30));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2);
    layout->addWidget(XDBGrid1, 1);
    layout->addWidget(Panel3);

    // Buttons are found by the object names given to addButton() above, so a name must be changed
    // in both places; otherwise connect() gets a null sender and the button does nothing.
    auto button = [this](const char *name) { return findChild<TXiButton *>(QLatin1String(name)); };
    connect(button("XiButton1"), &TXiButton::clicked, this, &TZ_DLL_User_Form::okClicked);
    connect(button("XiButton2"), &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
    connect(button("XiButton3"), &TXiButton::clicked, this, &TZ_DLL_User_Form::addClicked);
    connect(button("XiButton4"), &TXiButton::clicked, this, &TZ_DLL_User_Form::editClicked);
    connect(button("XiButton5"), &TXiButton::clicked, this, &TZ_DLL_User_Form::deleteClicked);
    connect(button("XiButton6"), &TXiButton::clicked, this, &TZ_DLL_User_Form::rightsClicked);
    // The check box and the department filter change the query, so they read the list again; the
    // order box only rearranges rows already loaded.
    connect(CheckBox1, &QCheckBox::toggled, this, &TZ_DLL_User_Form::sort);
    connect(MultiFiltr1, &TMultiFiltr::OnB2Click, this, &TZ_DLL_User_Form::sort);
    // Connected after the box was filled, because adding the first entries changes its index and
    // would run resort() while the dialog is still being built.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TZ_DLL_User_Form::resort);
}

TZ_DLL_User_Form::~TZ_DLL_User_Form()
{
    // The members m_source and m_data are destroyed before the child widgets, so the grid must let
    // go of them here or it would point at dead objects.
    XDBGrid1->setSource(nullptr);
}

// Panel1 also holds CheckBox1, so hiding it takes away the choice to show blocked persons along
// with the add, edit, delete and rights buttons.
void TZ_DLL_User_Form::setButtonPanel(bool shown)
{
    Panel1->setVisible(shown);
}

void TZ_DLL_User_Form::sort()
{
    XDBGrid1->setSource(nullptr);
    m_data.close();
    QString sql = u"Select * from personel where  id>0 "_s;
    if (!CheckBox1->isChecked())
        sql += u"\nand zablokowany=0"_s;
    // Drops the gr value of an earlier run, so a query built without the department filter carries
    // no parameter it does not name.
    m_data.clearParams();
    if (MultiFiltr1->filtr_on()) {
        sql += u"\nand  upper(wydzial)=:gr"_s;
        // Compared upper-cased on both sides: a department written in mixed case still matches.
        m_data.setParam(u"gr"_s, MultiFiltr1->filtr_txt().toUpper());
    }
    m_data.setSelectSql(sql);
    // After a failed open resort() still runs: it attaches the grid again but skips the sorting
    // and the column setup, which need an open set.
    if (!m_data.open())
        ZDLLInfo(3, m_data.lastError());
    resort();
}

void TZ_DLL_User_Form::resort()
{
    XDBGrid1->setSource(nullptr);
    if (m_data.isOpen())
        sortPersons(m_data, ComboBox1->currentIndex());
    // Attached only after sorting, so the grid never looks at rows while they change places. The
    // column setup has to follow, as it works on the columns of the attached source.
    XDBGrid1->setSource(&m_source);
    if (m_data.isOpen()) {
        // The stored password column is never shown.
        for (const QString &hidden : {u"pass"_s, u"zablokowany"_s, u"kontakty"_s, u"opis"_s})
            XDBGrid1->Column_Visible(hidden, false);
        XDBGrid1->Column_As_string(u"id"_s, u"ID"_s, 40, 0, 0);
        XDBGrid1->Column_As_string(u"nazwisko"_s, u"Nazwisko"_s, 188, 0, 0);
        XDBGrid1->Column_As_string(u"imie"_s, u"Imie"_s, 153, 0, 0);
        XDBGrid1->Column_As_string(u"funkcja"_s, u"Funkcja"_s, 175, 0, 0);
        XDBGrid1->Column_As_string(u"wydzial"_s, u"Dział / Wydział"_s, 170, 0, 0);
        XDBGrid1->SetStyl(1, false);
        // Titles bold, maroon but for the id's.
        for (TXColumn &column : XDBGrid1->properties().Columns) {
            column.Title.FontBold = true;
            if (column.FieldName.compare(u"id"_s, Qt::CaseInsensitive) != 0)
                column.Title.FontColor = StoredColor::clMaroon;
        }
        XDBGrid1->applyProperties();
        // Makes the first person current, so the buttons have a row to work on at once; an empty
        // list has no row 0 to choose.
        if (m_data.recordCount() > 0)
            XDBGrid1->setCurrentIndex(XDBGrid1->model()->index(0, 1));
    }
    // Repeated on each call because attaching a source can bring a new selection model; the unique
    // connection keeps a model that stayed the same from calling showCurrent() twice.
    connect(XDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, &TZ_DLL_User_Form::showCurrent,
            Qt::UniqueConnection);
    // Called directly as well, since the first row may have become current before the signal was
    // connected, and an empty list sends none.
    showCurrent();
}

int TZ_DLL_User_Form::currentRow() const
{
    return currentPersonRow(m_data, XDBGrid1);
}

QVariant TZ_DLL_User_Form::current(const QString &field) const
{
    return currentPersonValue(m_data, XDBGrid1, field);
}

void TZ_DLL_User_Form::showCurrent()
{
    Memo1->setPlainText(current(u"kontakty"_s).toString());
    Memo2->setPlainText(current(u"opis"_s).toString());
}

bool TZ_DLL_User_Form::locate(int id)
{
    return locatePerson(m_data, XDBGrid1, id);
}

int TZ_DLL_User_Form::run()
{
    sort();
    return showModalTag();
}

void TZ_DLL_User_Form::addClicked()
{
    TZ_DLL_User_Form_edit editor(u"Dodaj  użytkownika"_s, parentWidget());
    editor.setConnection(m_connection);
    FormAtCursor(editor);
    std::optional<int> id;
    // A failed insert says why and offers the typed data again.
    while (editor.showModalTag() == TagOk) {
        QString error;
        id = m_store.insertPerson(editor.values(), editor.pass, &error);
        if (id)
            break;
        ZDLLInfo(3, error);
    }
    XDBGrid1->setFocus();
    if (!id)
        return;
    const PersonFields f = editor.values();
    sort();
    // The new row may be outside the list, for instance a blocked person while CheckBox1 is clear.
    // The rights dialog works from the id, so it opens whether or not the row was found.
    locate(*id);
    // Only the caption gets these names, each cut to its first 50 characters.
    openRights(*id, f.nazwisko.left(50), f.imie.left(50));
}

void TZ_DLL_User_Form::editClicked()
{
    if (currentRow() < 0)
        return;
    // Read before the editor opens, because sort() moves the current row and locate() needs the id
    // to return to the same person.
    const int id = current(u"id"_s).toInt();
    TZ_DLL_User_Form_edit editor(u"Edytuj użytkownika"_s, parentWidget());
    editor.setConnection(m_connection);
    // The editor hands idd to the password check, which names this row in the event log when it
    // refuses a password.
    editor.idd = id;
    PersonFields f;
    f.nazwisko = current(u"nazwisko"_s).toString();
    f.imie = current(u"imie"_s).toString();
    f.funkcja = current(u"funkcja"_s).toString();
    f.wydzial = current(u"wydzial"_s).toString();
    f.blocked = current(u"zablokowany"_s).toInt() != 0;
    f.kontakty = current(u"kontakty"_s).toString();
    f.opis = current(u"opis"_s).toString();
    // The stored password goes along so that the editor knows one is set; setValues() marks it as
    // not newly typed.
    editor.setValues(f, current(u"pass"_s).toString());
    FormAtCursor(editor);
    bool saved = false;
    // Cancelling ends the loop with saved still false, also after a failed update, and the list is
    // then not read again.
    while (editor.showModalTag() == TagOk) {
        QString error;
        saved = m_store.updatePerson(id, editor.values(), editor.pass, &error);
        if (saved)
            break;
        ZDLLInfo(3, error);
    }
    if (saved) {
        sort();
        locate(id);
    }
    XDBGrid1->setFocus();
}

void TZ_DLL_User_Form::deleteClicked()
{
    const int row = currentRow();
    // Field 2 is taken by its position in the "Select *" result, so the name in the question
    // depends on the column order of the table.
    if (row < 0 || !ZDLLYesNo(u"usunąć "_s + m_data.value(row, 2).toString()))
        return;
    QString error;
    if (!DataSet::execSql(m_connection, u"delete from personel where id = :id"_s, {{u"id"_s, current(u"id"_s)}},
                          &error))
        ZDLLInfo(3, error);
    // Read again even when the delete was refused. There is no locate() here, so the first row
    // becomes current.
    sort();
    XDBGrid1->setFocus();
}

void TZ_DLL_User_Form::rightsClicked()
{
    if (currentRow() < 0)
        return;
    openRights(current(u"id"_s).toInt(), current(u"nazwisko"_s).toString(), current(u"imie"_s).toString());
}

void TZ_DLL_User_Form::openRights(int id, const QString &surname, const QString &firstName)
{
    TZ_DLL_User_Uprawnienia rights(m_connection, id, u"Uprawnienia dla : "_s + surname + u" "_s + firstName,
                                   parentWidget());
    rights.showModalTag();
}

void TZ_DLL_User_Form::okClicked()
{
    // Cleared first, so OK on a list without a current row still closes with TagOk but leaves
    // out_id 0 and empty texts; the caller tells by out_id whether a person was picked.
    out_id = 0;
    nazwisko = imie = opis = QString();
    if (currentRow() >= 0) {
        out_id = current(u"id"_s).toInt();
        nazwisko = current(u"nazwisko"_s).toString();
        imie = current(u"imie"_s).toString();
        // This text is composed from the names, function and department; it is not the opis column
        // shown in Memo2.
        opis = personDescription(nazwisko, imie, current(u"funkcja"_s).toString(), current(u"wydzial"_s).toString());
    }
    closeWithTag(TagOk);
}

} // namespace qbn
