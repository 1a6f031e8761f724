/*
 * Logs a person in, keeps that person in CU, and answers questions about rights and other persons.
 * logowanie obtains a password and logowanie_s decides on it, with loginDatabase searching the
 * tables; m_lastLoginDbError tells logowanie that a database message was already shown. readRights
 * is the one reader of the stored rights, for CU, RetC and UArray alike. RetC is shared scratch
 * space that the lookups and person lists overwrite, so its content must be used before the next
 * such call.
 */
#include "framework/users/tzr_users.h"

#include "framework/core/loginsecrets.h"
#include "framework/core/txzerdanplus.h"
#include "framework/core/tzr_dialog.h"
#include "framework/core/tzrconfig.h"
#include "framework/core/formslibrarybinding.h"
#include "framework/helpers/autologinpassword.h"
#include "framework/helpers/rightsstring.h"
#include "framework/helpers/storedpassword.h"
#include "framework/helpers/tinifile.h"
#include "framework/users/autologin.h"
#include "framework/users/loginrows.h"
#include "framework/users/personrow.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>

using namespace Qt::StringLiterals;

namespace {
const QString NoRight = u"Nie masz uprawnień !!! "_s;
const QString WrongPassword = u"Hasło nieprawidłowe ! "_s;

// The dialog text carries markup (the <br>), so the database's own text is escaped to be shown
// literally.
QString databaseErrorText(const QString &error)
{
    return u"Nie udało się sprawdzić hasła w bazie danych:<br>"_s + error.toHtmlEscaped();
}
} // namespace

TZR_Users::TZR_Users(TZRConfig &cfg, std::function<TZR_Dialog &()> dialog)
    : m_cfg(cfg)
    , m_dialog(std::move(dialog))
{
}

TZR_Users &TZR_Users::instance()
{
    // Created on the first call and never deleted, so it can still be used while other static
    // objects are destroyed at exit. The dialog is passed as a function and fetched only when one
    // is needed.
    static TZR_Users *const users =
        new TZR_Users(TXZerdanPlus::instance().CFG, []() -> TZR_Dialog & { return TXZerdanPlus::instance().D(); });
    return *users;
}

QString TZR_Users::connection() const
{
    return m_cfg.DB.BaseDataBase;
}

QString TZR_Users::markerPath() const
{
    // Joined without a separator: the folder must end with one.
    return m_cfg.A.path_user_folder + m_cfg.A.FileNameNoExt + u".psg"_s;
}

QString TZR_Users::askPassword()
{
    return Uset.lcd ? D().LCDKey(u"Podaj Hasło"_s, true) : D().GetPassword(QString(), QString());
}

bool TZR_Users::logowanie()
{
    if (Uset.autologowanie) {
        autologfile.use = AutoLogin::markerAllows(markerPath());
        TIniFile settings(m_cfg.A.SetIniFile);
        // The stored password is read only when the marker allows it; otherwise the empty text
        // leads straight to the question below.
        const QString stored = autologfile.use ? AutoLoginPassword().readForLogin(settings) : QString();
        if (!StoredPassword::typedText(stored).isEmpty()) {
            if (logowanie_s(stored))
                return true;
            // loginDatabase has already shown the error, and a typed password would have to be
            // checked in the same database.
            if (m_lastLoginDbError)
                return false;
            D().OK_Stop(WrongPassword);
        }
        // No usable marker or a wrong stored password: the person is asked, as without the
        // auto-login; otherwise nobody could log in at all.
    }
    const QString typed = askPassword();
    // A cancelled or empty answer ends without a message and leaves CU as it was.
    if (StoredPassword::typedText(typed).isEmpty())
        return false;
    if (logowanie_s(typed))
        return true;
    if (!m_lastLoginDbError)
        D().OK_Stop(WrongPassword);
    return false;
}

bool TZR_Users::logowanie_s(const QString &password)
{
    // Reset first, so the flag speaks of this attempt and not of an earlier one.
    m_lastLoginDbError = false;
    const QString typed = StoredPassword::typedText(password);
    if (typed.isEmpty())
        return false;
    // Checked before the database is touched, so it also works without a connection. close_em_pass
    // turns it off.
    if (!Uset.close_em_pass && LoginSecrets::matches(typed, m_cfg.S.a_pass)) {
        const QString name = u"Hasło AWARYJNE"_s;
        CU.zalogowany = true;
        CU.user = name;
        CU.user2 = name;
        CU.usser_full = name;
        CU.uprawnienia.fill(true);
        // Rights are numbered from 1; slot 0 stays false, as in readRights.
        CU.uprawnienia[0] = false;
        CU.uprawnienia_cb.fill(0);
        return true;
    }
    switch (loginDatabase(typed)) {
    case DbLogin::Found:
        return true;
    case DbLogin::Error:
        m_lastLoginDbError = true;
        break;
    case DbLogin::NotFound:
        break;
    }
    // A failed attempt, whether by a wrong password or a database error, also logs out whoever was
    // logged in before.
    wyloguj();
    return false;
}

