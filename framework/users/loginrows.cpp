/*
 * Finds whose password was typed by reading all candidate rows into memory and letting
 * StoredPassword verify them together. The statement is closed before that slow step, and a second
 * one is opened only to replace a matched plain value by its hash. The return value tells whether
 * the search worked; whether somebody matched is in *found.
 */
#include "framework/users/loginrows.h"

#include "framework/helpers/cp1250.h"
#include "framework/helpers/storedpassword.h"
#include "framework/helpers/storedpasswordsearch.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <new>
#include <utility>

using namespace Qt::StringLiterals;

LoginRows::LoginRows(QString table, QString select, QStringList passwordColumns)
    : m_table(std::move(table))
    , m_select(std::move(select))
    , m_columns(std::move(passwordColumns))
{
}

bool LoginRows::find(const QString &connectionName, const QString &typed, Found *found, QString *error) const
{
    *found = Found{};
    const qsizetype width = m_columns.size();
    QList<QByteArray> values;
    QList<int> ids;
    {
        // Every candidate is read first, so the slow verification holds no statement open.
        QSqlQuery q(QSqlDatabase::database(connectionName, false));
        q.setForwardOnly(true);
        if (!q.exec(m_select)) {
            *error = q.lastError().text();
            return false;
        }
        while (q.next()) {
            ids.append(q.value(0).toInt());
            // Values lie in one flat list, row after row; result column 0 is the id, hence c + 1.
            // With two password columns, hit 3 is row 3 / 2 = 1, column 3 % 2 = 1.
            for (int c = 0; c < width; ++c)
                values.append(Cp1250::encode(q.value(c + 1).toString()));
        }
    }
    qsizetype hit = -1;
    try {
        hit = StoredPassword::firstMatch(typed, values);
    } catch (const std::bad_alloc &) {
        *error = u"Brak pamięci do sprawdzenia hasła"_s;
        return false;
    }
    // No match is a successful search: true, with found->column still -1.
    if (hit < 0)
        return true;
    *found = Found{ids.at(hit / width), int(hit % width)};

    const QByteArray stored = values.at(hit);
    if (!StoredPassword::isHashed(stored)) {
        // The login stands even when the rewrite fails; the plain value is rewritten next time.
        QByteArray hashed;
        try {
            hashed = StoredPassword::make(typed);
        } catch (const std::bad_alloc &) {
            qWarning().noquote() << u"The plain password of %1 %2 was not rehashed: no memory for hashing"_s.arg(m_table).arg(found->id);
            return true;
        }
        QSqlQuery u(QSqlDatabase::database(connectionName, false));
        const QString column = m_columns.at(found->column);
        // Names cannot be bound as parameters, so they are joined in from the constants; the hash
        // and the id are bound.
        if (!u.prepare(u"update "_s + m_table + u" set "_s + column + u" = :p where id = :id"_s)) {
            qWarning().noquote() << u"The plain password of %1 %2 was not rehashed: %3"_s.arg(m_table).arg(found->id).arg(u.lastError().text());
            return true;
        }
        u.bindValue(u":p"_s, QString::fromLatin1(hashed));
        u.bindValue(u":id"_s, found->id);
        if (!u.exec())
            qWarning().noquote() << u"The plain password of %1 %2 was not rehashed: %3"_s.arg(m_table).arg(found->id).arg(u.lastError().text());
    }
    return true;
}
