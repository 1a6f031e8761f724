// The users object over table PERSONEL: logs a person in by password (or by the badge code of the
// rights table), keeps that person's rights and options, loads the working persons and opens the
// forms library's personnel dialogs.
#pragma once

#include "forms/shell/qbnforms.h"
#include "framework/core/tzerdanautologfile.h"

#include <QString>

#include <array>
#include <functional>

class TZRConfig;
class TZR_Dialog;

struct TZR_users_c
{
    bool zalogowany = false;
    QString user;
    QString user2;
    QString usser_full;
    qint32 id = 0;
    std::array<bool, 31> uprawnienia{};
    std::array<quint8, 5> uprawnienia_cb{};
};

struct TZR_users_r
{
    QString user;
    QString user2;
    QString usser_full;
    qint32 id = 0;
    std::array<bool, 31> uprawnienia{};
    std::array<quint8, 5> uprawnienia_cb{};
};

struct TZR_Users_set
{
    quint8 upmax = 0;
    std::array<QString, 31> upname{};
    quint8 slownik = 0;
    std::array<QString, 5> ccoma{};
    std::array<quint8, 8> maxcc{};
    QString htmlInfo;
    bool use_log = false;
    bool close_em_pass = false;
    bool lcd = false;
    // Log in from the auto-login marker instead of asking.
    bool autologowanie = false;
    // The right (1..30) that opens the personnel administration for editing; 0 names none, and
    // then nobody may edit persons through this object.
    int admin_right = 0;
};

struct TZR_users_rtu
{
    qint32 id = 0;
    QString user;
    QString user2;
    QString usser_full;
    bool su = false;
};

class TZR_Users
{
public:
    static constexpr int RightCount = 30;
    static constexpr int MaxPersons = 501;

    // The forms library's dialogs this object opens; the real exports unless a test replaces them.
    struct Library
    {
        std::function<void(TDLL_USRR *, TDLL_DBHandle, TDLL_ParamsEx)> usersForm = ZDLLUSER_F1;
        std::function<void(TDLL_USRR *, TDLL_DBHandle, TDLL_Text, std::int32_t)> usersPick = ZDLLUSER_LIST;
    };

    // The database is cfg.DB.BaseDataBase, asked at every call; the marker is looked for in the
    // user data folder, named after the program file.
    TZR_Users(TZRConfig &cfg, std::function<TZR_Dialog &()> dialog);
    TZR_Users(const TZR_Users &) = delete;
    TZR_Users &operator=(const TZR_Users &) = delete;

    // The root's users object: made on first use, never freed.
    static TZR_Users &instance();

    void setLibrary(Library library) { m_library = std::move(library); }

    TZR_users_c CU;
    TZR_users_r RetC;
    TZR_Users_set Uset;
    std::array<TZR_users_rtu, MaxPersons> UArray{};
    qint32 UArray_count = 0;
    TZerdanAutoLogFile autologfile;
    // For the application; nothing here reads or writes them.
    std::array<bool, 31> t_uprawnienia{};
    QString t_currentuser;
    QString t_currentuser2;
    qint32 t_currentuserid = 0;

    // The auto-login (when set and its marker allows it) or the prompt; when the auto-login does
    // not log anyone in, the prompt follows.
    bool logowanie();
    // Leading blanks do not count. A database error is shown and is a failed login.
    bool logowanie_s(const QString &password);
    void wyloguj();
    // A right outside 1..30 is never held.
    bool TU(int nr);
    void Get_UArray(int n_uprawnienia);
    void TUUsera(qint32 id);
    void GetUserWithId(qint32 id, QString &name);
    // Editing (the button panel) only for a logged-in person holding Uset.admin_right.
    qint32 UsersList(bool editmode);
    qint32 UserShortList(const QString &wname, bool c_button);
    void AutoLoginSet() {}

    // The marker file: the program file's name with ".psg", in the user data folder.
    QString markerPath() const;

private:
    enum class DbLogin { Found, NotFound, Error };
    DbLogin loginDatabase(const QString &password);
    bool readRights(qint32 id, std::array<bool, 31> &rights, std::array<quint8, 5> *options, QString *error);
    QString askPassword();
    QString connection() const;
    TZR_Dialog &D() const { return m_dialog(); }
    void takeResult(const TDLL_USRR &r);

    TZRConfig &m_cfg;
    std::function<TZR_Dialog &()> m_dialog;
    Library m_library;
    bool m_lastLoginDbError = false;
};
