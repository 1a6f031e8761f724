#include "tests/support/testdatabase.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// The template of a schema is kept in the build tree and named after the content of both scripts
// that shape it, so every test process of every run shares it, and an edited schema (or creation
// script) gets a template of its own. Parallel processes wait on a lock while one of them builds;
// create-db.sh links the file to its name only once it is complete, so a process that finds the
// name finds a whole database.
QString buildTemplate(const QString &schema)
{
    const QString schemaPath = QStringLiteral(TARVO_SOURCE_DIR "/db/") + schema;
    const QString script = QStringLiteral(TARVO_SOURCE_DIR "/scripts/create-db.sh");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(contentOf(script));
    hash.addData(contentOf(schemaPath));
    const QString stem = QFileInfo(schema).completeBaseName();
    const QDir folder(QStringLiteral(TARVO_TEST_TEMPLATE_DIR));
    const QString version = QString::fromLatin1(hash.result().toHex().left(16));
    const QString file = folder.filePath(stem + QLatin1Char('-') + version + QStringLiteral(".fdb"));
    if (QFileInfo::exists(file))
        return file;

    if (!folder.mkpath(QStringLiteral(".")))
        throw std::runtime_error("cannot create " + folder.path().toStdString());
    QLockFile lock(folder.filePath(stem + QStringLiteral(".lock")));
    // A lock left by a crashed process is taken over at once (its process is gone); a live builder
    // is never mistaken for a stale one however slow the machine.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(300000))
        throw std::runtime_error("cannot take the template lock in " + folder.path().toStdString());
    if (QFileInfo::exists(file))
        return file;

    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {script, file, schemaPath});
    const bool built = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // A builder killed while holding the lock may leave its script running; should that one finish
    // first, this one's script refuses the taken name, and the template is there all the same.
    if (!built && !QFileInfo::exists(file))
        throw std::runtime_error("create-db.sh failed: " + p.readAll().toStdString());
    // Templates of earlier versions of this schema are of no further use.
    for (const QString &old : folder.entryList({stem + QStringLiteral("-*.fdb")}, QDir::Files)) {
        if (folder.filePath(old) != file)
            QFile::remove(folder.filePath(old));
    }
    return file;
}

const QString &templateFor(const QString &schema)
{
    static QHash<QString, QString> templates;
    QString &file = templates[schema];
    if (file.isEmpty())
        file = buildTemplate(schema);
    return file;
}

} // namespace

TestDatabase::TestDatabase(const QString &schema)
{
    static QAtomicInt counter;
    m_file = m_folder.filePath(QStringLiteral("test.fdb"));
    if (!QFile::copy(templateFor(schema), m_file))
        throw std::runtime_error("cannot copy the template database");
    QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
    m_connection = QStringLiteral("testdb%1").arg(counter.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_connection);
    db.setDatabaseName(m_file);
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open())
        throw std::runtime_error("cannot open the test database: " + db.lastError().text().toStdString());
}

TestDatabase::~TestDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase TestDatabase::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

QString TestDatabase::exec(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q(db());
    if (!q.prepare(sql))
        return q.lastError().text();
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bindValue(int(i), values[i]);
    return q.exec() ? QString() : q.lastError().text();
}
