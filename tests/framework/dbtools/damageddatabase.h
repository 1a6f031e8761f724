// A station database whose data pages are damaged half way through one table: it attaches and
// its metadata and first rows read, so a backup of it fails part-way, after gbak has created its
// file and written into it (a file that is no database at all fails at the attach, before gbak
// writes anything). Backed up through a server only: the embedded engine of Firebird 3.0 that
// failed on such a file crashes when the process ends (in fb_shutdown).
#pragma once

#include "tests/support/testdatabase.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QtEndian>

namespace damageddatabase {

// The table whose pages are damaged; a backup's verbose output names it before it fails.
inline const QString Table = QStringLiteral("DUZA");

// Writes the damaged database to target; an error text, or "" when made.
inline QString make(const QString &target)
{
    int relation = 0;
    QString copied;
    {
        TestDatabase made;
        QSqlQuery q(made.db());
        // Text that does not compress, so the rows take a few dozen pages.
        if (!q.exec(QStringLiteral("create table %1 (ID integer, TXT varchar(1000))").arg(Table))
            || !q.exec(QStringLiteral("execute block as declare i integer = 0; begin "
                                      "while (i < 2000) do begin "
                                      "insert into %1 values (:i, lpad('', 900, uuid_to_char(gen_uuid()))); "
                                      "i = i + 1; end end")
                           .arg(Table))
            || !q.exec(QStringLiteral("select rdb$relation_id from rdb$relations where rdb$relation_name = '%1'")
                           .arg(Table))
            || !q.next())
            return q.lastError().text();
        relation = q.value(0).toInt();
        q.finish();
        made.db().close();
        if (!QFile::copy(made.filePath(), target))
            return QStringLiteral("not copied to ") + target;
    }
    QFile file(target);
    if (!file.open(QIODevice::ReadWrite))
        return file.errorString();
    QByteArray bytes = file.readAll();
    // On-disk structure 12: every page starts with its type (5: data page); the header page (0)
    // holds the page size at byte 16; a data page holds its relation's id at byte 20.
    const int pageSize = qFromLittleEndian<quint16>(bytes.constData() + 16);
    if (pageSize < 1024 || bytes.size() % pageSize != 0)
        return QStringLiteral("no page size in the header: %1").arg(pageSize);
    QList<qsizetype> pages;
    for (qsizetype at = 0; at + pageSize <= bytes.size(); at += pageSize)
        if (bytes[at] == 5 && qFromLittleEndian<quint16>(bytes.constData() + at + 20) == relation)
            pages.append(at);
    if (pages.size() < 4)
        return QStringLiteral("%1 holds only %2 data pages").arg(Table).arg(pages.size());
    for (qsizetype i = pages.size() / 2; i < pages.size(); ++i)
        bytes.replace(pages[i], pageSize, QByteArray(pageSize, '\0'));
    if (!file.seek(0) || file.write(bytes) != bytes.size())
        return file.errorString();
    return {};
}

} // namespace damageddatabase
