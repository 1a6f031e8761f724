// The users object over table ZR_USERS: logs a user in by password alone, keeps the user with a
// profile and 30 rights, answers rights questions and opens the forms library's user dialogs.
#pragma once

#include "forms/shell/qbnforms.h"
#include "framework/core/tzerdanautologfile.h"

#include <QString>

#include <array>
#include <functional>

class TZRConfig;
class TZR_Dialog;

// The settings and the rights catalogue the application fills.
struct TZR_USR_SET
{
    static constexpr int MaxProfiles = 20;

    QString htmlInfo;
    // The emergency login switched off.
    bool close_em_pass = false;
    // Ask the password on the on-screen keypad.
    bool lcd = false;
    // Take the password from the settings ini.
    bool autologowanie = false;
    int lu_max = 0;
    // Names of rights 1..30; entry 0 unused.
    std::array<QString, 31> lu_names{};
    // Set: a restriction right (its name shown in red), which takes something away when held.
    std::array<bool, 31> lu_mode{};
    // Number of profiles, at most 20.
    int p_max = 0;
    // Names of profiles 1..20; entry 0 unused.
    std::array<QString, 21> p_names{};
    // The department dictionary's number (1..50) among the dictionary descriptors.
    int w_sl = 0;
    bool profil_pomocniczo = false;
    bool wiecej_uprawnien = false;
    // The right (1..30) that opens the users' administration; 0 names none, and then nobody may
    // administer users through this object.
    int admin_right = 0;
};

// The logged-in user.
struct TZR_USR_c
{
    bool zalogowany = false;
    QString user;
    QString user2;
    QString usser_full;
    qint32 id = 0;
    // 1-based; 0 when logged out or when the user's row names no valid profile.
    qint32 profil = 0;
    std::array<bool, 31> uprawnienia{};
    std::array<quint8, 5> uprawnienia_cb{};
    // Logged in with the special or the emergency password.
    bool em_pass = false;
};

// The person last returned by a lookup or a dialog.
struct TZR_usr_rtu
{
    qint32 id = 0;
    QString user;
    QString user2;
    QString usser_full;
    QString funkcja;
    QString wydzial;
    bool su = false;
};

class TZR_Usr
{
public:
    static constexpr int RightCount = 30;
    // What the administration dialog answers whatever happened in it.
    static constexpr std::int32_t UsersListDone = 123456;

    // The forms library's dialogs this object opens; the real exports unless a test replaces them.
    struct Library
    {
        std::function<void(std::int32_t *, TDLL_DBHandle, TDLL_ParamsEx, TDLL_ParamsEx)> usersList = ZDLLUSR_FL;
        std::function<void(TDLL_USRR *, TDLL_DBHandle, TDLL_Params)> userGet = ZDLLUSR_GET;
        std::function<void(TDLL_DBHandle, std::int32_t)> userInfo = ZDLLUSR_UINFO;
        std::function<void(bool, TDLL_Text)> autoLoginSet = ZDLLUSER_AUTOLSET;
    };

    // One dictionary descriptor's three captions the administration dialog shows.
    struct DictionaryCaptions
    {
        QString name;
        QString c_name;
        QString c_k_name;
    };

    // The database is cfg.DB.BaseDataBase, asked at every call; messages and prompts go through
    // the dialog the function gives.
    TZR_Usr(TZRConfig &cfg, std::function<TZR_Dialog &()> dialog);
    TZR_Usr(const TZR_Usr &) = delete;
    TZR_Usr &operator=(const TZR_Usr &) = delete;

    // The root's users object: made on first use, never freed.
    static TZR_Usr &instance();

    void setLibrary(Library library) { m_library = std::move(library); }
    // The department dictionary's captions by number; unset, every dictionary reads as unnamed.
    void setDictionaryCaptions(std::function<DictionaryCaptions(int)> captions) { m_captions = std::move(captions); }
    // Opens the rights test window (modal) over this object; installed by the program.
    static void setTesterWindow(std::function<void(TZR_Usr &)> window);

    TZR_USR_SET uset;
    TZR_USR_c CU;
    TZR_usr_rtu RU;
    std::function<void(qint32)> OnLoginEvent;
    TZerdanAutoLogFile autologfile;

    // Obtains a password (the auto-login's when aLogowanie and uset.autologowanie allow it) and
    // logs in; a wrong auto-login password is followed by the prompt.
    bool logowanie(bool aLogowanie);
    // Leading blanks do not count. A database error is shown and is a failed login.
    bool logowanie_s(const QString &password);
    void wyloguj();
    // Logs in first when nobody is; a right outside 1..30 is never held.
    bool TU(quint8 nr, bool profil1_full);
    bool TUNR(int nr) const;
    // Numbers outside 1..30 are ignored.
    void AddU(int nr, const QString &aName, bool UO);
    void CurrentUserUpr();
    // Only for profile 1 or a special login.
    void Tester();
    void GetUserNameOnID(qint32 id, QString &name);
    // sql, sql0 and sql1 are conditions appended to the pick's statement: they must be the
    // application's constant texts, never typed, read from an ini file or a database row.
    qint32 UserGet(const QString &w_name, const QString &sql);
    qint32 UserGetDSQLS(const QString &w_name, const QString &sql0, const QString &sql1, const QString &aCheckName);
    // Only for a logged-in user holding uset.admin_right; editmode is not read.
    qint32 UsersList(const QString &wname, bool editmode);
    void UserInfo(qint32 id);
    void AutoLoginSet();

    // What a logged-out state holds: every restriction and no plain right.
    void setRightsLoggedOut();
    // Profile 1: every plain right and no restriction.
    void setRightsProfile1();

private:
    enum class DbLogin { Found, NotFound, Error };
    void loginSpecial(const QString &name);
    DbLogin loginDatabase(const QString &password);
    bool loadRights(qint32 id, QString *error);
    QString askPassword();
    QString connection() const;
    TZR_Dialog &D() const { return m_dialog(); }
    qint32 pick(const TDLL_Params &p);

    TZRConfig &m_cfg;
    std::function<TZR_Dialog &()> m_dialog;
    Library m_library;
    std::function<DictionaryCaptions(int)> m_captions;
    // Set by logowanie_s when the last login failed on the database rather than the password.
    bool m_lastLoginDbError = false;
};
