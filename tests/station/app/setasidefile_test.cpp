// The file of rows the database refused, read by the real reader: isql loads it into a fresh
// station database, and the tables then hold what the recorder's own insert stores for the same
// rows, however awkward their texts and values. A failed append leaves no torn block behind.
#include "station/app/setasidefile.h"

#include "tests/support/qstringprinter.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

#include <csignal>
#include <limits>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Carries milliseconds so that a lost fraction shows. Firebird keeps four fractional digits, which
// is why the texts expected below end in .1230.
const TDateTime SetAsideTime = TDateTime::encode(2026, 3, 10, 13, 58, 0, 123);

struct SetAsideEventCase
{
    const char *name;
    TTMDM::EventRow row;
};

// The pattern has six characters, so 33 repeats fill 198 and the cut at 200 falls after the next
// two letters, right before a quote. Cutting after the quotes are doubled, or counting UTF-8
// bytes, would give a different text.
QString setAsideLongText()
{
    // 250 characters with quotes and diacritics on both sides of the cut at 200.
    QString text;
    while (text.size() < 250)
        text += QStringLiteral("Łą'ź; ");
    return text.left(250);
}

std::vector<SetAsideEventCase> setAsideEventCases()
{
    // Each row is one second after the one before it, so rows also differ by time, and sv points a
    // failure back to its case.
    const auto at = [](int seconds, int sv, const QString &text) {
        return TTMDM::EventRow{SetAsideTime + seconds / TDateTime::SecondsPerDay, sv, TTMDM::evProgram, text};
    };
    // Added to the text as a character of its own, so the string really holds a NUL in the middle
    // and goes on after it.
    const QChar nul(u'\0');
    // Positions count: the loading test looks up the long text as row 5 and the program event as
    // row 6, and splits the list after seven rows. Add new cases at the end. The control
    // characters are written as adjacent literals because a hex escape would otherwise take a
    // following letter such as d as one more digit.
    return {
        {"quotes", at(0, 1, QStringLiteral("Operator's ''note'' and 'x'"))},
        {"comment closers", at(1, 2, QStringLiteral("*/ end /* start -- dash"))},
        {"line breaks", at(2, 3, QStringLiteral("line one\nline two\r\nline three\rfour"))},
        {"statements", at(3, 4, QStringLiteral("a'); COMMIT; DELETE FROM log_ev; --"))},
        {"diacritics", at(4, 5, QStringLiteral("Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ"))},
        {"250 characters", at(5, 6, setAsideLongText())},
        {"program event", at(6, 0, QStringLiteral("Uruchomienie programu"))},
        {"control characters", at(7, 7, QStringLiteral("a\tb") + nul + QStringLiteral("c\x1b" "d\x7f" "e\x01"))},
        {"line breaks at both ends", at(8, 8, QStringLiteral("\nśrodek\n"))},
        {"outside the code page", at(9, 9, QStringLiteral("emoji 😀, 日本 and € ‰"))},
        {"empty", at(10, 10, QStringLiteral(""))},
        {"null", at(11, 11, QString())},
        {"a lone quote", at(12, 12, QStringLiteral("'"))},
        {"isql commands", at(13, 13, QStringLiteral("SET TERM ^ ;\nQUIT;\nSET NAMES WIN1250;"))},
        {"placeholders and backslashes", at(14, 14, QStringLiteral("%1 %2 C:\\dir\\n \\' \\"))},
    };
}

