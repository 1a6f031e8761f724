// What the database information, backup and copy windows share: the configuration they read and
// a few helpers of theirs.
#pragma once

#include "framework/core/tzr_dialog.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QString>

// The connections are Qt connection names; a database's own name is the connection's database
// name ("host:path" or a file path).
struct DatabaseToolsSetup
{
    QString appName;
    QString baseConnection;
    bool useFoto = false;
    QString fotoConnection;
    bool useFiles = false;
    QString fileConnection;
    // The settings ini, where the copy window keeps its last target folder.
    QString settingsIni;
    TZR_Dialog *dialog = nullptr;

    // What the framework's root holds.
    static DatabaseToolsSetup fromRoot();
};

// Shared by the three windows only.
namespace DatabaseToolWindowsDetail {

inline QString databaseNameOf(const QString &connection)
{
    return QSqlDatabase::database(connection, false).databaseName();
}

// Lets the window paint while a long blocking step runs on its thread; the operator's input
// waits, so no second run starts meanwhile.
inline void repaintNow()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

inline QPlainTextEdit *memo(QWidget *parent, const QString &name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

inline void tellStop(const DatabaseToolsSetup &setup, const QString &text)
{
    if (setup.dialog)
        setup.dialog->OK_Stop(text);
}

} // namespace DatabaseToolWindowsDetail
