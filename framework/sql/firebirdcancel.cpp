/*
 * Reads the Firebird attachment handle out of a Qt connection and raises a cancel on it. The
 * handle travels as a plain number, so the cancelling thread needs no QSqlDatabase.
 */
#include "framework/sql/firebirdcancel.h"

#include <QMetaType>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <ibase.h>

#include <cstring>

quint32 firebirdAttachment(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return 0;
    // Qt's driver hands out its isc_db_handle as the variant's payload.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || handle.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        return 0;
    isc_db_handle attachment = 0;
    std::memcpy(&attachment, handle.constData(), sizeof attachment);
    return quint32(attachment);
}

bool cancelFirebirdOperation(quint32 attachment)
{
    if (attachment == 0)
        return false;
    ISC_STATUS_ARRAY status{};
    // The API takes the handle by address, so it gets a local copy.
    isc_db_handle handle = attachment;
    return fb_cancel_operation(status, &handle, fb_cancel_raise) == 0;
}
