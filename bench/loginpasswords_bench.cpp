// How long a wrong password takes to be refused when every person's password and badge code is
// verified (the worst case: nothing matches, every row is checked), for 10, 50 and 200 working
// persons on a fresh station database, through the same search the logins and the uniqueness
// check use. Also the time to find the last person's badge code. Then the same through the
// login of the users object over ZR_USERS (50 users, each with a password and a badge code, must
// refuse a wrong password within 3 s), for 10, 50 and 200 users.
#include "bench/benchdatabase.h"
#include "framework/helpers/storedpassword.h"
#include "framework/core/loggingdialog.h"
#include "framework/core/tzrconfig.h"
#include "framework/sql/loginpasswordsearch.h"
#include "framework/users/tzr_usr.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

bool fill(const QString &connection, int persons)
{
    QSqlDatabase db = QSqlDatabase::database(connection);
    QSqlQuery q(db);
    if (!q.exec(u"delete from uprawnienia"_s) || !q.exec(u"delete from personel"_s))
        return false;
    for (int i = 1; i <= persons; ++i) {
        q.prepare(u"insert into personel (nazwisko, imie, pass, zablokowany) values (?, ?, ?, 0) returning id"_s);
        q.addBindValue(u"Nazwisko%1"_s.arg(i));
        q.addBindValue(u"Imię"_s);
        q.addBindValue(QString::fromLatin1(StoredPassword::make(u"haslo%1"_s.arg(i))));
        if (!q.exec() || !q.next())
            return false;
        const int id = q.value(0).toInt();
        q.prepare(u"insert into uprawnienia (idusera, dkey, pass2) values (?, ?, ?)"_s);
        q.addBindValue(id);
        q.addBindValue(QString());
        q.addBindValue(QString::fromLatin1(StoredPassword::make(u"kod%1"_s.arg(i))));
        if (!q.exec())
            return false;
    }
    return true;
}

bool fillUsers(const QString &connection, int users)
{
    QSqlQuery q(QSqlDatabase::database(connection));
    if (!q.exec(u"delete from zr_users"_s))
        return false;
    for (int i = 1; i <= users; ++i) {
        q.prepare(u"insert into zr_users (nazwisko, imie, pass, passa, status, profil) values (?, ?, ?, ?, 0, 1)"_s);
        q.addBindValue(u"Nazwisko%1"_s.arg(i));
        q.addBindValue(u"Imię"_s);
        q.addBindValue(QString::fromLatin1(StoredPassword::make(u"haslo%1"_s.arg(i))));
        q.addBindValue(QString::fromLatin1(StoredPassword::make(u"kod%1"_s.arg(i))));
        if (!q.exec())
            return false;
    }
    return true;
}

// The ZR_USERS login: its own search reads every row's two values in one statement.
int benchUsersLogin(const QString &connection)
{
    TZRConfig cfg;
    cfg.DB.BaseDataBase = connection;
    LoggingDialog dialog;
    TZR_Usr usr(cfg, [&dialog]() -> TZR_Dialog & { return dialog; });
    usr.uset.p_max = 1;
    std::printf("\nZR_USERS login (goal: a wrong password among 50 users within 3000 ms)\n");
    std::printf("%8s %8s %14s %18s\n", "users", "values", "wrong [ms]", "last badge [ms]");
    for (int users : {10, 50, 200}) {
        if (!fillUsers(connection, users)) {
            std::fprintf(stderr, "cannot fill %d users\n", users);
            return 1;
        }
        QElapsedTimer t;
        t.start();
        const bool wrong = usr.logowanie_s(u"nieznane"_s);
        const qint64 wrongMs = t.elapsed();
        t.restart();
        const bool last = usr.logowanie_s(u"KOD%1"_s.arg(users));
        const qint64 lastMs = t.elapsed();
        if (wrong || !last || usr.CU.user != u"Nazwisko%1"_s.arg(users)) {
            std::fprintf(stderr, "the ZR_USERS login did not answer as it should\n");
            return 1;
        }
        std::printf("%8d %8d %14lld %18lld%s\n", users, users * 2, static_cast<long long>(wrongMs),
                    static_cast<long long>(lastMs), users == 50 ? (wrongMs <= 3000 ? "  goal met" : "  GOAL MISSED") : "");
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString connection = u"bench"_s;
    if (!openFreshStationDatabase(dir, connection).isValid())
        return 1;
    const LoginPasswordSearch search(connection, {{u"personel"_s, u"id"_s, u"pass"_s},
                                                  {u"uprawnienia"_s, u"idusera"_s, u"pass2"_s}});
    std::printf("cores: %u\n", std::thread::hardware_concurrency());
    std::printf("%8s %8s %14s %18s\n", "persons", "values", "wrong [ms]", "last badge [ms]");
    for (int persons : {10, 50, 200}) {
        if (!fill(connection, persons)) {
            std::fprintf(stderr, "cannot fill %d persons\n", persons);
            return 1;
        }
        LoginPasswordSearch::Match m;
        QString error;
        QElapsedTimer t;
        t.start();
        const bool okWrong = search.find(u"nieznane"_s, &m, &error);
        const qint64 wrongMs = t.elapsed();
        if (!okWrong || m.found()) {
            std::fprintf(stderr, "wrong password: %s\n", qUtf8Printable(error));
            return 1;
        }
        t.restart();
        const bool okLast = search.find(u"KOD%1"_s.arg(persons), &m, &error);
        const qint64 lastMs = t.elapsed();
        if (!okLast || m.column != 1) {
            std::fprintf(stderr, "last badge not found: %s\n", qUtf8Printable(error));
            return 1;
        }
        std::printf("%8d %8d %14lld %18lld\n", persons, persons * 2, static_cast<long long>(wrongMs),
                    static_cast<long long>(lastMs));
    }
    return benchUsersLogin(connection);
}
