/*
 * Opens the dialogs of the forms library and turns their answer into the Return_ fields, which
 * hold the outcome until a later pick overwrites them. A flat pick fills a parameter record from a
 * descriptor in S, calls the library through m_library and hands the result to takeFlat, which
 * either stores it or falls back to cancelled. The ToMulti methods then copy those fields into a
 * widget. The two-level pick and the memo snippets handle their results themselves. Descriptors
 * have to be set before a pick or a menu build, since both read S at that moment.
 */
#include "framework/views/tzr_dictionary.h"

#include "framework/core/txzerdanplus.h"
#include "framework/core/formslibrarybinding.h"
#include "framework/sql/dataset.h"
#include "framework/widgets/tmultiedit.h"
#include "framework/widgets/tmultifiltr.h"

#include <QCursor>
#include <QLineEdit>
#include <QMenu>

using namespace Qt::StringLiterals;

TZR_DICTIONARY::TZR_DICTIONARY(std::function<QString()> connection)
    : m_connection(std::move(connection)), m_menu(std::make_unique<QMenu>())
{
    m_menu->setObjectName(u"DpopMenu"_s);
}

TZR_DICTIONARY::~TZR_DICTIONARY() = default;

TZR_DICTIONARY &TZR_DICTIONARY::instance()
{
    static TZR_DICTIONARY *const dic =
        new TZR_DICTIONARY([] { return TXZerdanPlus::instance().CFG.DB.BaseDataBase; });
    return *dic;
}

void TZR_DICTIONARY::SetDict(int nr, const QString &aName, const QString &aFraza, const QString &aUwagi,
                             const QString &aKod)
{
    if (!validNr(nr))
        return;
    TRZ_DICT_SET_D &d = S.D[nr];
    d.name = aName;
    // An empty aFraza falls back to the name: SetDict(3, "Units", "", ...) gives slot 3 the c_name
    // "Units". The slot's old_c_name is not touched here, so the older dialog's caption has to be
    // set directly in S.
    d.c_name = aFraza.isEmpty() ? aName : aFraza;
    d.c_u_name = aUwagi;
    d.c_k_name = aKod;
}

// With clearCode false the code of the previous pick survives the cancel; the standard picks use
// that, and GetFraza then clears the code itself.
void TZR_DICTIONARY::cancelled(bool clearCode)
{
    Return_id = 0;
    Return_Field.clear();
    // A cancelled pick must not leave the last choice for a filter panel to show.
    Return_Field_HTML.clear();
    if (clearCode)
        Return_kod.clear();
}

bool TZR_DICTIONARY::takeFlat(const TDLL_IDR &r, bool clearCode)
{
    // An id of zero or below means nothing was chosen. The texts of r are not read in that case.
    if (r.id <= 0) {
        cancelled(clearCode);
        return false;
    }
    Return_id = static_cast<qint32>(r.id);
    Return_Field = TDLL_ResultText(r.txt1);
    Return_kod = TDLL_ResultText(r.txt2);
    // Both parts are escaped before they are joined, so an ampersand or angle bracket in a phrase
    // shows as typed and only the bold tags act as markup.
    Return_Field_HTML = u"<b>"_s + Return_kod.toHtmlEscaped() + u"</b> "_s + Return_Field.toHtmlEscaped();
    return true;
}

// Shared by GetFraza and the four ToMulti methods. It reports success as a bool, so those callers
// can leave their widget alone when it is false.
bool TZR_DICTIONARY::pickStandard(int nr)
{
    if (!validNr(nr)) {
        cancelled(false);
        return false;
    }
    const TRZ_DICT_SET_D &d = S.D[nr];
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(d.name);
    p.s2 = texts(d.c_k_name);
    p.s3 = texts(d.c_name);
    p.s4 = texts(d.c_u_name);
    p.s5 = p.s6 = p.s7 = p.s8 = texts(QString());
    p.i1 = nr;
    p.i2 = 0;
    p.b1 = S.master_edit;
    TDLL_IDR r;
    m_library.dicF1(&r, texts.database(m_connection()), p);
    return takeFlat(r, false);
}

QString TZR_DICTIONARY::GetFraza(int nr)
{
    if (!pickStandard(nr))
        Return_kod.clear();
    return Return_Field;
}

qint32 TZR_DICTIONARY::ToMultiEdit(int nr, fw::TMultiEdit &e)
{
    if (!pickStandard(nr))
        return 0;
    e.Fedit()->setText(Return_Field);
    e.setTag(Return_id);
    return Return_id;
}

qint32 TZR_DICTIONARY::K_ToMultiEdit(int nr, fw::TMultiEdit &me)
{
    if (!pickStandard(nr))
        return 0;
    me.Fedit()->setText(u"["_s + Return_kod + u"]  "_s + Return_Field);
    me.setTag(Return_id);
    return Return_id;
}

qint32 TZR_DICTIONARY::ToMultiFiltr(int nr, fw::TMultiFiltr &mf)
{
    if (!pickStandard(nr))
        return 0;
    // The panel takes markup, so the plain phrase is escaped here. K_ToMultiFiltr passes
    // Return_Field_HTML, which takeFlat has already escaped; escaping it again would show the
    // entities as text.
    mf.set_filtr(Return_Field.toHtmlEscaped(), Return_id);
    return Return_id;
}

qint32 TZR_DICTIONARY::K_ToMultiFiltr(int nr, fw::TMultiFiltr &mf)
{
    if (!pickStandard(nr))
        return 0;
    mf.set_filtr(Return_Field_HTML, Return_id);
    return Return_id;
}

