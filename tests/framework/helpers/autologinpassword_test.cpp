// The auto-login password in the settings ini: written protected, read back; an older Base64
// value read strictly, kept as it is by a plain read and written back protected by a login's read.
#include "framework/helpers/autologinpassword.h"

#include "framework/helpers/cp1250.h"
#include "framework/helpers/protectedvalue.h"
#include "framework/helpers/tinifile.h"
#include "tests/support/tempfolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(AutoLoginPasswordStore, ProtectedOnWriteOlderBase64ReadStrictly)
{
    TempFolder folder;
    const ProtectedValue protector(folder.filePath(u"key/protect.key"_s));
    const AutoLoginPassword dxsk(protector);
    const QString iniPath = folder.filePath(u"ustawienia.ini"_s);
    TIniFile ini(iniPath);

    EXPECT_EQ(dxsk.read(ini), QString()) << "no key, no password";

    ASSERT_TRUE(dxsk.write(ini, u"Hasło1"_s));
    const QString stored = ini.ReadString(u"spec_sys_set"_s, u"dxsk"_s, QString());
    EXPECT_TRUE(ProtectedValue::isProtected(stored));
    EXPECT_FALSE(stored.contains(u"Hasło1"_s));
    EXPECT_EQ(dxsk.read(ini), u"Hasło1"_s);

    ASSERT_TRUE(dxsk.write(ini, QString()));
    EXPECT_EQ(ini.ReadString(u"spec_sys_set"_s, u"dxsk"_s, u"<none>"_s), QString());
    EXPECT_EQ(dxsk.read(ini), QString());

    struct Case
    {
        const char *name;
        QString stored;
        QString password;
    };
    const Case older[] = {
        {"Base64 of the code page text", QString::fromLatin1(Cp1250::encode(u"Łódź1").toBase64()), u"Łódź1"_s},
        {"not Base64 at all", u"Łódź1"_s, QString()},
        {"Base64 cut short", u"xYF"_s, QString()},
        {"Base64 with leftover bits set", u"YR=="_s, QString()},
        {"a protected value sealed with another key", u"sbox1:AAAA"_s, QString()},
    };
    for (const Case &c : older) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ini.WriteString(u"spec_sys_set"_s, u"dxsk"_s, c.stored));
        EXPECT_EQ(dxsk.read(ini), c.password);
        // The dialog only shows it: the older value stays until the password is saved.
        EXPECT_EQ(ini.ReadString(u"spec_sys_set"_s, u"dxsk"_s, QString()), c.stored);
    }
}

TEST(AutoLoginPasswordStore, OlderValueIsRewrittenProtectedAtALoginsFirstRead)
{
    TempFolder folder;
    const AutoLoginPassword dxsk(ProtectedValue(folder.filePath(u"key/protect.key"_s)));
    const QString iniPath = folder.filePath(u"TarvoVidaSVSets.ini"_s);
    TIniFile ini(iniPath);

    ASSERT_TRUE(ini.WriteString(AutoLoginPassword::section, AutoLoginPassword::key, u"WmHzdw=="_s)); // "Zaów" in code page 1250
    EXPECT_EQ(dxsk.readForLogin(ini), u"Zaów"_s);
    const QString stored = ini.ReadString(AutoLoginPassword::section, AutoLoginPassword::key, QString());
    EXPECT_TRUE(ProtectedValue::isProtected(stored));
    QFile file(iniPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("WmHzdw=="));
    EXPECT_EQ(dxsk.readForLogin(ini), u"Zaów"_s);
    EXPECT_EQ(dxsk.read(ini), u"Zaów"_s);

    // A damaged value is left as it is: nothing to protect.
    ASSERT_TRUE(ini.WriteString(AutoLoginPassword::section, AutoLoginPassword::key, u"WmHzd"_s));
    EXPECT_EQ(dxsk.readForLogin(ini), QString());
    EXPECT_EQ(ini.ReadString(AutoLoginPassword::section, AutoLoginPassword::key, QString()), u"WmHzd"_s);
}

} // namespace
