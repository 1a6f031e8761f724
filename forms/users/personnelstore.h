// What the personnel dialogs read and write: persons in PERSONEL, their rights string and badge
// code in UPRAWNIENIA. Each write runs in a transaction of its own and reports a failure with
// the database's reason, so the dialog can keep what was typed.
#pragma once

#include "framework/sql/loginpasswordsearch.h"

#include <QString>

#include <optional>

namespace qbn {

struct PersonFields
{
    QString nazwisko;
    QString imie;
    QString funkcja;
    QString wydzial;
    QString kontakty;
    QString opis;
    bool blocked = false;
};

// A person's password as the editor holds it: the stored value as read, or a newly typed text
// (hashed only when it is saved). An update without a newly typed one writes back, byte for
// byte, the value stored at the moment of the update, not the value the editor was filled from.
struct PersonPassword
{
    QString value;
    bool newlyTyped = false;

    bool isSet() const { return !value.isEmpty(); }
};

class PersonnelStore
{
public:
    // The refusal of a password that some person already logs in with; it names nobody.
    static const QString passwordTakenText;

    enum class PasswordCheck { Free, Taken, Failed };

    explicit PersonnelStore(QString connectionName);

    // Whether a new password (or badge code) may be used: it must match no stored PERSONEL.PASS
    // and no UPRAWNIENIA.PASS2, legacy plain values included, the person's own ones too. A
    // refusal is written to the event log naming table and editedId (0: a row not yet written;
    // for UPRAWNIENIA the person's id, by which the dialogs know the rights row).
    PasswordCheck checkNewPassword(const QString &typed, QString *error = nullptr, int editedId = 0,
                                   const QString &table = QStringLiteral("PERSONEL")) const;

    // The new person's id once committed; nothing (error set) when the insert failed.
    std::optional<int> insertPerson(const PersonFields &fields, const PersonPassword &password,
                                    QString *error = nullptr) const;
    // False (error set) when the database refused or person id is gone.
    bool updatePerson(int id, const PersonFields &fields, const PersonPassword &password,
                      QString *error = nullptr) const;

    // The rights string of the person ("" when the person has no rights row yet).
    QString rightsKey(int idu, QString *error = nullptr) const;
    // Writes the rights string, and the badge code when one was typed (an empty one keeps the
    // stored code), creating the rights row when there is none.
    bool saveRights(int idu, const QString &klucz, const QString &newBadgeCode, QString *error = nullptr) const;

    // The statements as run (the dialogs' tests compare them).
    static const QString insertSql;
    static const QString updateSql;

private:
    QString m_connection;
    LoginPasswordSearch m_search;
};

} // namespace qbn
