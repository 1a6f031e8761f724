// The event-log viewer's statements over log1: the list a filter shows, and the delete of
// exactly those rows. Plain text and bound values; the viewer runs them.
#pragma once

#include "framework/helpers/tdatetime.h"
#include "framework/sql/dataset.h"

#include <QString>
#include <QStringList>

namespace qbn {

struct Log1Statement
{
    QStringList lines;
    DataSet::Params params;

    QString sql() const { return lines.join(QLatin1Char('\n')); }
};

class Log1Statements
{
public:
    // kindRow: the kind filter's row; 0 is "wszystko", row r lists kind r only. day and day2
    // bound the time of the rows (both ends included, day2 with every tenth of its millisecond
    // the database keeps). Newest first.
    static Log1Statement select(int kindRow, TDateTime day, TDateTime day2);

    // The rows that select() with the same filter listed, but none above upperId: the highest ID
    // the grid shows. A row logged after the list was read has a higher ID and stays, though it
    // matches the filter. upperId 0 (an empty list) deletes nothing.
    static Log1Statement deleteShown(int kindRow, TDateTime day, TDateTime day2, qint64 upperId);
};

} // namespace qbn
