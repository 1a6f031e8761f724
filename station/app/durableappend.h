// Appending to files that must only ever hold whole records: what is appended is on disk when the
// call returns, or the file is cut back to what it held before.
#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace DurableAppend {

// Every byte, through interrupted and short writes; false at the first error.
bool writeAll(int fd, const char *data, qint64 size);

// Appends the bytes to fd (opened with O_APPEND), which holds *size bytes, and flushes them with
// fdatasync; *size then counts them. On failure the file is cut back to *size, so a torn record
// never stands in front of the ones appended later; cutBack (when given) says whether that
// worked.
bool append(int fd, QByteArrayView bytes, qint64 *size, bool *cutBack = nullptr);

} // namespace DurableAppend