std::vector<TTMDM::HourlyRow> setAsideHourlyRows()
{
    // The time moves on by sv hours, the second field runs through 1 to 3, and d_l starts below
    // zero: 10 * 1 - 25 is -15. Negative counts are thus covered without rows of their own.
    const auto row = [](int sv, float d_g, qint32 d_time, qint32 d_none, qint32 d_tmp) {
        return TTMDM::HourlyRow{SetAsideTime + sv / 24.0, 1 + sv % 3, sv, 10 * sv - 25, d_g, d_time, d_none, d_tmp};
    };
    const float max = std::numeric_limits<float>::max();
    // Row 1 has all three times above 3600, where the insert caps them, while row 2 sits on the
    // limit and just under it. The floats are ones a short decimal text tends to spoil: both
    // extremes, the smallest positive value, and 16777217, which a float can only hold as
    // 16777216.
    return {
        row(1, 0.1f, 5000, 3601, 100000),
        row(2, 12.5f, 3600, 3599, 0),
        row(3, 1234567.875f, 0, 0, 0),
        row(4, -0.3f, 1, 2, 3),
        row(5, max, 3600, 3600, 3600),
        row(6, -max, 1, 1, 1),
        row(7, std::numeric_limits<float>::denorm_min(), 1, 1, 1),
        row(8, 1e20f, 1, 1, 1),
        row(9, 3.0e-5f, 1, 1, 1),
        row(10, 16777217.0f, 7200, 7200, 7200),
        row(11, 2.0f / 3.0f, 1, 1, 1),
        row(12, 0.0f, 0, 0, 0),
    };
}

