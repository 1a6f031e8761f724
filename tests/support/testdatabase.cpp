#include "tests/support/testdatabase.h"

#include <QAtomicInt>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSqlError>

#include <memory>
#include <stdexcept>

namespace {
// Schema name -> prepared template database, made once per process.
struct Template
{
    TempFolder folder;
    QString file;
};

const QString &templateFor(const QString &schema)
{
    static QHash<QString, std::shared_ptr<Template>> templates;
    auto &t = templates[schema];
    if (!t) {
        t = std::make_shared<Template>();
        t->file = t->folder.filePath(QStringLiteral("template.fdb"));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"),
                {QStringLiteral(TARVO_SOURCE_DIR "/scripts/create-db.sh"), t->file,
                 QStringLiteral(TARVO_SOURCE_DIR "/db/") + schema});
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw std::runtime_error("create-db.sh failed: " + p.readAll().toStdString());
    }
    return t->file;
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
