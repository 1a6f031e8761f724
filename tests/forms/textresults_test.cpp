// Texts across the interface: results held per export until its next call and wiped then,
// texts and blocks handed in used as copies taken at entry.
#include "forms/shell/qbnforms.h"

#include "formdriver.h"

#include <QLineEdit>

#include <cstring>

using namespace formtest;

namespace {

// Answers each prompt with the next text of the list and "OK"; an empty text closes the form.
class Answers
{
public:
    explicit Answers(QStringList texts)
        : m_texts(std::move(texts)), m_driver([this](QDialog &d) { answer(d); })
    {
    }

private:
    void answer(QDialog &d)
    {
        const QString text = m_texts.isEmpty() ? QString() : m_texts.takeFirst();
        const bool passSet = d.objectName() == QStringLiteral("ZR_DLL_D_PASS_SET");
        const char *edit = passSet ? "xiEdit1" : "Edit1";
        child<QLineEdit>(d, edit)->setText(text);
        if (passSet)
            child<QLineEdit>(d, "xiEdit2")->setText(text);
        if (text.isEmpty())
            d.close();
        else
            click(d, "XiButton1");
    }

    QStringList m_texts;
    FormDriver m_driver;
};

TEST(TextResults, StayValidUntilTheNextCallOfTheSameExport)
{
    Answers answers({QStringLiteral("ALFA"), QStringLiteral("BETA"), QStringLiteral("GAMMA"),
                     QStringLiteral("DELTA")});
    const char *text1 = ZDLLdialogGetText(TDLL_Params());
    const char *pass = ZDLLdialogGetPass(TDLL_Params());
    const char *touch = ZDLLtouchkey(TDLL_Params());
    EXPECT_STREQ(text1, "ALFA") << "calls of other exports leave it alone";
    EXPECT_STREQ(pass, "BETA");
    EXPECT_STREQ(touch, "GAMMA");
    const char *text2 = ZDLLdialogGetText(TDLL_Params());
    EXPECT_STREQ(text2, "DELTA");
    EXPECT_STREQ(pass, "BETA");
}

TEST(TextResults, EmptyResultsAreTheConstantEmptyText)
{
    Answers answers({QString(), QString()});
    const char *a = ZDLLdialogGetText(TDLL_Params());
    const char *b = ZDLLdialogGetPass(TDLL_Params());
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a, "");
    EXPECT_EQ(a, b);
}

struct WipeCase
{
    const char *name;
    const char *(*call)();
};

class PasswordWipe : public ::testing::TestWithParam<WipeCase>
{
};

TEST_P(PasswordWipe, TheNextCallWipesTheLastPassword)
{
    Answers answers({QStringLiteral("SEKRET"), QString()});
    const char *secret = GetParam().call();
    ASSERT_STREQ(secret, "SEKRET");
    EXPECT_STREQ(GetParam().call(), "");
    // The held buffer stays allocated, wiped: no byte of the old password is left in it.
    const char zeros[7] = {};
    EXPECT_EQ(std::memcmp(secret, zeros, sizeof zeros), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Exports, PasswordWipe,
    ::testing::Values(WipeCase{"GetPass", [] { return ZDLLdialogGetPass(TDLL_Params()); }},
                      WipeCase{"PassSet", [] { return DLLpassset(); }},
                      WipeCase{"TouchKey", [] {
                                   TDLL_Params p;
                                   p.b1 = true;
                                   return ZDLLtouchkey(p);
                               }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextResults, TheExportWorksOnItsOwnCopyOfBlockAndTexts)
{
    char start[] = "pierwszy";
    TDLL_Params p;
    p.s1 = start;
    p.s2 = "Tytuł";
    p.i2 = 10;
    QString captionSeen;
    int maxLengthSeen = 0;
    FormDriver driver([&](QDialog &d) {
        // The caller's block and text change while the dialog is open.
        std::memcpy(start, "ZMIENION", sizeof start);
        p.s2 = "Inny";
        p.i2 = 500;
        captionSeen = d.windowTitle();
        maxLengthSeen = child<QLineEdit>(d, "Edit1")->maxLength();
        click(d, "XiButton1");
    });
    EXPECT_STREQ(ZDLLdialogGetText(p), "pierwszy");
    EXPECT_EQ(captionSeen, QStringLiteral(u"Tytuł"));
    EXPECT_EQ(maxLengthSeen, 10);
}

} // namespace
