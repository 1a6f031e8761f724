// What the user dialogs read and write in ZR_USERS. Each write runs in a transaction of its own
// and reports a failure with the database's reason, so the editor can keep what was typed.
#pragma once

#include "forms/users/personnelstore.h"
#include "framework/sql/loginpasswordsearch.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace qbn {

struct UserFields
{
    static constexpr int rightCount = 30;

    int profil = 0;
    QString profiln;
    QString nazwisko;
    QString imie;
    QString wydzial;
    int wId = 0;
    QString funkcja;
    int status = 0;
    QString k1;
    QString k2;
    QString opis;
    std::array<bool, rightCount> u{};
};

// One row as the editor starts from it.
struct UserRow
{
    UserFields fields;
    // The stored values as read, to be written back unchanged.
    QString pass;
    QString passa;
    QByteArray photo;
};

// The photo to write with a save: nothing (keep BL as it is), or the new data (empty: removed).
using PhotoChange = std::optional<QByteArray>;

class UserStore
{
public:
    enum Mode { Add = 0, Edit = 1, Clone = 2 };
    using PasswordCheck = PersonnelStore::PasswordCheck;

    static const QString table;
    static const QString insertSql;
    static const QString updateSql;
    static const QString rowSql;
    static const QString deleteSql;
    // JPEG data of this many bytes or more is not stored.
    static constexpr qint64 photoByteLimit = 500000;

    // The administration list: every user, or those working, optionally of one department
    // (":gr", compared without letter case).
    static QString listSql(bool workingOnly, bool departmentFilter);
    // The pick list over the caller's condition (an application constant, appended as it is).
    static QString pickSql(const QString &condition);

    explicit UserStore(QString connectionName);

    // Whether a new password or badge code may be used: it must match no stored PASS and no
    // PASSA of any user, legacy plain values included, the edited user's own too. A refusal is
    // written to the event log with the table and editedId (0: a row not yet written).
    PasswordCheck checkNewPassword(const QString &typed, int editedId, QString *error = nullptr) const;

    // The row; nothing when there is none or it cannot be read (error set for the latter).
    std::optional<UserRow> readRow(int id, QString *error = nullptr) const;
    // The photo of a row; empty when it has none.
    QByteArray photo(int id, QString *error = nullptr) const;

    // Inserts (Add, Clone) or updates row idd (Edit), then writes the photo change, all in one
    // transaction. pass is the editor's password, passa the alternative one; in Edit, one not
    // newly typed is written back as the row holds it at the moment of the update (read in the
    // same transaction). The id of the written row once committed; nothing (error set) when the
    // database refused or the edited row is gone.
    std::optional<int> save(Mode mode, int idd, const UserFields &fields, const PersonPassword &pass,
                            const PersonPassword &passa, const PhotoChange &photo, QString *error = nullptr) const;

    bool remove(int id, QString *error = nullptr) const;

private:
    QString m_connection;
    LoginPasswordSearch m_search;
};

} // namespace qbn
