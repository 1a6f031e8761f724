// The SQL window's gate: the installation's password from the settings ini, kept hashed, and
// the opener called only after the right answer.
#include "framework/helpers/cp1250.h"
#include "framework/helpers/storedpassword.h"
#include "framework/helpers/tinifile.h"
#include "framework/sql/tzr_dbtools.h"
#include "tests/support/tempfolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The opener is static and outlives a test, so the fixture installs one that records the
// connection name and takes it away afterwards, because it captures this. A test writes the ini
// with store, then calls ask, which runs the gate with a canned answer and leaves what happened in
// asked, told and opened.
class SQLWindowGate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TZR_DBTools::setSQLWindowOpener([this](const QString &connection) { opened = connection; });
    }
    void TearDown() override { TZR_DBTools::setSQLWindowOpener({}); }

    // The file is rewritten from the start, so nothing of an earlier case remains. A null value
    // leaves the key out altogether, while a blank one is written as it is.
    void store(const QString &value)
    {
        folder.write(u"settings.ini"_s, "[inne]\r\nx=1\r\n");
        if (!value.isNull()) {
            ASSERT_TRUE(TIniFile(ini()).WriteString(u"serwis"_s, u"haslo_sql"_s, value));
        }
    }
    QString ini() const { return folder.filePath(u"settings.ini"_s); }
    QString storedValue() const { return TIniFile(ini()).ReadString(u"serwis"_s, u"haslo_sql"_s, QString()); }

    TZR_DBTools::SQLWindowOutcome ask(const QString &answer)
    {
        // The three records are cleared first, so that they describe this call alone.
        asked = false;
        told.clear();
        opened.reset();
        TZR_DBTools::SQLWindowGate gate;
        gate.settingsIniPath = ini();
        gate.askPassword = [&] {
            asked = true;
            return answer;
        };
        gate.tell = [&](const QString &m) { told << m; };
        return TZR_DBTools().SQLEdytor(u"main"_s, gate);
    }

    TempFolder folder;
    bool asked = false;
    QStringList told;
    // Empty means the opener was not called, which differs from a call with an empty connection
    // name.
    std::optional<QString> opened;
};

TEST_F(SQLWindowGate, OpensOnlyForTheInstallationsPassword)
{
    using O = TZR_DBTools::SQLWindowOutcome;
    struct Case
    {
        const char *name;
        QString stored;
        QString answer;
        O outcome;
        bool asks;
    };
    const QString hashed = QString::fromLatin1(StoredPassword::make(u"Tajne7"_s));
    // The two disabled cases give an answer that would otherwise fit and expect no question, so
    // the stored value is judged before the user is asked. A null answer stands for a cancelled
    // prompt and is refused whether the password is hashed or in the clear.
    const Case cases[] = {
        {"no password set: shut, nothing asked", QString(), u"Tajne7"_s, O::Disabled, false},
        {"a blank password counts as none", u"   "_s, u"Tajne7"_s, O::Disabled, false},
        {"hashed, right answer in any case", hashed, u"tajne7"_s, O::Opened, true},
        {"hashed, wrong answer", hashed, u"Tajne8"_s, O::Refused, true},
        {"hashed, cancelled", hashed, QString(), O::Refused, true},
        {"in the clear, right answer", u"Tajne7"_s, u"TAJNE7"_s, O::Opened, true},
        {"in the clear, empty answer", u"Tajne7"_s, QString(), O::Refused, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store(c.stored);
        EXPECT_EQ(ask(c.answer), c.outcome);
        EXPECT_EQ(asked, c.asks);
        EXPECT_EQ(opened.has_value(), c.outcome == O::Opened);
        if (opened) {
            EXPECT_EQ(*opened, u"main"_s);
        }
        // Only the disabled outcome tells the user anything; a refusal is silent.
        EXPECT_EQ(told, c.outcome == O::Disabled ? QStringList{u"Okno SQL jest wyłączone w tej instalacji"_s}
                                                 : QStringList{});
    }

    store(hashed);
    // With no opener even the right password opens nothing, and the outcome says so.
    TZR_DBTools::setSQLWindowOpener({});
    EXPECT_EQ(ask(u"Tajne7"_s), O::NotInstalled);
}

TEST_F(SQLWindowGate, APasswordInTheClearIsReplacedByItsHashAtStart)
{
    // The letter outside ASCII takes the password through code page 1250 on its way to the file
    // and back.
    store(u"Ząb-12"_s);
    ASSERT_TRUE(TZR_DBTools::protectSQLWindowPassword(ini()));
    const QString once = storedValue();
    EXPECT_TRUE(StoredPassword::isHashed(Cp1250::encode(once)));
    QFile file(ini());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole file is decoded and searched, so a copy left under another key or in another case
    // would be found too.
    const QString content = Cp1250::decodeText(file.readAll());
    EXPECT_FALSE(content.contains(u"Ząb-12"_s, Qt::CaseInsensitive)) << content.toStdString();
    EXPECT_TRUE(content.contains(u"x=1"_s)) << "the rest of the file stays";
    EXPECT_EQ(ask(u"ząb-12"_s), TZR_DBTools::SQLWindowOutcome::Opened);

    // The second run must recognise the hash: hashing it again would make the real password stop
    // matching.
    ASSERT_TRUE(TZR_DBTools::protectSQLWindowPassword(ini()));
    EXPECT_EQ(storedValue(), once) << "a hashed value is kept as it is";

    store(QString());
    ASSERT_TRUE(TZR_DBTools::protectSQLWindowPassword(ini()));
    EXPECT_EQ(storedValue(), QString()) << "no password stays none";
}

} // namespace
