// The naming rules of the database tools: where a connection name points, what a backup file is
// called, which login the service gets.
#include "framework/dbtools/dbbackupservice.h"

#include <gtest/gtest.h>

namespace {

// The expected outcome of splitting one connection name. The texts are narrow UTF-8 literals,
// converted with fromUtf8 in the test, so a path may hold letters such as "ł".
struct SplitCase
{
    // Becomes part of the GoogleTest name, so it must be unique within the list and use only
    // letters, digits and underscores.
    const char *label;
    const char *name;
    // Empty when the name has no server part; the test then also expects embedded() to be true.
    const char *server;
    const char *path;
};

class ConnectionNameSplit : public ::testing::TestWithParam<SplitCase>
{};

TEST_P(ConnectionNameSplit, GivesServerAndPath)
{
    const SplitCase &c = GetParam();
    const DbConnectionName n = DbConnectionName::split(QString::fromUtf8(c.name));
    EXPECT_EQ(n.server, QString::fromUtf8(c.server));
    EXPECT_EQ(n.path, QString::fromUtf8(c.path));
    EXPECT_EQ(n.embedded(), QString::fromUtf8(c.server).isEmpty());
}

// The server ends at the first colon: "serwer:C:\BAZY\DB.FDB" gives "serwer" and keeps the drive's
// own colon in the path. A port stays with the server, as in "localhost/3051".
INSTANTIATE_TEST_SUITE_P(
    Names, ConnectionNameSplit,
    ::testing::Values(SplitCase{"bare_path_is_embedded", "/srv/bazy/TARVO.FDB", "", "/srv/bazy/TARVO.FDB"},
                      SplitCase{"relative_path_is_embedded", "bazy/TARVO.FDB", "", "bazy/TARVO.FDB"},
                      SplitCase{"localhost_is_a_server", "localhost:/srv/bazy/TARVO.FDB", "localhost",
                                "/srv/bazy/TARVO.FDB"},
                      SplitCase{"host_with_port", "localhost/3051:/srv/b.fdb", "localhost/3051", "/srv/b.fdb"},
                      SplitCase{"remote_windows_path", "serwer:C:\\BAZY\\DB.FDB", "serwer", "C:\\BAZY\\DB.FDB"},
                      SplitCase{"localhost_windows_path", "localhost:C:\\BAZY\\DB.FDB", "localhost",
                                "C:\\BAZY\\DB.FDB"},
                      SplitCase{"polish_folder", "/srv/zakład/baza.fdb", "", "/srv/zakład/baza.fdb"}),
    [](const auto &info) { return std::string(info.param.label); });

struct BackupNameCase
{
    const char *label;
    const char *database;
    const char *backup;
};

class BackupFileName : public ::testing::TestWithParam<BackupNameCase>
{};

TEST_P(BackupFileName, SitsBesideTheDatabaseWithTheDateInItsName)
{
    const BackupNameCase &c = GetParam();
    // One-digit parts check the zero padding, and the 41 seconds must not show: the name ends in
    // _2026_03_07_09_05.
    const TDateTime when = TDateTime::encode(2026, 3, 7, 9, 5, 41);
    EXPECT_EQ(backupFileNameFor(QString::fromUtf8(c.database), when), QString::fromUtf8(c.backup));
}

// Only an extension of the file name itself is replaced: "foto.base.fdb" keeps "foto.base", while
// the dot in "/b.d/baza" belongs to the folder and must not cut the path.
INSTANTIATE_TEST_SUITE_P(
    Names, BackupFileName,
    ::testing::Values(BackupNameCase{"linux_path", "/srv/bazy/TARVO.FDB", "/srv/bazy/TARVO_2026_03_07_09_05.gbk"},
                      BackupNameCase{"windows_server_path", "C:\\BAZY\\DB.FDB", "C:\\BAZY\\DB_2026_03_07_09_05.gbk"},
                      BackupNameCase{"only_last_extension_goes", "/b/foto.base.fdb", "/b/foto.base_2026_03_07_09_05.gbk"},
                      BackupNameCase{"no_extension", "/b/baza", "/b/baza_2026_03_07_09_05.gbk"},
                      BackupNameCase{"dot_in_folder_only", "/b.d/baza", "/b.d/baza_2026_03_07_09_05.gbk"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(ServiceLogin, TakesTheValuesOfTheLoginLinesOnly)
{
    // The value runs from the first equals sign to the end, so a password may contain one:
    // "password=a=b" gives "a=b".
    const DbServiceLogin a = DbServiceLogin::fromLines(QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=a=b"));
    EXPECT_EQ(a.user, QStringLiteral("SYSDBA"));
    EXPECT_EQ(a.password, QStringLiteral("a=b"));
    // A line with another key must not lend its value to the user, and a null line gives an empty
    // password.
    const DbServiceLogin b = DbServiceLogin::fromLines(QStringLiteral("lc_ctype=WIN1250"), QString());
    EXPECT_TRUE(b.user.isEmpty());
    EXPECT_TRUE(b.password.isEmpty());
}

} // namespace
