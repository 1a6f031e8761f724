/*
 * Writes one log1 row for each refused password, taking the user name from a process-wide string
 * that a scope object sets for its lifetime. The name is read at the moment of writing, so the
 * scope must still be alive then; outside any scope it is empty.
 */
#include "forms/users/refusedpasswordlog.h"

#include "framework/helpers/cp1250.h"
#include "framework/sql/dataset.h"

using namespace Qt::StringLiterals;

namespace qbn {

namespace {

QString &currentAdministrator()
{
    static QString name;
    return name;
}

} // namespace

RefusedPasswordLog::AdministratorScope::AdministratorScope(const QString &name)
    : m_previous(currentAdministrator())
{
    // The initializer list has already copied the old name, so nested scopes must end in reverse
    // order for each to put back the name it found.
    currentAdministrator() = name;
}

RefusedPasswordLog::AdministratorScope::~AdministratorScope()
{
    currentAdministrator() = m_previous;
}

QString RefusedPasswordLog::administrator()
{
    return currentAdministrator();
}

QString RefusedPasswordLog::eventText(const QString &table, int rowId)
{
    return u"Odrzucone hasło (już używane): "_s + table
           + (rowId > 0 ? u" ID "_s + QString::number(rowId) : u" nowy wiersz"_s);
}

bool RefusedPasswordLog::write(const QString &connectionName, const QString &table, int rowId, QString *error)
{
    // Cut after the text is made storable, so each character left is one stored byte.
    return DataSet::execSql(connectionName, u"Insert into log1 ( te,usr,ev) Values ( :te,:usr,:ev)"_s,
                            {{u"te"_s, kind},
                             {u"usr"_s, Cp1250::storable(administrator()).left(50)},
                             {u"ev"_s, Cp1250::storable(eventText(table, rowId)).left(200)}},
                            error);
}

} // namespace qbn