// Loads the script with isql into the database, whose connection is closed meanwhile (the
// embedded engine lets one process at a time have the file): its exit code and output.
int setAsideLoad(TestDatabase &db, const QString &script, const QString &charset, QString *output)
{
    // The handle is taken from the TestDatabase again afterwards and reopened, so callers can
    // query the tables straight after a load.
    db.db().close();
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")};
    // With no charset the option is left out altogether, which is the way the command in the
    // script's own header runs it.
    if (!charset.isEmpty())
        arguments << QStringLiteral("-ch") << charset;
    arguments << QStringLiteral("-i") << script << db.filePath();
    QProcess p;
    // Error messages of isql join its normal output, so the caller sees them in one text, and an
    // empty text means that nothing was reported.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("isql-fb"), arguments);
    const bool finished = p.waitForFinished(120000);
    *output = QString::fromUtf8(p.readAll());
    // EXPECT rather than ASSERT, because a function that returns a value cannot be left by an
    // ASSERT.
    QSqlDatabase reopened = db.db();
    EXPECT_TRUE(reopened.open()) << reopened.lastError().text().toStdString();
    // -1 stands for a program that did not start, ran beyond two minutes or crashed, so none of
    // these can be mistaken for the exit code 0.
    return finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Every column of every row, one line per row: the time as Firebird keeps it (four fractional
// digits), the text as its code-page bytes besides its characters, the count to the last bit.
QStringList setAsideEventsIn(const TestDatabase &db)
{
    QSqlQuery q(db.db());
    EXPECT_TRUE(q.exec(QStringLiteral("select cast(czas as varchar(24)), sv, mode, ev, "
                                      "cast(ev as varchar(200) character set octets) from log_ev order by id")))
        << q.lastError().text().toStdString();
    // A null text becomes NULL and an empty one [], so the two cannot be confused. The five values
    // go into one arg() call, which fills the places in a single pass; chained calls would replace
    // the %1 inside the placeholder case's own text.
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 | %2 | %3 | %4 | %5")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).isNull() ? QStringLiteral("NULL") : u'[' + q.value(3).toString() + u']',
                         QString::fromLatin1(q.value(4).toByteArray().toHex()));
    return rows;
}

QStringList setAsideHourlyIn(const TestDatabase &db)
{
    QSqlQuery q(db.db());
    EXPECT_TRUE(q.exec(QStringLiteral("select cast(czas as varchar(24)), z, sv, mod, d_l, d_g, d_time, d_none, d_tmp, "
                                      "r1, r2 from raporth order by sv, czas")))
        << q.lastError().text().toStdString();
    QStringList rows;
    while (q.next()) {
        // Seventeen significant digits tell any two doubles apart, so d_g at index 5 is compared
        // without rounding. The other columns are integers or text and need no special form.
        QStringList fields;
        for (int i = 0; i < 11; ++i)
            fields << (q.value(i).isNull() ? QStringLiteral("NULL")
                       : i == 5            ? QString::number(q.value(i).toDouble(), 'g', 17)
                                           : q.value(i).toString());
        rows << fields.join(QStringLiteral(" | "));
    }
    return rows;
}

std::vector<TTMDM::EventRow> setAsideEventRows(const std::vector<SetAsideEventCase> &cases)
{
    std::vector<TTMDM::EventRow> rows;
    for (const SetAsideEventCase &c : cases)
        rows.push_back(c.row);
    return rows;
}

QStringList setAsideLines(const QString &path)
{
    // Split at line feeds only: a carriage return left in the script stays inside its line, where
    // the comparisons of whole lines can notice it.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll()).split(u'\n');
}

// Reasons that would break out of a block comment, a quoted string or the comment line, and then
// delete the rows loaded before them.
const QString SetAsideReasons[] = {
    QStringLiteral("exception 1\nE_REFUSED\n*/ DELETE FROM log_ev; /*\r\n-- 'quoted'; COMMIT;"),
    QStringLiteral("validation error for column \"EV\", value \"*** null ***\"\x00\x1b\rDELETE FROM log_ev;"),
    QStringLiteral("arithmetic exception, numeric overflow, or string truncation\u2028DELETE FROM log_ev;\n"
                   "DELETE FROM log_ev;"),
};

TEST(SetAsideFile, LoadedByIsqlItStoresWhatTheRecordersInsertStores)
{
    const std::vector<SetAsideEventCase> cases = setAsideEventCases();
    const std::vector<TTMDM::EventRow> events = setAsideEventRows(cases);
    const std::vector<TTMDM::HourlyRow> hourly = setAsideHourlyRows();

    TempFolder folder;
    const QString path = folder.filePath(SetAsideFile::fileName());
    {
        // Three blocks, the second appended by another object to the file the first one made.
        SetAsideFile file(path);
        EXPECT_EQ(file.path(), path);
        // The reasons are chosen so that the first two blocks would lose rows if any of their
        // lines were run as SQL instead of staying a comment.
        ASSERT_TRUE(file.append(std::vector<TTMDM::EventRow>(events.begin(), events.begin() + 7), SetAsideReasons[0]))
            << file.errorString().toStdString();
        SetAsideFile again(path);
        ASSERT_TRUE(again.append(std::vector<TTMDM::EventRow>(events.begin() + 7, events.end()), SetAsideReasons[1]));
        ASSERT_TRUE(file.append(hourly, SetAsideReasons[2]));
    }

    // The expected tables come from the recorder's own insert, not from values written out here.
    // If that insert changes how it cuts or converts a row, the script has to follow, and this
    // test shows when it does not.
    TestDatabase viaRecorder;
    {
        QSqlDatabase db = viaRecorder.db();
        QString error;
        ASSERT_TRUE(TTMDM::writeEvents(db, events, &error)) << error.toStdString();
        ASSERT_TRUE(TTMDM::writeHourlyRows(db, hourly, &error)) << error.toStdString();
    }
    const QStringList expectedEvents = setAsideEventsIn(viaRecorder);
    const QStringList expectedHourly = setAsideHourlyIn(viaRecorder);
    // An insert that quietly dropped rows would make both sides agree on too little, so the
    // reference is counted first.
    ASSERT_EQ(expectedEvents.size(), qsizetype(cases.size()));
    ASSERT_EQ(expectedHourly.size(), qsizetype(hourly.size()));
    // What the insert itself does to a row: the text cut to the column, the seconds capped.
    EXPECT_TRUE(expectedEvents[5].contains(u'[' + setAsideLongText().left(200) + u']')) << expectedEvents[5].toStdString();
    EXPECT_TRUE(expectedEvents[6].startsWith(QStringLiteral("2026-03-10 13:58:06.1230 | 0 |"))) << expectedEvents[6].toStdString();
    // 5000, 3601 and 100000 all come back as 3600; the two zeros after them are r1 and r2.
    EXPECT_TRUE(expectedHourly[0].endsWith(QStringLiteral("| 3600 | 3600 | 3600 | 0 | 0"))) << expectedHourly[0].toStdString();

    // isql connects before it reads the script: whatever character set it connects with, the
    // texts arrive as they were.
    for (const QString &charset : {QString(), QStringLiteral("UTF8"), QStringLiteral("WIN1250")}) {
        SCOPED_TRACE(charset.isEmpty() ? std::string("no character set given") : charset.toStdString());
        TestDatabase loaded;
        QString output;
        ASSERT_EQ(setAsideLoad(loaded, path, charset, &output), 0) << output.toStdString();
        // A refused statement leaves a message here, so an empty output is checked besides the
        // exit code.
        EXPECT_EQ(output.trimmed(), QString());
        const QStringList storedEvents = setAsideEventsIn(loaded);
        // Must stop the test when the counts differ, because the loop below uses the same index
        // for both lists.
        ASSERT_EQ(storedEvents.size(), expectedEvents.size()) << storedEvents.join(u'\n').toStdString();
        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(storedEvents[qsizetype(i)], expectedEvents[qsizetype(i)]) << cases[i].name;
        EXPECT_EQ(setAsideHourlyIn(loaded), expectedHourly);
    }
}

TEST(SetAsideFile, IsAnOwnerOnlyScriptWithOneHeaderAndACommentedBlockPerAppend)
{
    TempFolder folder;
    const QString path = folder.filePath(SetAsideFile::fileName());
    const TTMDM::EventRow plain{SetAsideTime, 0, TTMDM::evProgram, QStringLiteral("Uruchomienie")};
    const TTMDM::EventRow broken{SetAsideTime, 3, TTMDM::evSwitchOn, QStringLiteral("a\nb")};
    TTMDM::HourlyRow hour{SetAsideTime, 2, 4, 120, 12.5f, 3000, 5000, 0};
    {
        SetAsideFile file(path);
        ASSERT_TRUE(file.append({plain, broken}, SetAsideReasons[0]));
        // An append without rows succeeds and writes nothing. That is why only two COMMIT lines
        // are expected after three calls.
        ASSERT_TRUE(file.append(std::vector<TTMDM::EventRow>{}, QStringLiteral("nothing")));
        ASSERT_TRUE(SetAsideFile(path).append({hour}, QStringLiteral("refused")));
    }
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask keeps the special permission bits as well, so the mode must be exactly read and
    // write for the owner.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    const QStringList lines = setAsideLines(path);
    const QString text = lines.join(u'\n');
    EXPECT_TRUE(lines.value(0).startsWith(QStringLiteral("-- "))) << lines.value(0).toStdString();
    // One header for two blocks: the second SetAsideFile finds the file already begun and must add
    // only its block.
    EXPECT_EQ(text.count(QStringLiteral("isql-fb -user SYSDBA -i msvdb_odlozone.sql <database>")), 1) << text.toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("SET NAMES UTF8;")), 1) << text.toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("SET SQL DIALECT 3;")), 1) << text.toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("COMMIT;")), 2) << text.toStdString();
    // Each line break in the reason, be it a line feed or the pair of carriage return and line
    // feed, starts a new comment line with its own dashes. The SQL in the reason therefore never
    // begins a line.
    EXPECT_TRUE(text.contains(QStringLiteral(": 2 rows of log_ev\n-- Reason: exception 1\n--   E_REFUSED\n"
                                             "--   */ DELETE FROM log_ev; /*\n--   -- 'quoted'; COMMIT;\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(": 1 row of raporth\n-- Reason: refused\n"))) << text.toStdString();
    // One statement a line, as a person reads and edits it.
    EXPECT_TRUE(lines.contains(QStringLiteral("INSERT INTO log_ev (czas, sv, mode, ev) VALUES "
                                              "('2026-03-10 13:58:00.1230', 0, 20, _UTF8 'Uruchomienie');")))
        << text.toStdString();
    // The line feed in the text becomes ASCII_CHAR(10) joined between two literals, so the
    // statement stays on one line.
    EXPECT_TRUE(lines.contains(QStringLiteral("INSERT INTO log_ev (czas, sv, mode, ev) VALUES "
                                              "('2026-03-10 13:58:00.1230', 3, 1, _UTF8 'a' || ASCII_CHAR(10) || _UTF8 'b');")))
        << text.toStdString();
    // The 5000 seconds of d_none are already capped in the script, since plain INSERT statements
    // do not pass through the recorder's own code.
    EXPECT_TRUE(lines.contains(QStringLiteral("INSERT INTO raporth (czas, z, sv, mod, d_l, d_g, d_time, d_none, d_tmp, r1, r2) "
                                              "VALUES ('2026-03-10 13:58:00.1230', 2, 4, 0, 120, CAST(12.5 AS FLOAT), 3000, 3600, 0, 0, 0);")))
        << text.toStdString();
    // Each line has to be empty or begin in one of the four known ways. A text or reason that
    // broke out onto a line of its own would fail here.
    for (const QString &line : lines)
        EXPECT_TRUE(line.isEmpty() || line.startsWith(QStringLiteral("-- ")) || line.startsWith(QStringLiteral("SET "))
                    || line.startsWith(QStringLiteral("INSERT INTO ")) || line == QStringLiteral("COMMIT;"))
            << line.toStdString();
}

TEST(SetAsideFile, ACountNoLiteralCanCarryIsLoadedAsNullAndSaidSo)
{
    TempFolder folder;
    const QString path = folder.filePath(SetAsideFile::fileName());
    std::vector<TTMDM::HourlyRow> rows;
    for (const float d_g : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        rows.push_back({SetAsideTime, 1, int(rows.size()) + 1, 5, d_g, 10, 20, 30});
    ASSERT_TRUE(SetAsideFile(path).append(rows, QStringLiteral("refused")));
    const QString text = setAsideLines(path).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("-- d_g was inf, which no literal can carry: written as NULL\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("-- d_g was nan, which no literal can carry: written as NULL\n"))) << text.toStdString();

    TestDatabase loaded;
    QString output;
    ASSERT_EQ(setAsideLoad(loaded, path, QString(), &output), 0) << output.toStdString();
    // Only d_g is lost: the row itself still loads with its other values, and the comment in the
    // script keeps what the count was.
    EXPECT_EQ(setAsideHourlyIn(loaded),
              (QStringList{QStringLiteral("2026-03-10 13:58:00.1230 | 1 | 1 | 0 | 5 | NULL | 10 | 20 | 30 | 0 | 0"),
                           QStringLiteral("2026-03-10 13:58:00.1230 | 1 | 2 | 0 | 5 | NULL | 10 | 20 | 30 | 0 | 0")}));
}

TEST(SetAsideFile, APlaceThatCannotBeWrittenIsReportedAndLeftAlone)
{
    // The second case hands over the temporary folder itself as the path, so a folder stands where
    // the file should be.
    TempFolder folder;
    const struct
    {
        const char *name;
        QString path;
    } cases[] = {
        {"a missing folder", folder.filePath(QStringLiteral("no-such-folder/") + SetAsideFile::fileName())},
        {"a folder in the file's place", folder.path()},
    };
    const std::vector<TTMDM::EventRow> rows{{SetAsideTime, 1, TTMDM::evSwitchOn, QStringLiteral("a")}};
    for (const auto &c : cases) {
        SetAsideFile file(c.path);
        EXPECT_FALSE(file.append(rows, QStringLiteral("refused"))) << c.name;
        EXPECT_FALSE(file.errorString().isEmpty()) << c.name;
    }
    // The missing folder must not be created on the way to the failure.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("no-such-folder"))));
}

// Lets this process write files up to `bytes` only (a full disk, as a write sees it: a short write,
// then an error) until it goes out of scope.
class SetAsideFileSizeLimit
{
public:
    explicit SetAsideFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // Going over the limit also raises SIGXFSZ, which ends the process by default. Ignored, it
        // leaves just the failed write for the code under test to handle.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard one stays, since a process without special
        // rights could not raise it again in the destructor.
        const rlimit limited{bytes, m_saved.rlim_max};
        m_ok = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~SetAsideFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    // Has to be checked before the limit is relied on: if it was not set, the append would simply
    // succeed.
    bool ok() const { return m_ok; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
    bool m_ok = false;
};

TEST(SetAsideFile, AFailedAppendLeavesTheFileAsItWasForTheBlocksAfterIt)
{
    TempFolder folder;
    const QString path = folder.filePath(SetAsideFile::fileName());
    const auto rowsOf = [](int first, int count) {
        std::vector<TTMDM::EventRow> rows;
        for (int i = first; i < first + count; ++i)
            rows.push_back({SetAsideTime, i, TTMDM::evSwitchOn, QStringLiteral("Wiersz %1: 'ąę'").arg(i)});
        return rows;
    };
    SetAsideFile file(path);
    ASSERT_TRUE(file.append(rowsOf(1, 2), QStringLiteral("first")));
    // Taken after one good append, so the comparison after the failure covers both the header and
    // an earlier block.
    const QByteArray before = folder.read(SetAsideFile::fileName());

    const QString fresh = folder.filePath(QStringLiteral("fresh.sql"));
    {
        // Room for part of the next block only; and for part of a new file's header.
        SetAsideFileSizeLimit limit(rlim_t(before.size()) + 300);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(file.append(rowsOf(100, 20), QStringLiteral("torn")));
        // A second, tighter limit inside the first. They go out of scope in reverse order, so this
        // one brings back the first limit and the first then brings back the original.
        SetAsideFileSizeLimit small(200);
        EXPECT_FALSE(SetAsideFile(fresh).append(rowsOf(200, 1), QStringLiteral("torn")));
    }
    EXPECT_EQ(folder.read(SetAsideFile::fileName()), before);
    // A new file that got only part of its header is removed. Left in place, it would be taken for
    // one already begun, and the next block would follow a broken header.
    EXPECT_FALSE(QFileInfo::exists(fresh));

    // The same object goes on after its failure, and sv 3 follows directly on the rows 1 and 2 in
    // the database.
    ASSERT_TRUE(file.append(rowsOf(3, 1), QStringLiteral("after")));
    TestDatabase loaded;
    QString output;
    ASSERT_EQ(setAsideLoad(loaded, path, QString(), &output), 0) << output.toStdString();
    QStringList stored;
    for (const QString &row : setAsideEventsIn(loaded))
        stored << row.section(QStringLiteral(" | "), 1, 1);
    EXPECT_EQ(stored, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

// A block cut short (a SIGKILL or a power cut during an append) is cut off before the next block
// is written, wherever the cut falls: inside a comment, a statement, a text's quotes. A load then
// stores exactly the rows of the whole blocks, and no text of a later block is read as SQL.
TEST(SetAsideFile, ABlockCutShortIsCutOffBeforeTheNextAndNothingOfALaterTextRunsAsSql)
{
    TempFolder folder;
    const QString path = folder.filePath(SetAsideFile::fileName());
    const QString marker = folder.filePath(QStringLiteral("ran"));
    const auto row = [](int sv, const QString &text) {
        return std::vector<TTMDM::EventRow>{{SetAsideTime + sv / TDateTime::SecondsPerDay, sv, TTMDM::evSwitchOn, text}};
    };
    ASSERT_TRUE(SetAsideFile(path).append(row(1, QStringLiteral("pierwszy")), QStringLiteral("first")));
    const QByteArray first = folder.read(SetAsideFile::fileName());
    ASSERT_TRUE(SetAsideFile(path).append(row(2, QStringLiteral("it's cut 'here' ąę")), QStringLiteral("cut\nreason")));
    // Whatever the second append added, without the header and the first block. Prefixes of it
    // stand for each point at which a write could have stopped.
    const QByteArray cutBlock = folder.read(SetAsideFile::fileName()).mid(first.size());
    // A later row whose text would end the quotes of a cut block and run what follows.
    const QString hostile = QStringLiteral("x');DELETE FROM raporth;SHELL touch ") + marker + QStringLiteral(";--");

    std::vector<qsizetype> loaded;
    // Runs through each length from one byte to one byte short of the whole block; lengths zero
    // and full would be whole files with nothing to cut.
    for (qsizetype cut = 1; cut < cutBlock.size(); ++cut) {
        SCOPED_TRACE(cut);
        folder.write(SetAsideFile::fileName(), first + cutBlock.left(cut));
        SetAsideFile file(path);
        ASSERT_TRUE(file.append(row(3, hostile), QStringLiteral("after")));
        const QByteArray now = folder.read(SetAsideFile::fileName());
        ASSERT_TRUE(now.startsWith(first));
        // The first block holds "pierwszy" in any case, so this really asks whether the text of
        // the cut block is gone.
        EXPECT_FALSE(now.contains("pierwszy") && now.contains("cut 'here'")) << "the cut block is still there";
        // One statement from the first block and one from the block just added; the cut block must
        // not leave even the start of its own.
        EXPECT_EQ(now.count("INSERT INTO"), 2);
        EXPECT_TRUE(now.endsWith("COMMIT;\n\n"));
        // Loaded by isql where the cut falls in each part of the block.
        const qsizetype literal = cutBlock.indexOf("'it");
        // The four cuts fall in the comment at the top, within the open quotes right after 'it,
        // two letters into COMMIT, and before the last line feed, where the statements are
        // complete but the block is not.
        if (cut == 5 || cut == literal + 3 || cut == cutBlock.indexOf("COMMIT") + 2 || cut == cutBlock.size() - 1) {
            TestDatabase db;
            {
                QSqlDatabase connection = db.db();
                QString error;
                // A row in raporth for the DELETE inside the later text to remove: if that text
                // ran as SQL, the count below would be 0 instead of 1.
                TTMDM::HourlyRow kept;
                kept.czas = SetAsideTime;
                kept.sv = 1;
                ASSERT_TRUE(TTMDM::writeHourlyRows(connection, {kept}, &error)) << error.toStdString();
            }
            QString output;
            EXPECT_EQ(setAsideLoad(db, path, QString(), &output), 0) << output.toStdString();
            QStringList svs;
            for (const QString &stored : setAsideEventsIn(db))
                svs << stored.section(QStringLiteral(" | "), 1, 1);
            // Row 2 belonged to the cut block and is not loaded, while the rows before and after
            // it are.
            EXPECT_EQ(svs, (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
            EXPECT_EQ(setAsideHourlyIn(db).size(), 1) << "a text emptied a table";
            EXPECT_FALSE(QFileInfo::exists(marker)) << "a text ran a shell command";
            loaded.push_back(cut);
        }
    }
    // Shows that four different cuts were loaded. Had two of the conditions met at one length, the
    // list would be shorter.
    EXPECT_EQ(loaded.size(), 4u);
}

TEST(SetAsideFile, NamesItsRowsByTheJournalsGenerationAndNumbers)
{
    TempFolder folder;
    SetAsideFile file(folder.filePath(SetAsideFile::fileName()));
    const std::vector<TTMDM::EventRow> events{{SetAsideTime, 1, TTMDM::evSwitchOn, QStringLiteral("a")},
                                              {SetAsideTime, 2, TTMDM::evSwitchOn, QStringLiteral("b")}};
    TTMDM::HourlyRow hour{SetAsideTime, 2, 4, 120, 12.5f, 3000, 5000, 0};
    // The third argument gives the journal's generation, whether the rows are events, and their
    // numbers as ranges that include both ends. It is stored with the block, and rowsOf() reads it
    // back.
    ASSERT_TRUE(file.append(events, QStringLiteral("r"), {0xABCDEF0123456789ull, true, {{4, 5}, {9, 9}}}));
    ASSERT_TRUE(file.append({hour}, QStringLiteral("r"), {0xABCDEF0123456789ull, false, {{7, 7}}}));
    ASSERT_TRUE(file.append(events, QStringLiteral("other"), {0x42, true, {{1, 2}}}));
    ASSERT_TRUE(file.append(events, QStringLiteral("no journal")));
    // Gathers the ranges of the blocks with this generation, apart by kind, in the type
    // RecorderJournal::decode() takes from its callback. The block of generation 0x42 and the one
    // without numbers must not show up.
    const RecorderJournal::SetAsideRows rows = file.rowsOf(0xABCDEF0123456789ull);
    EXPECT_EQ(rows.events, (RecorderJournal::NumberRanges{{4, 5}, {9, 9}}));
    EXPECT_EQ(rows.hourly, (RecorderJournal::NumberRanges{{7, 7}}));
    EXPECT_EQ(file.rowsOf(0x42).events, (RecorderJournal::NumberRanges{{1, 2}}));
    // A generation that no block names gives no rows instead of an error, so a new journal is not
    // told that any of its rows are set aside.
    EXPECT_TRUE(file.rowsOf(7).events.empty());
}

TEST(SetAsideFile, ANamedPipeOrAFolderInItsPlaceIsNeverOpened)
{
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "a named pipe" : "a folder");
        TempFolder folder;
        const QString path = folder.filePath(SetAsideFile::fileName());
        const QByteArray name = QFile::encodeName(path);
        ASSERT_EQ(pipe ? ::mkfifo(name.constData(), 0600) : ::mkdir(name.constData(), 0700), 0);
        SetAsideFile file(path);
        // A pipe opened for writing would wait here for a reader that never comes.
        EXPECT_FALSE(file.append({{SetAsideTime, 1, TTMDM::evSwitchOn, QStringLiteral("a")}}, QStringLiteral("r")));
        EXPECT_EQ(file.errorString(), QStringLiteral("not a regular file"));
        // Repairing and reading must refuse as well as appending, since each of them would
        // otherwise have to open the path.
        EXPECT_FALSE(file.repair());
        EXPECT_TRUE(file.rowsOf(1).events.empty());
    }
}

// What does not end as the recorder left it (another program's line ends, a note added by hand)
// is never cut: it is kept whole beside a new file. A block cut short names no rows.
TEST(SetAsideFile, AFileChangedByHandIsKeptWholeAndACutBlockNamesNoRows)
{
    const std::vector<TTMDM::EventRow> rows{{SetAsideTime, 1, TTMDM::evSwitchOn, QStringLiteral("a")}};
    for (const char *change : {"crlf", "note"}) {
        SCOPED_TRACE(change);
        TempFolder folder;
        const QString path = folder.filePath(SetAsideFile::fileName());
        ASSERT_TRUE(SetAsideFile(path).append(rows, QStringLiteral("r"), {5, true, {{1, 1}}}));
        QByteArray edited = folder.read(SetAsideFile::fileName());
        // Both changes leave the old block readable but spoil the ending the recorder writes. That
        // ending is how a cut block is told from a finished one, so nothing may be removed here as
        // if it were torn.
        if (QByteArray(change) == "crlf")
            edited.replace("\n", "\r\n");
        else
            edited += "-- sprawdzone przez Kowalskiego\n";
        folder.write(SetAsideFile::fileName(), edited);
        SetAsideFile file(path);
        ASSERT_TRUE(file.append(rows, QStringLiteral("after"), {5, true, {{2, 2}}}));
        QStringList kept = QDir(folder.path()).entryList({QStringLiteral("*.kept")});
        ASSERT_EQ(kept.size(), 1);
        // The new file took the old name, so the old contents, with the added note or the changed
        // line ends, must be in the kept file byte for byte.
        EXPECT_EQ(folder.read(kept.first()), edited);
        // Only the new file is read for numbers: the range {1, 1} went away with the kept one.
        EXPECT_EQ(file.rowsOf(5).events, (RecorderJournal::NumberRanges{{2, 2}}));
    }
    TempFolder folder;
    const QString path = folder.filePath(SetAsideFile::fileName());
    SetAsideFile file(path);
    ASSERT_TRUE(file.append(rows, QStringLiteral("whole"), {5, true, {{1, 1}}}));
    ASSERT_TRUE(file.append(rows, QStringLiteral("cut"), {5, true, {{2, 2}}}));
    const QByteArray whole = folder.read(SetAsideFile::fileName());
    // A block ends with COMMIT; and two line feeds, nine characters in all. Taking off twelve
    // removes the COMMIT and a little of the line before it.
    folder.write(SetAsideFile::fileName(), whole.left(whole.size() - 12));
    // The cut block still has its opening lines, but its rows may never have been stored in full.
    // Naming row 2 would make the journal stop owing it, and the row would be lost. No append came
    // in between, so reading alone has to notice the cut.
    EXPECT_EQ(file.rowsOf(5).events, (RecorderJournal::NumberRanges{{1, 1}}));
}

} // namespace