// Tries the persons' own passwords first and the badges second, so a text matching both logs in
// the person from personel. CU is written only at the very end; on Error or NotFound it is
// untouched here.
TZR_Users::DbLogin TZR_Users::loginDatabase(const QString &password)
{
    static const LoginRows persons(u"personel"_s, u"select id, pass from personel where zablokowany = 0 order by id"_s,
                                   {u"pass"_s});
    static const LoginRows badges(u"uprawnienia"_s, u"select id, pass2 from uprawnienia order by id"_s, {u"pass2"_s});
    const auto failed = [this](const QString &error) {
        D().OK_Stop(databaseErrorText(error));
        return DbLogin::Error;
    };

    LoginRows::Found found;
    QString error;
    if (!persons.find(connection(), password, &found, &error))
        return failed(error);
    // Holds a person's id only when the first search matched; a badge match gives the id of an
    // uprawnienia row, which is turned into the person's id below.
    qint32 personId = found.id;
    if (!found.found()) {
        if (!badges.find(connection(), password, &found, &error))
            return failed(error);
        if (!found.found())
            return DbLogin::NotFound;
        QSqlQuery q(QSqlDatabase::database(connection(), false));
        if (!execById(q, u"select idusera from uprawnienia where id = :id"_s, found.id, &error))
            return failed(error);
        // The row may have disappeared between the search and this read.
        if (!q.next())
            return DbLogin::NotFound;
        personId = q.value(0).toInt();
    }
    // A badge of a blocked person logs nobody in.
    QSqlQuery q(QSqlDatabase::database(connection(), false));
    if (!execById(q, u"select id,nazwisko,imie,funkcja,wydzial from personel where id=:id and zablokowany = 0"_s,
                  personId, &error))
        return failed(error);
    if (!q.next())
        return DbLogin::NotFound;
    const PersonNames names = personNames(q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                          q.value(4).toString());
    q.finish();

    // Rights are read into locals, so a failure here cannot leave CU half filled with the new
    // person.
    std::array<bool, 31> rights{};
    std::array<quint8, 5> options{};
    if (!readRights(personId, rights, &options, &error))
        return failed(error);
    CU.zalogowany = true;
    CU.id = personId;
    CU.user = names.user;
    CU.user2 = names.user2;
    CU.usser_full = names.fullName;
    CU.uprawnienia = rights;
    CU.uprawnienia_cb = options;
    return DbLogin::Found;
}

// On failure it returns before writing to rights or options, so callers that reuse an array must
// clear it themselves. A null options asks for the rights alone.
bool TZR_Users::readRights(qint32 id, std::array<bool, 31> &rights, std::array<quint8, 5> *options, QString *error)
{
    QSqlQuery q(QSqlDatabase::database(connection(), false));
    if (!execById(q, u"select Dkey from UPRAWNIENIA where idusera=:id"_s, id, error))
        return false;
    const PersonRights decoded = PersonRights::decode(q.next() ? q.value(0).toString() : QString());
    rights[0] = false;
    for (int k = 1; k <= RightCount; ++k)
        rights[k] = decoded.right(k);
    if (options) {
        (*options)[0] = 0;
        // The decoded options count from 0 and ours from 1: decoded.options[0] goes to slot 1.
        for (int n = 1; n <= PersonRights::optionCount; ++n)
            (*options)[n] = quint8(decoded.options[n - 1]);
    }
    return true;
}

void TZR_Users::wyloguj()
{
    CU.zalogowany = false;
    CU.user.clear();
    CU.user2.clear();
    CU.usser_full.clear();
    CU.uprawnienia.fill(false);
    CU.uprawnienia_cb.fill(0);
}

bool TZR_Users::TU(int nr)
{
    // The range is tested before the array is indexed; a number outside it is refused with the
    // same message as a missing right.
    if (nr >= 1 && nr <= RightCount && CU.uprawnienia[nr])
        return true;
    D().OK_Stop(NoRight);
    return false;
}

