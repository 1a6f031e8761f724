// The database tools' plain parts: database names, the server login and the SQL template notation.
#include "framework/sql/tzr_dbtools.h"

#include "framework/helpers/cp1250.h"
#include "framework/helpers/protectedvalue.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

namespace {

// The names are plain joins, so the folder or server path has to bring its own trailing slash.
// Test mode puts localhost: in front of the local path, and an empty server path leaves the bare
// file name.
TEST(DatabaseNames, AreBuiltFromFolderServerPathAndFile)
{
    struct Case
    {
        const char *name;
        QString built;
        QString expected;
    };
    const QString bazy = QStringLiteral("/opt/tarvo/bazy/");
    const QString fdb = QStringLiteral("tarvominidb.fdb");
    const Case cases[] = {
        {"embedded", TZR_DBTools::localDatabaseName(bazy, fdb, false), QStringLiteral("/opt/tarvo/bazy/tarvominidb.fdb")},
        {"test mode goes through the local server", TZR_DBTools::localDatabaseName(bazy, fdb, true),
         QStringLiteral("localhost:/opt/tarvo/bazy/tarvominidb.fdb")},
        {"server host and folder", TZR_DBTools::serverDatabaseName(QStringLiteral("192.168.1.20:/srv/firebird/"), fdb),
         QStringLiteral("192.168.1.20:/srv/firebird/tarvominidb.fdb")},
        {"server with a port", TZR_DBTools::serverDatabaseName(QStringLiteral("serwer/3051:/data/"), fdb),
         QStringLiteral("serwer/3051:/data/tarvominidb.fdb")},
        {"no server path in the ini", TZR_DBTools::serverDatabaseName(QString(), fdb), fdb},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.built, c.expected) << c.name;
}

// A caret becomes a quote, < becomes '|| and > becomes ||'. In the first template the last >
// stands right before the closing caret, so ||' and ' meet and the result ends in ||'', an empty
// string that adds nothing. Text without these marks passes through unchanged.
TEST(Splf, TurnsATemplateIntoAStringExpression)
{
    EXPECT_EQ(TZR_DBTools::splf(QStringLiteral("^Nr <NR> of <ILE>^")), QStringLiteral("'Nr '||NR||' of '||ILE||''"));
    EXPECT_EQ(TZR_DBTools::splf(QStringLiteral("nazwa, opis")), QStringLiteral("nazwa, opis"));
}

// Accepted keys are split at the first dollar, and spaces are dropped from both halves: a$b$c
// gives user a and password b$c. A refused key must leave the default login as it was.
TEST(ChangeServerLogin, OpensTheProtectedOrOlderLoginAndRefusesAnythingElse)
{
    TempFolder keys;
    const ProtectedValue protector(keys.filePath(QStringLiteral("protect.key")));
    // A second key file, so that a value can be well formed and still not open with protector.
    const ProtectedValue otherKey(keys.filePath(QStringLiteral("other.key")));
    const auto sealed = [](const ProtectedValue &p, const QString &text) { return p.protect(text).text; };
    // The older form: the text as Windows-1250 bytes in Base64, with no key involved. The Polish
    // letters in its case check that the bytes are decoded with the same code page.
    const auto base64 = [](const QString &text) { return QString::fromLatin1(Cp1250::encode(text).toBase64()); };

    struct Case
    {
        const char *name;
        QString key;
        bool accepted;
        QString login;
        QString password;
    };
    const Case cases[] = {
        {"protected", sealed(protector, QStringLiteral("admin$Tajne hasło")), true, QStringLiteral("user_name=admin"),
         QStringLiteral("password=Tajnehasło")},
        {"spaces go from both parts", sealed(protector, QStringLiteral(" ad min $ p w ")), true,
         QStringLiteral("user_name=admin"), QStringLiteral("password=pw")},
        {"no dollar: all user name", sealed(protector, QStringLiteral("operator")), true,
         QStringLiteral("user_name=operator"), QStringLiteral("password=")},
        {"second dollar belongs to the password", sealed(protector, QStringLiteral("a$b$c")), true,
         QStringLiteral("user_name=a"), QStringLiteral("password=b$c")},
        {"older Base64 value", base64(QStringLiteral("kierownik$zażółć")), true, QStringLiteral("user_name=kierownik"),
         QStringLiteral("password=zażółć")},
        {"plain text is no login", QStringLiteral("SYSDBA$masterkey"), false, {}, {}},
        {"sealed with another key", sealed(otherKey, QStringLiteral("x$y")), false, {}, {}},
        {"empty key", QString(), false, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so a refused key cannot pass or fail on a login left by the
        // case before.
        TZR_DBTools tools;
        tools.setDefaultLogin(QString());
        tools.change_login_key = c.key;
        EXPECT_EQ(tools.ChangeServerLogin(protector), c.accepted);
        // Both halves are checked on refusal too, since a login taken over by half would pair one
        // user with another's password.
        EXPECT_EQ(tools.dbc_login, c.accepted ? c.login : QStringLiteral("user_name=SYSDBA"));
        EXPECT_EQ(tools.dbc_password, c.accepted ? c.password : QStringLiteral("password="));
    }
}

} // namespace
