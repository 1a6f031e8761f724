#include "framework/dbtools/tfupdatescript.h"

#include "framework/sql/tmyfibdatabase.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QLatin1String kComment("//");
const QLatin1String kSeparator("##");

// Upper-cased catalogue names: the catalogue pads them with blanks.
QString catalogueName(const QString &name)
{
    return name.trimmed().toUpper();
}

} // namespace

TFUpdateScript &FUpdateScript()
{
    static TFUpdateScript instance;
    return instance;
}

quint8 TFUpdateScript::kindOf(const QString &separatorLine)
{
    // A stored number: leading blanks, a sign, digits and nothing after.
    const QString field = separatorLine.mid(6, 3);
    qsizetype i = 0;
    while (i < field.size() && field.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < field.size() && (field.at(i) == u'-' || field.at(i) == u'+')) {
        negative = field.at(i) == u'-';
        ++i;
    }
    if (i == field.size())
        return 0;
    int value = 0;
    for (; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c.unicode() - u'0');
    }
    return static_cast<quint8>((negative ? -value : value) & 0xFF);
}

bool TFUpdateScript::compile(const QStringList &s)
{
    for (TFupdblock &block : ucommands) {
        block.lines.clear();
        block.used = false;
        block.kind = 0;
    }
    m_refusal.clear();

    int current = 0;
    for (const QString &line : s) {
        if (line.startsWith(kComment))
            continue;
        if (line.startsWith(kSeparator)) {
            if (current == MaxBlocks) {
                // The block table ends here; running only the first part of a script that
                // meant more could leave the schema half changed, so none of it runs.
                for (TFupdblock &block : ucommands) {
                    block.lines.clear();
                    block.used = false;
                    block.kind = 0;
                }
                m_refusal = QStringLiteral("Skrypt ma więcej niż %1 bloków - nie wykonano żadnego.").arg(MaxBlocks);
                return false;
            }
            ++current;
            ucommands[current].kind = kindOf(line);
            continue;
        }
        if (line.isEmpty())
            continue;
        ucommands[current].lines.append(line);
        ucommands[current].used = true;
    }
    return true;
}

bool TFUpdateScript::executeupd(DbQuery &ibq, QStringList &S)
{
    S.clear();
    if (!m_refusal.isEmpty()) {
        S.append(m_refusal);
        return false;
    }
    bool all = true;
    for (int i = 1; i <= MaxBlocks; ++i) {
        TFupdblock &block = ucommands[i];
        if (!block.used)
            continue;
        S.append(QStringLiteral("-------------"));
        S.append(block.lines);
        QString reason;
        block.failed = !RunBlock(ibq, block.lines, &reason);
        S.append(block.failed ? QStringLiteral(">Nie wykonano: ") + reason : QStringLiteral(">Ok"));
        all = all && !block.failed;
    }
    return all;
}

bool TFUpdateScript::RunBlock(DbQuery &ibq, const QStringList &lines, QString *reason)
{
    // The log is all the operator has to go on: it keeps the server's own words, on one line.
    const auto refused = [reason](const QSqlError &error) {
        QString text = error.databaseText().trimmed();
        if (text.isEmpty())
            text = error.text().trimmed();
        if (text.isEmpty())
            text = QStringLiteral("nieznany błąd");
        *reason = text.simplified();
        return false;
    };
    ibq.close();
    QSqlDatabase db = ibq.database();
    // The driver keeps one transaction per connection: one the caller left open is committed,
    // so the block gets a transaction of its own.
    if (!db.transaction()) {
        db.commit();
        if (!db.transaction())
            return refused(db.lastError());
    }
    QSqlQuery &q = ibq.query();
    if (!q.exec(lines.join(u'\n'))) {
        const QSqlError error = q.lastError();
        ibq.close();
        db.rollback();
        return refused(error);
    }
    ibq.close();
    // Firebird may refuse a schema change only when it is committed.
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        return refused(error);
    }
    return true;
}

bool TFUpdateScript::Is_Table(const QSqlDatabase &ibdb, const QString &tabela)
{
    QSqlQuery q(ibdb);
    q.prepare(QStringLiteral("select count(*) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 "
                             "and upper(trim(rdb$relation_name)) = ?"));
    q.addBindValue(catalogueName(tabela));
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}

bool TFUpdateScript::Is_Field(const QSqlDatabase &ibdb, const QString &tabela, const QString &pole)
{
    QSqlQuery q(ibdb);
    q.prepare(QStringLiteral("select count(*) from rdb$relation_fields where coalesce(rdb$system_flag, 0) = 0 "
                             "and upper(trim(rdb$relation_name)) = ? "
                             "and upper(trim(rdb$field_name)) = ?"));
    q.addBindValue(catalogueName(tabela));
    q.addBindValue(catalogueName(pole));
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}
