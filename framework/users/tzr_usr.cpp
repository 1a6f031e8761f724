/*
 * Turns a typed or stored password into the logged-in state CU and answers rights questions from
 * it. The password passes from logowanie to logowanie_s, which tries the special and emergency
 * passwords before table zr_users; a match fills CU with names, profile and rights, while a failed
 * logowanie ends in wyloguj. Restriction rights marked in uset.lu_mode count inversely to plain
 * ones, so the catalogue has to be filled before a login or logout computes rights from it. The
 * remaining methods look persons up into RU or pass texts to the forms library's dialogs.
 */
#include "framework/users/tzr_usr.h"

#include "framework/core/loginsecrets.h"
#include "framework/core/txzerdanplus.h"
#include "framework/core/tzr_dialog.h"
#include "framework/core/tzrconfig.h"
#include "framework/core/formslibrarybinding.h"
#include "framework/users/loginrows.h"
#include "framework/users/personrow.h"
#include "framework/helpers/autologinpassword.h"
#include "framework/helpers/storedpassword.h"
#include "framework/helpers/tinifile.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>

using namespace Qt::StringLiterals;

namespace {
const QString NoRight = u"Nie masz uprawnień !!! "_s;
const QString WrongPassword = u"Hasło nieprawidłowe ! "_s;

// A function-local static exists from its first use, so setTesterWindow may run during the
// start-up of another source file. Until then the function is empty, which Tester checks before
// calling it.
std::function<void(TZR_Usr &)> &testerWindow()
{
    static std::function<void(TZR_Usr &)> window;
    return window;
}

// The message is shown as markup (it carries its own line break), so the driver's text is escaped
// to keep a < or & in it from being read as a tag.
QString databaseErrorText(const QString &error)
{
    return u"Nie udało się sprawdzić hasła w bazie danych:<br>"_s + error.toHtmlEscaped();
}
} // namespace

TZR_Usr::TZR_Usr(TZRConfig &cfg, std::function<TZR_Dialog &()> dialog)
    : m_cfg(cfg)
    , m_dialog(std::move(dialog))
{
}

TZR_Usr &TZR_Usr::instance()
{
    // The configuration is bound once, while the dialog is fetched anew through the lambda each
    // time D() is called.
    static TZR_Usr *const usr =
        new TZR_Usr(TXZerdanPlus::instance().CFG, []() -> TZR_Dialog & { return TXZerdanPlus::instance().D(); });
    return *usr;
}

void TZR_Usr::setTesterWindow(std::function<void(TZR_Usr &)> window)
{
    testerWindow() = std::move(window);
}

QString TZR_Usr::connection() const
{
    return m_cfg.DB.BaseDataBase;
}

QString TZR_Usr::askPassword()
{
    return uset.lcd ? D().LCDKey(u"Podaj Hasło"_s, true) : D().GetPassword(QString(), QString());
}

bool TZR_Usr::logowanie(bool aLogowanie)
{
    // Both the caller and the settings must agree to the auto-login; TU passes false and so
    // reaches the prompt directly.
    const bool autoLogin = aLogowanie && uset.autologowanie;
    TIniFile settings(m_cfg.A.SetIniFile);
    const QString password = autoLogin ? AutoLoginPassword().readForLogin(settings) : askPassword();
    if (logowanie_s(password))
        return true;
    // The database could not answer: its message is out, and asking again would not help.
    if (!m_lastLoginDbError) {
        D().OK_Stop(WrongPassword);
        if (autoLogin) {
            D().OK_Stop(u"<b>Nieprawidłowe Hasło AutoLogowania</b><br><br>Załączyłeś opcję automatycznego logowania za "
                        u"pomocą hasła zapamiętanego w ustawieniach programu<br>To hasło jest <b>nieprawidłowe</b> "
                        u"Zaloguj się swoim hasłem<br>potem wprowadź poprawne hasło albo wyłącz autologowanie"_s);
            // The nested call passes false, so autoLogin is false there and the recursion stops
            // after one level. Its result is final: on failure it has already logged out and
            // cleared the profile.
            return logowanie(false);
        }
    }
    wyloguj();
    // wyloguj clears the profile's name in CS but not its number, so the number is reset here.
    m_cfg.CS.profil_c_id = 0;
    m_cfg.CS.profil_c_name.clear();
    return false;
}

