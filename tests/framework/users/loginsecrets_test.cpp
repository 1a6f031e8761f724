// The start-up step for the login passwords: whatever an installer wrote in the clear is hashed in
// the settings ini, taken into the configuration, and matches in any letter case; absent or empty
// keys leave the logins off.
#include "framework/core/loginsecrets.h"

#include "framework/core/tzrconfig.h"
#include "framework/helpers/storedpassword.h"
#include "framework/helpers/tinifile.h"
#include "framework/sql/tzr_dbtools.h"
#include "tests/support/addressspacelimit.h"
#include "tests/support/scopedenv.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives a test its own program folder and runs the real configuration start on it. A test writes
// the settings ini, calls start(), then looks at the file, at cfg.S and at what
// LoginSecrets::matches() accepts.
class LoginSecretsStart : public ::testing::Test
{
protected:
    // The program file name decides the ini name: TarvoVidaSV leads to TarvoVidaSVSets.ini in the
    // same folder. start() checks that the configuration came to the same path as settingsIni().
    void SetUp() override
    {
        QDir(program.path()).mkdir(u"bazy"_s);
        cfg.setProgramFile(program.filePath(u"TarvoVidaSV"_s));
    }

    QString settingsIni() const { return program.filePath(u"TarvoVidaSVSets.ini"_s); }

    // Without the path check a start that read some other ini could pass the tests about absent
    // settings. The tools object is needed just for the call.
    void start()
    {
        TZR_DBTools tools;
        cfg.Start(tools);
        ASSERT_EQ(cfg.A.SetIniFile, settingsIni());
    }

    // The folders are declared before the two environment entries because members are initialised
    // in this order and the entries take their paths.
    TempFolder program;
    TempFolder scratch;
    ScopedEnv home{"TARVO_HOME", program.path()};
    ScopedEnv tmp{"TMPDIR", scratch.path()};
    TZRConfig cfg;
};

TEST_F(LoginSecretsStart, ClearPasswordsAreHashedAtStartAndStillMatch)
{
    // The special password is written with a blank on either side, which reading must strip before
    // hashing; the SPEC-9 case below would fail otherwise. portnr and kod are there to show that
    // other settings survive the rewrite.
    program.write(u"TarvoVidaSVSets.ini"_s,
                  "[interface]\nportnr=3\n[serwis]\nhaslo_awaryjne=Awaria-7\nhaslo_spec= Spec-9 \nkod=1\n");
    cfg.S.a_pass = u"wbudowane"_s; // nothing built in survives the start
    start();

    const QByteArray file = program.read(u"TarvoVidaSVSets.ini"_s);
    // The file is raised to upper case first, so a clear password left in any letter case would be
    // found.
    EXPECT_FALSE(file.toUpper().contains("AWARIA-7")) << file.constData();
    EXPECT_FALSE(file.toUpper().contains("SPEC-9")) << file.constData();
    EXPECT_TRUE(file.contains("portnr=3"));
    EXPECT_TRUE(file.contains("kod=1"));

    const TIniFile ini(settingsIni());
    const QString emergency = ini.ReadString(LoginSecrets::Section, LoginSecrets::EmergencyKey, QString());
    const QString special = ini.ReadString(LoginSecrets::Section, LoginSecrets::SpecialKey, QString());
    EXPECT_TRUE(StoredPassword::isHashed(emergency.toLatin1()));
    EXPECT_TRUE(StoredPassword::isHashed(special.toLatin1()));
    EXPECT_EQ(cfg.S.a_pass, emergency);
    EXPECT_EQ(cfg.S.spec_pass, special);

    struct Case
    {
        const char *name;
        QString typed;
        QString stored;
        bool matches;
    };
    // The fourth case types the stored hash itself: knowing the ini's contents must not be enough
    // to log in.
    const Case cases[] = {
        {"emergency, other case", u"awaria-7"_s, cfg.S.a_pass, true},
        {"special, blanks around the setting were not part of it", u"SPEC-9"_s, cfg.S.spec_pass, true},
        {"wrong text", u"awaria-8"_s, cfg.S.a_pass, false},
        {"the stored text itself", cfg.S.a_pass, cfg.S.a_pass, false},
        {"empty typed", QString(), cfg.S.a_pass, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoginSecrets::matches(c.typed, c.stored), c.matches);
    }

    // A second start leaves the hashed values byte for byte.
    TZRConfig again;
    again.setProgramFile(program.filePath(u"TarvoVidaSV"_s));
    TZR_DBTools tools;
    again.Start(tools);
    // The first start's hashes are recognised as such and not hashed again, which would lock out
    // the passwords they stand for.
    EXPECT_EQ(program.read(u"TarvoVidaSVSets.ini"_s), file);
    EXPECT_EQ(again.S.a_pass, emergency);
}

TEST_F(LoginSecretsStart, AbsentOrEmptySettingsLeaveBothLoginsOff)
{
    struct Case
    {
        const char *name;
        QByteArray ini; // empty: no settings file
    };
    // The last case has blanks alone as the special password, which must count as empty.
    const Case cases[] = {
        {"no settings file", {}},
        {"no keys", "[serwis]\nkod_kasowania=\n"},
        {"empty keys", "[serwis]\nhaslo_awaryjne=\nhaslo_spec=   \n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(settingsIni());
        if (!c.ini.isEmpty())
            program.write(u"TarvoVidaSVSets.ini"_s, c.ini);
        // Both fields start filled, so the empty values expected below show that the start clears
        // them and does not merely skip them. The loop reuses cfg, which makes this needed in each
        // round.
        cfg.S.a_pass = u"wbudowane"_s;
        cfg.S.spec_pass = u"wbudowane"_s;
        start();
        EXPECT_EQ(cfg.S.a_pass, QString());
        EXPECT_EQ(cfg.S.spec_pass, QString());
        // An empty stored value must match nothing, not even an empty or blank entry, and not the
        // text that was in the field before the start.
        for (const QString &typed : {QString(), u"wbudowane"_s, u" "_s})
            EXPECT_FALSE(LoginSecrets::matches(typed, cfg.S.a_pass));
        if (c.ini.isEmpty())
            EXPECT_FALSE(QFile::exists(settingsIni())); // nothing written where nothing was set
        else
            EXPECT_EQ(program.read(u"TarvoVidaSVSets.ini"_s), c.ini);
    }
}

TEST_F(LoginSecretsStart, NoMemoryForHashingLeavesTheClearValueForALaterStart)
{
    const QByteArray clear = "[serwis]\nhaslo_awaryjne=Awaria-7\n";
    program.write(u"TarvoVidaSVSets.ini"_s, clear);
    // In this style gtest runs the test program anew for the child, which goes through SetUp() and
    // the lines above by itself. The address space limit stays in the child. Exit code 3 means the
    // limit could not be set, 1 that a check failed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits 0 when the start step came back, left the file as it was and the clear
    // value still logs in; an escaped exception would abort it instead.
    EXPECT_EXIT(
        {
            if (!limitAddressSpace(6u << 20))
                std::_Exit(3);
            const bool hashed = LoginSecrets::protect(settingsIni());
            const bool untouched = program.read(u"TarvoVidaSVSets.ini"_s) == clear;
            const bool matches = LoginSecrets::matches(u"AWARIA-7"_s, LoginSecrets::read(settingsIni()).emergency);
            std::_Exit(!hashed && untouched && matches ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "not hashed");
    EXPECT_EQ(program.read(u"TarvoVidaSVSets.ini"_s), clear);
}

} // namespace
