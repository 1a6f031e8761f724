/*
 * Wipes the station's recorded data after a yes/no question and a code check, and tells the
 * operator how it ended. The order in run matters: saving is blocked and the recordings callback
 * told before the database procedure starts, and the counters files are removed only after its
 * commit. A failed deletion lifts the block again, while after a successful one run leaves it set
 * and asks for a restart.
 */
#include "station/app/datawipe.h"

#include "framework/core/tzr_dialog.h"
#include "framework/helpers/cp1250.h"
#include "framework/helpers/storedpassword.h"
#include "framework/helpers/tinifile.h"
#include "station/data/ttmdm.h"
#include "station/engine/stationdata.h"
#include "station/engine/tsvbase.h"

#include <QFile>
#include <QStringList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

bool DataWipe::codeMatches(const QString &typed, const QString &storedCode)
{
    if (typed.isEmpty() || storedCode.isEmpty())
        return false;
    // Upper-casing pairs with protectStoredCode, which hashes the upper-cased code: a typed "ab1"
    // is compared as "AB1".
    return StoredPassword::match(typed.toUpper(), Cp1250::encode(storedCode));
}

bool DataWipe::protectStoredCode(const QString &settingsIniPath)
{
    TIniFile ini(settingsIniPath);
    const QString stored = ini.ReadString(CodeSection, CodeKey, QString()).trimmed();
    if (stored.isEmpty() || StoredPassword::isHashed(Cp1250::encode(stored)))
        return true;
    return ini.WriteString(CodeSection, CodeKey, QString::fromLatin1(StoredPassword::make(stored.toUpper())));
}

bool DataWipe::deleteAll(const QString &connectionName, QString *error)
{
    // The false keeps Qt from opening a closed connection, so that case is reported below instead.
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!db.isOpen())
        return fail(QStringLiteral("brak połączenia z bazą danych"));
    if (!db.transaction())
        return fail(db.lastError().text());
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("execute procedure delete_all(%1)").arg(TTMDM::DeleteAllGuard))) {
        const QString why = q.lastError().text();
        q.finish();
        db.rollback();
        return fail(why);
    }
    q.finish();
    if (!db.commit()) {
        // The text is copied before the rollback, which could replace the connection's last error.
        const QString why = db.lastError().text();
        db.rollback();
        return fail(why);
    }
    return true;
}

DataWipe::Result DataWipe::run()
{
    TZR_Dialog &d = m_setup.dialog;
    if (!d.YesNo(QStringLiteral("czy chcesz <b>SKASOWAĆ WSZYSTKIE DANE ?\?</b><br> nie zostanie skasowana konfiguracja")))
        return Result::Declined;
    const QString typed = d.GetText(QString(), QStringLiteral("kod"), QStringLiteral("Podaj kod z dokumentacji"), 10, 1,
                                    false);
    // Comes before the code is read, so a clear code is compared in its upper-cased, hashed form
    // once the rewrite succeeds.
    protectStoredCode(m_setup.settingsIniPath);
    const QString stored = TIniFile(m_setup.settingsIniPath).ReadString(CodeSection, CodeKey, QString());
    if (!codeMatches(typed, stored))
        return Result::CodeRefused;

    // The counters in memory still hold the old values: saving them again would bring the
    // wiped data back at the next start. Rows and a counters copy queued before the wipe
    // must not land after it either.
    m_setup.globalVar.dont_save_db = true;
    const auto tell = [this](Step step) {
        if (m_setup.recordings)
            m_setup.recordings(step);
    };
    tell(Step::Before);
    QString error;
    const bool deleted = deleteAll(m_setup.connectionName, &error);
    tell(deleted ? Step::Wiped : Step::Failed);
    if (!deleted) {
        // The rows are still in the database, so the counters in memory still belong to them and
        // may be saved again.
        m_setup.globalVar.dont_save_db = false;
        d.OK_Info(QStringLiteral("Nie udało się skasować danych: ") + error.toHtmlEscaped());
        return Result::Failed;
    }
    // A counters file left behind would bring the old counts back at the next start.
    QStringList left;
    for (const QString &name : {TSVBase::fallbackFileName(), TSVBase::counterFileName()}) {
        const QString path = m_setup.programFolder + name;
        // remove also fails for a file that was never there; only one that still exists counts as
        // left behind.
        if (!QFile::remove(path) && QFile::exists(path))
            left << path;
    }
    if (!left.isEmpty()) {
        d.OK_Info(QStringLiteral("Dane w bazie zostały skasowane, ale nie udało się usunąć pliku liczników: ")
                  + left.join(QStringLiteral(", ")).toHtmlEscaped()
                  + QStringLiteral("<br>Proszę usunąć go przed ponownym uruchomieniem programu."));
        // Failed is returned here although the rows are already gone, and dont_save_db stays set.
        return Result::Failed;
    }
    d.OK_Info(QStringLiteral("Dane zostały skasowane. Proszę zrestartować program"));
    return Result::Done;
}
