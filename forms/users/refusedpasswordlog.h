// The event-log row of a refused password: who administered, which table and row, never the
// password. The administration dialogs write it through the caller's connection.
#pragma once

#include <QString>

namespace qbn {

class RefusedPasswordLog
{
public:
    // The kind of the row: none of the application's own kinds (1..20), the library's row.
    static constexpr int kind = 0;

    // The administrator the running administration dialog was opened by, as the program handed
    // the name in; one export at a time runs, and the name is dropped when it returns.
    class AdministratorScope
    {
    public:
        explicit AdministratorScope(const QString &name);
        ~AdministratorScope();
        AdministratorScope(const AdministratorScope &) = delete;
        AdministratorScope &operator=(const AdministratorScope &) = delete;

    private:
        QString m_previous;
    };
    static QString administrator();

    // "Odrzucone hasło (już używane): <table> ID <rowId>"; a row not yet written is "nowy wiersz".
    static QString eventText(const QString &table, int rowId);

    // Writes the row in a transaction of its own; false (error set) when it could not be written.
    static bool write(const QString &connectionName, const QString &table, int rowId, QString *error = nullptr);
};

} // namespace qbn