bool TZR_Usr::logowanie_s(const QString &password)
{
    // Reset on each attempt, before the first return: logowanie reads it afterwards to tell a
    // wrong password from a database failure, and a leftover true would suppress the
    // wrong-password message.
    m_lastLoginDbError = false;
    const QString typed = StoredPassword::typedText(password);
    // An empty entry is refused before any comparison, so it can match neither a configured
    // password nor a row.
    if (typed.isEmpty())
        return false;
    // The special and emergency passwords are compared before the database is asked, so they work
    // when it cannot answer. They also win over a user's row with the same password.
    if (LoginSecrets::matches(typed, m_cfg.S.spec_pass)) {
        loginSpecial(u"Hasło SPEC"_s);
        return true;
    }
    if (!uset.close_em_pass && LoginSecrets::matches(typed, m_cfg.S.a_pass)) {
        loginSpecial(u"Hasło AWARYJNE"_s);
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
    wyloguj();
    return false;
}

// Works in two steps: the password is matched to an id, then that id's full row is read. CU is
// written only once the row is in hand, so the NotFound and Error returns leave it as it was.
TZR_Usr::DbLogin TZR_Usr::loginDatabase(const QString &password)
{
    // A row's password before its badge code; rows in id order.
    static const LoginRows rows(u"zr_users"_s, u"select id, pass, passa from zr_users where status = 0 order by id"_s,
                                {u"pass"_s, u"passa"_s});
    LoginRows::Found found;
    QString error;
    if (!rows.find(connection(), password, &found, &error)) {
        D().OK_Stop(databaseErrorText(error));
        return DbLogin::Error;
    }
    if (!found.found())
        return DbLogin::NotFound;

    QSqlQuery q(QSqlDatabase::database(connection(), false));
    if (!execById(q, u"select *  from zr_users where id = :id "_s, found.id, &error)) {
        D().OK_Stop(databaseErrorText(error));
        return DbLogin::Error;
    }
    if (!q.next())
        return DbLogin::NotFound; // deleted since it matched
    const QSqlRecord row = q.record();
    // Columns are fetched by name because the statement selects *, so their order in the table
    // does not matter. A NULL reads as an empty text.
    const auto text = [&row](const char *field) { return row.value(QLatin1StringView(field)).toString(); };

    const PersonNames names = personNames(text("nazwisko"), text("imie"), text("funkcja"), text("wydzial"));
    CU.zalogowany = true;
    CU.id = found.id;
    CU.user = names.user;
    CU.user2 = names.user2;
    CU.usser_full = names.fullName;

    // A profile that is NULL, negative or past the named ones is no profile: a NULL read as 0
    // would otherwise be profile 1, which holds every plain right.
    const QVariant profile = row.value(u"profil"_s);
    // Rows count profiles from 0 and CU from 1. With p_max 3, a stored 2 becomes profile 3 and a
    // stored 3 becomes 0, no profile; a p_max of 25 is cut to 20, the last index of p_names.
    const int maxProfile = qBound(0, uset.p_max, TZR_USR_SET::MaxProfiles);
    const int profil = profile.isNull() ? -1 : profile.toInt();
    CU.profil = profil >= 0 && profil < maxProfile ? profil + 1 : 0;
    // Right k comes from column u1 to u30; a NULL reads as 0, so that right is not held.
    for (int k = 1; k <= RightCount; ++k)
        CU.uprawnienia[k] = row.value(u"u"_s + QString::number(k)).toInt() != 0;
    CU.uprawnienia_cb.fill(0);
    m_cfg.CS.profil_c_id = CU.profil;
    m_cfg.CS.profil_c_name = CU.profil > 0 ? uset.p_names[CU.profil] : QString();
    // Profile 1 overrides the rights just read from the row, so its u columns have no effect.
    if (CU.profil == 1)
        setRightsProfile1();
    CU.em_pass = false;
    // Called last, so the handler finds CU and the profile in CS complete.
    if (OnLoginEvent)
        OnLoginEvent(CU.id);
    return DbLogin::Found;
}

// Gives the rights of profile 1 without reading a row. em_pass marks such a login, and Tester
// accepts it besides profile 1.
void TZR_Usr::loginSpecial(const QString &name)
{
    CU.zalogowany = true;
    CU.user = name;
    CU.user2 = name;
    CU.usser_full = name;
    setRightsProfile1();
    CU.uprawnienia_cb.fill(0);
    CU.profil = 1;
    m_cfg.CS.profil_c_id = 1;
    CU.em_pass = true;
}

// After AddU(5, name, true) profile 1 does not hold right 5, while the logged-out state does; with
// false it is the other way round. The rights are copied at this moment, so a later AddU shows
// only after the next login or logout.
void TZR_Usr::setRightsProfile1()
{
    for (int k = 1; k <= RightCount; ++k)
        CU.uprawnienia[k] = !uset.lu_mode[k];
}

void TZR_Usr::setRightsLoggedOut()
{
    for (int k = 1; k <= RightCount; ++k)
        CU.uprawnienia[k] = uset.lu_mode[k];
}

void TZR_Usr::wyloguj()
{
    CU.id = 0;
    CU.profil = 0;
    CU.zalogowany = false;
    CU.user.clear();
    CU.user2.clear();
    CU.usser_full.clear();
    // Nobody is logged in, so nobody holds a special login either.
    CU.em_pass = false;
    m_cfg.CS.profil_c_name.clear();
    setRightsLoggedOut();
    CU.uprawnienia_cb.fill(0);
}

// profil1_full lets profile 1 pass for every valid number, even a restriction right its array
// holds as false. The profile is tested after the login, because logowanie may just have changed
// it.
bool TZR_Usr::TU(quint8 nr, bool profil1_full)
{
    if (nr < 1 || nr > RightCount) {
        D().OK_Stop(NoRight);
        return false;
    }
    if (!CU.zalogowany && !logowanie(false))
        return false;
    if ((profil1_full && CU.profil == 1) || CU.uprawnienia[nr])
        return true;
    D().OK_Stop(NoRight);
    return false;
}

// Neither prompts nor shows a message. A restriction right answers true while nobody is logged in,
// because setRightsLoggedOut sets it.
bool TZR_Usr::TUNR(int nr) const
{
    return nr >= 1 && nr <= RightCount && CU.uprawnienia[nr];
}

void TZR_Usr::AddU(int nr, const QString &aName, bool UO)
{
    if (nr < 1 || nr > RightCount)
        return;
    uset.lu_names[nr] = aName;
    uset.lu_mode[nr] = UO;
}

void TZR_Usr::CurrentUserUpr()
{
    QString text;
    for (int k = 1; k <= RightCount; ++k) {
        const QString name = uset.lu_names[k].toHtmlEscaped();
        text += (CU.uprawnienia[k] ? u"TAK"_s : u"NIE"_s) + u"<ind=\"40\">"_s
            + (uset.lu_mode[k] ? u"<font color=\"clRed\">"_s + name + u"</font>"_s : name) + u"<br>"_s;
    }
    D().InfoBox(text, u"uprawnienia"_s, 0xFFFFFF);
}

void TZR_Usr::Tester()
{
    if (!CU.zalogowany || (CU.profil != 1 && !CU.em_pass)) {
        D().OK_Stop(NoRight);
        return;
    }
    // The window gets this object by reference, so what it changes in CU takes effect at once.
    // With no window installed nothing happens.
    if (testerWindow())
        testerWindow()(*this);
}

// An id without a row is no error: name and the RU texts come back empty, yet RU.id still takes
// the id asked for.
void TZR_Usr::GetUserNameOnID(qint32 id, QString &name)
{
    QString nazwisko;
    name.clear();
    RU.funkcja.clear();
    RU.wydzial.clear();
    QSqlQuery q(QSqlDatabase::database(connection(), false));
    q.setForwardOnly(true);
    if (q.prepare(u"select nazwisko,imie,funkcja,wydzial from zr_users where id=:id"_s)) {
        q.bindValue(u":id"_s, id);
        if (q.exec() && q.next()) {
            nazwisko = q.value(0).toString();
            name = nazwisko + u' ' + q.value(1).toString();
            RU.funkcja = q.value(2).toString();
            RU.wydzial = q.value(3).toString();
        }
    }
    if (q.lastError().isValid())
        D().OK_Stop(u"Błąd odczytu użytkownika:<br>"_s + q.lastError().text().toHtmlEscaped());
    RU.user = nazwisko;
    RU.user2 = name;
    RU.usser_full.clear();
    RU.id = id;
}

// RU changes only when the dialog returns an id above 0; otherwise it keeps the previous person,
// so callers must check the result before reading RU. The texts in p belong to the caller's
// TDLL_CallTexts, which has to live until this returns.
qint32 TZR_Usr::pick(const TDLL_Params &p)
{
    TDLL_USRR r;
    TDLL_CallTexts texts;
    m_library.userGet(&r, texts.database(connection()), p);
    if (r.id > 0) {
        const QString surname = TDLL_ResultText(r.txt1);
        RU.user = surname;
        RU.user2 = surname + u' ' + TDLL_ResultText(r.txt2);
        RU.usser_full = TDLL_ResultText(r.txt3);
        RU.id = r.id;
    }
    return r.id;
}

qint32 TZR_Usr::UserGet(const QString &w_name, const QString &sql)
{
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(w_name);
    p.s2 = texts(sql);
    p.s3 = texts(QString());
    p.s4 = texts(QString());
    p.b1 = false;
    return pick(p);
}

// Differs from UserGet in passing a second condition and aCheckName, with b1 set to true.
qint32 TZR_Usr::UserGetDSQLS(const QString &w_name, const QString &sql0, const QString &sql1,
                             const QString &aCheckName)
{
    TDLL_CallTexts texts;
    TDLL_Params p;
    p.s1 = texts(w_name);
    p.s2 = texts(sql0);
    p.s3 = texts(sql1);
    p.s4 = texts(aCheckName);
    p.b1 = true;
    return pick(p);
}

// The login is tested besides the right because a logged-out state holds every restriction right:
// TUNR alone would let nobody in particular through if admin_right named one.
qint32 TZR_Usr::UsersList(const QString &wname, bool)
{
    // The dialog itself checks no right: every password in it can be reset there.
    if (!CU.zalogowany || !TUNR(uset.admin_right)) {
        D().OK_Stop(NoRight);
        return 0;
    }
    TDLL_CallTexts texts;
    TDLL_ParamsEx first;
    TDLL_ParamsEx second;
    TDLL_ParamsEx_Init(first);
    TDLL_ParamsEx_Init(second);

    first.s[0] = texts(wname);
    // Captions are asked for only when the number is 1 to 50 and a source is installed; otherwise
    // the three texts are empty.
    const DictionaryCaptions dictionary =
        uset.w_sl >= 1 && uset.w_sl <= 50 && m_captions ? m_captions(uset.w_sl) : DictionaryCaptions{};
    first.s[1] = texts(dictionary.name);
    first.s[2] = texts(dictionary.c_name);
    first.s[3] = texts(dictionary.c_k_name);
    first.i[2] = uset.w_sl;
    // The one text that travels as UTF-16; the copy lives until the call returns.
    const QString htmlInfo = uset.htmlInfo;
    first.s[4] = reinterpret_cast<TDLL_Text>(htmlInfo.utf16());
    // The administrator, whom the dialog names in the log of refused passwords.
    first.s[5] = texts(CU.user2);
    first.b[1] = uset.profil_pomocniczo;

    second.i[1] = uset.lu_max;
    second.i[2] = uset.p_max;
    for (int k = 1; k <= RightCount; ++k) {
        second.s[k] = texts(uset.lu_names[k]);
        second.b[k] = uset.lu_mode[k];
    }
    // Rights fill entries 1 to 30 of second.s and profiles follow them, so profile 1 goes to entry
    // 31 and profile 20 to entry 50.
    for (int n = 1; n <= TZR_USR_SET::MaxProfiles; ++n)
        second.s[30 + n] = texts(uset.p_names[n]);

    std::int32_t result = 0;
    m_library.usersList(&result, texts.database(connection()), first, second);
    return result;
}

void TZR_Usr::UserInfo(qint32 id)
{
    TDLL_CallTexts texts;
    m_library.userInfo(texts.database(connection()), id);
}

// Hands over the same ini file from which logowanie reads the auto-login password. The switch goes
// by value, so this call does not change uset.autologowanie.
void TZR_Usr::AutoLoginSet()
{
    TDLL_CallTexts texts;
    m_library.autoLoginSet(uset.autologowanie, texts(m_cfg.A.SetIniFile));
}
