// Recomputes the selectivity Firebird keeps for each index. An index created on an empty table
// keeps the statistics of that moment until told otherwise, and the optimizer then passes over
// it for a scan: the station's tables start empty and grow by the hour.
#pragma once

#include <QString>

class QSqlDatabase;

namespace IndexStatistics {

// Runs SET STATISTICS INDEX for every active index of the database's own tables, all in one
// transaction: either every index gets its new statistics or none does (false, with the reason
// in error). indexes (optional) counts those recomputed.
bool recompute(QSqlDatabase db, int *indexes, QString *error);

} // namespace IndexStatistics
