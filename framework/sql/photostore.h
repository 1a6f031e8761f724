// Storing and reading JPEG photos in table FOTOGRAFIE of the photo database: by a photo's own id,
// or as the one photo of an owner pair (IDP, ID1). Checking that the bytes are a picture is the
// caller's work; this class only moves them.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class PhotoStore
{
public:
    struct Outcome
    {
        int id = 0;
        QString error;
        bool ok() const { return id > 0; }
    };

    // The statements as the photo dialogs and the framework's photo storage write them.
    static const QString insertSql;
    static const QString updateSql;
    static const QString ownerInsertSql;
    static const QString ownerUpdateSql;
    static const QString readSql;
    static const QString ownerReadSql;

    // db: an open connection to the photo database; the store never opens or closes it.
    explicit PhotoStore(const QSqlDatabase &db) : m_db(db) {}

    // A new row; its id comes back from the insert itself, never from the table's highest id:
    // another client may insert between the commit and any later read.
    Outcome insert(const QByteArray &jpeg, const QString &fileName);
    // Replaces photo id. A missing row changes nothing and is a failure.
    Outcome update(int id, const QByteArray &jpeg, const QString &fileName);
    // The pair's row replaced, or a new row made for it. When another writer made the pair's row
    // between the look and the insert, the unique index refuses the insert and the store is
    // retried as the update, so the pair keeps one row.
    Outcome storeForOwner(int idp, int id1, const QByteArray &jpeg, const QString &fileName);

    // The stored bytes; empty for a missing row, a row without a picture or a database error
    // (which goes to *error; a missing row leaves it empty).
    QByteArray read(int id, QString *error = nullptr);
    QByteArray readForOwner(int idp, int id1, QString *error = nullptr);

    // The name without its folder (either kind of separator), every character code page 1250
    // lacks as "?", cut to the column's 255 characters.
    static QString storableFileName(const QString &path);

    static QString missingPhotoText(int id);

private:
    // The pair's row id: 0 when there is none, -1 on a database error (in *error).
    int ownerRowId(int idp, int id1, QString *error);
    Outcome updateOwner(int idp, int id1, const QByteArray &jpeg, const QString &fileName);
    QByteArray readOne(const QString &sql, const QHash<QString, QVariant> &params, QString *error);

    QSqlDatabase m_db;
};
