// Cancels what a Firebird connection is doing from another thread: a statement waiting on a
// lock, or on a server that has stopped answering, fails at once instead of holding its thread.
#pragma once

#include <QtGlobal>

class QSqlDatabase;

// The connection's attachment, read on the thread that uses the connection; 0 when it is not an
// open connection of Qt's Firebird driver.
quint32 firebirdAttachment(const QSqlDatabase &db);

// Asks the engine to cancel the operation under way on the attachment (from any thread): the
// statement waiting in it fails with "operation was cancelled" and its transaction can be rolled
// back. Nothing happens to an attachment that is idle. False when the request was refused (no
// such attachment, or cancelling is disabled on it).
bool cancelFirebirdOperation(quint32 attachment);