qint32 TZR_DICTIONARY::GetSql(const QString &aSQL, const QString &WName, const QString &fkFname,
                              const QString &ffFname, const QString &kname, const QString &fName,
                              const QString &uname)
{
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(WName);
    p.s2 = texts(kname);
    p.s3 = texts(fName);
    p.s4 = texts(uname);
    // Here s5 to s7 carry the query and its two field names, and i2 is 1; pickStandard leaves
    // those texts empty and sends 0.
    p.s5 = texts(aSQL);
    p.s6 = texts(fkFname);
    p.s7 = texts(ffFname);
    p.s8 = texts(QString());
    p.i1 = 1;
    p.i2 = 1;
    p.b1 = false;
    TDLL_IDR r;
    m_library.dicF1(&r, texts.database(m_connection()), p);
    // The bool can be ignored: after a cancel takeFlat has set Return_id to 0, which is what gets
    // returned.
    takeFlat(r, true);
    return Return_id;
}

QString TZR_DICTIONARY::CD_GetFraza(int nr1, int nr2, qint32 master_id)
{
    // Has its own reset because this pick also fills Return_Field2, which cancelled does not
    // clear.
    const auto cancel = [this] {
        Return_id = 0;
        Return_Field.clear();
        Return_Field2.clear();
        Return_kod.clear();
        return QString();
    };
    if (!validNr(nr1) || !validNr(nr2))
        return cancel();
    const TRZ_DICT_SET_D &d = S.D[nr1];
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(d.name);
    p.s2 = texts(d.c_k_name);
    p.s3 = texts(d.c_name);
    // The item dictionary nr2 contributes its c_name alone; the name and the other captions come
    // from the group dictionary nr1.
    p.s4 = texts(S.D[nr2].c_name);
    p.s5 = p.s6 = p.s7 = p.s8 = texts(QString());
    p.i1 = nr1;
    p.i2 = nr2;
    p.i3 = master_id;
    p.b1 = S.master_edit;
    TDLL_IDR r;
    m_library.dicC1(&r, texts.database(m_connection()), p);
    if (r.id <= 0)
        return cancel();
    Return_id = static_cast<qint32>(r.id);
    Return_Field = TDLL_ResultText(r.txt1);
    Return_kod = TDLL_ResultText(r.txt2);
    Return_Field2 = TDLL_ResultText(r.txt3);
    return Return_Field2;
}

QString TZR_DICTIONARY::old_GetFraza(int nr)
{
    return old_GetFrazaEDB(m_connection(), nr);
}

QString TZR_DICTIONARY::old_GetFrazaEDB(const QString &connectionName, int nr)
{
    if (!validNr(nr)) {
        cancelled(true);
        return QString();
    }
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(S.D[nr].old_c_name);
    p.s2 = p.s3 = p.s4 = p.s5 = p.s6 = p.s7 = p.s8 = texts(QString());
    p.i1 = nr;
    p.i2 = 0;
    p.b1 = S.master_edit;
    p.b2 = S.old_no_edit_button;
    TDLL_IDR r;
    m_library.dicF1Old(&r, texts.database(connectionName), p);
    takeFlat(r, true);
    return Return_Field;
}

QString TZR_DICTIONARY::GetMemoSlStr(int nr, const QString &wname, bool ed, bool sel, bool stx)
{
    TDLL_CallTexts texts;
    // Asked once and kept, so the dialog and the query below use the same connection even if the
    // main one changes while the dialog is open.
    const QString connection = m_connection();
    const std::int32_t id = m_library.slMemo(texts.database(connection), texts(wname), nr, ed, sel ? 1 : 0,
                                             stx ? 1 : 0);
    if (id <= 0) {
        Return_id = 0;
        return QString();
    }
    Return_id = id;
    DataSet ds(connection);
    ds.setSelectSql(u"select sx from sspec where id=:id"_s);
    ds.setParam(u"id"_s, id);
    // Return_id is already set at this point, so an unreadable or absent row gives an empty text
    // with a positive id, whereas a cancel gives an empty text with id 0.
    if (!ds.open() || ds.isEmpty()) {
        qWarning("GetMemoSlStr: %s", qUtf8Printable(ds.lastError()));
        return QString();
    }
    return ds.value(0, 0).toString();
}

void TZR_DICTIONARY::BuildDictMenu()
{
    // Clearing deletes the old actions, which the menu owns, and their connections go with them,
    // so rebuilding does not make an item fire twice.
    m_menu->clear();
    for (int nr = FirstDict; nr <= LastDict; ++nr) {
        const QString &name = S.D[nr].name;
        if (name.isEmpty())
            continue;
        // "&" would make the next letter a hot key; the menu's items have none.
        QAction *item = m_menu->addAction(QString(name).replace(u'&', u"&&"_s));
        item->setData(nr);
        // The number is captured by value because the loop variable is gone when the item is
        // clicked. The returned phrase is dropped here; the caller finds the outcome in the
        // Return_ fields.
        QObject::connect(item, &QAction::triggered, m_menu.get(), [this, nr] { GetFraza(nr); });
    }
}

void TZR_DICTIONARY::Dict_Menu()
{
    // Rebuilt at each opening, so dictionaries defined or renamed since the last one are shown.
    BuildDictMenu();
    // popup returns at once, so the pick happens later from the event loop and the Return_ fields
    // are not yet updated when Dict_Menu returns.
    m_menu->popup(QCursor::pos());
}