void TZR_Users::Get_UArray(int n_uprawnienia)
{
    QSqlQuery q(QSqlDatabase::database(connection(), false));
    q.setForwardOnly(true);
    if (!q.exec(u"select * from personel where zablokowany=0 order by upper(nazwisko)"_s)) {
        D().OK_Stop(u"Błąd odczytu listy osób:<br>"_s + q.lastError().text().toHtmlEscaped());
        return;
    }
    int n = 0;
    // The limit is tested first, so no row is fetched that UArray has no place for.
    while (n < MaxPersons && q.next()) {
        // Columns are taken by name because "select *" promises no order.
        const QSqlRecord row = q.record();
        TZR_users_rtu &entry = UArray[n++];
        const PersonNames names = personNames(row.value(u"nazwisko"_s).toString(), row.value(u"imie"_s).toString(),
                                              row.value(u"funkcja"_s).toString(), row.value(u"wydzial"_s).toString());
        entry.id = row.value(u"id"_s).toInt();
        entry.user = names.user;
        entry.user2 = names.user2;
        entry.usser_full = names.fullName;
        entry.su = false;
    }
    q.finish();
    // UArray_count is the index of the last entry, not a count: three persons give 2, hence the <=
    // in the loops below.
    if (n > 0)
        UArray_count = n - 1;
    // Without a valid right number only the list is filled, and su stays false for the persons
    // just read.
    if (n_uprawnienia < 1 || n_uprawnienia > RightCount)
        return;
    for (int i = 0; i <= UArray_count; ++i) {
        QString error;
        // RetC.uprawnienia serves as the buffer here, so the rights of the last person read remain
        // in it.
        if (!readRights(UArray[i].id, RetC.uprawnienia, nullptr, &error)) {
            // A lost database fails for every person alike: one message, and nobody after this
            // one counts as having the right.
            RetC.uprawnienia.fill(false);
            for (int k = i; k <= UArray_count; ++k)
                UArray[k].su = false;
            D().OK_Stop(u"Błąd odczytu uprawnień:<br>"_s + error.toHtmlEscaped());
            return;
        }
        UArray[i].su = RetC.uprawnienia[n_uprawnienia];
    }
}

void TZR_Users::TUUsera(qint32 id)
{
    QString error;
    if (!readRights(id, RetC.uprawnienia, nullptr, &error)) {
        // readRights left the array alone, so without this the previous person's rights would pass
        // for this one's.
        RetC.uprawnienia.fill(false);
        D().OK_Stop(u"Błąd odczytu uprawnień:<br>"_s + error.toHtmlEscaped());
    }
}

// Blocked persons are found too. An empty name means a failed read or an unknown id, and RetC then
// keeps its former content.
void TZR_Users::GetUserWithId(qint32 id, QString &name)
{
    name.clear();
    QSqlQuery q(QSqlDatabase::database(connection(), false));
    QString error;
    if (!execById(q, u"select id,nazwisko,imie,funkcja,wydzial from personel where id=:id"_s, id, &error)) {
        D().OK_Stop(u"Błąd odczytu osoby:<br>"_s + error.toHtmlEscaped());
        return;
    }
    if (!q.next())
        return;
    const PersonNames names = personNames(q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                          q.value(4).toString());
    RetC.id = q.value(0).toInt();
    RetC.user = names.user;
    RetC.user2 = names.user2;
    RetC.usser_full = names.fullName;
    name = RetC.user2;
}

// Takes over the names only; the id reaches the caller as the return value of the two list
// methods.
void TZR_Users::takeResult(const TDLL_USRR &r)
{
    const QString surname = TDLL_ResultText(r.txt1);
    RetC.user = surname;
    RetC.user2 = surname + u' ' + TDLL_ResultText(r.txt2);
    RetC.usser_full = TDLL_ResultText(r.txt3);
}

qint32 TZR_Users::UsersList(bool editmode)
{
    // The dialog itself checks no right: every password in it can be reset there.
    const bool admin = CU.zalogowany && Uset.admin_right >= 1 && Uset.admin_right <= RightCount
        && CU.uprawnienia[Uset.admin_right];
    // Only editing needs the administrator's right; with editmode false anybody may open the list.
    if (editmode && !admin) {
        D().OK_Stop(NoRight);
        return 0;
    }
    TDLL_CallTexts texts;
    TDLL_ParamsEx p;
    p.s[0] = texts(u"Users"_s);
    for (int k = 1; k <= RightCount; ++k)
        p.s[k] = texts(Uset.upname[k]);
    // Slots 31 to 34 follow the names of the rights, which start at slot 1, so RightCount must not
    // go beyond 30.
    for (int n = 1; n <= 4; ++n)
        p.s[30 + n] = texts(Uset.ccoma[n]);
    // The one text that travels as UTF-16; the copy lives until the call returns.
    const QString htmlInfo = Uset.htmlInfo;
    p.s[35] = reinterpret_cast<TDLL_Text>(htmlInfo.utf16());
    // The administrator, whom the dialog names in the log of refused passwords.
    p.s[36] = texts(editmode ? CU.user2 : QString());
    p.i[0] = Uset.upmax;
    p.i[1] = Uset.slownik;
    p.b[0] = editmode;

    TDLL_USRR r;
    m_library.usersForm(&r, texts.database(connection()), p);
    // Without a positive id nobody was chosen, and RetC keeps the person it held.
    if (r.id > 0)
        takeResult(r);
    return r.id;
}

// Checks no right, unlike the editing mode of UsersList. It also fills RetC only when a person was
// picked.
qint32 TZR_Users::UserShortList(const QString &wname, bool c_button)
{
    TDLL_CallTexts texts;
    TDLL_USRR r;
    m_library.usersPick(&r, texts.database(connection()), texts(wname), c_button ? 1 : 0);
    if (r.id > 0)
        takeResult(r);
    return r.id;
}
