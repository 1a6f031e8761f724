// How large an attached database is, as the engine's monitoring tables tell it.
#pragma once

#include <QString>

#include <optional>

namespace DbInformation {

// Allocated pages × page size of the database behind the Qt connection, in bytes; absent when the
// connection is not open or the engine does not answer.
std::optional<qint64> databaseSize(const QString &connectionName);

// The size as the information window shows it: "#,###,##0", or "brak połączenia" when the
// database cannot be asked.
QString sizeText(const std::optional<qint64> &size);

} // namespace DbInformation
