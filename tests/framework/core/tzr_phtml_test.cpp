/*
 * Pins the markup that TZR_PHTML builds for labelled values, down to the last character, and then
 * checks that the house converter can show it. A table of cases compares single snippets with
 * their full expected strings. The later tests cover resetting the object's indents and colours,
 * the lookup of case names, and the way from a snippet through HouseMarkup to plain and Qt rich
 * text.
 */
#include "framework/core/tzr_phtml.h"
#include "framework/helpers/housemarkup.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString ind200 = u"<ind =\"200\">"_s;
const QString ind400 = u"<ind =\"400\">"_s;

struct SnippetCase
{
    const char *name;
    // A plain function pointer is enough because the case lambdas capture nothing. The test passes
    // in a fresh const object, so the expected text rests on the default indents and colours.
    QString (*build)(const TZR_PHTML &);
    QString expected;
};

class SnippetTest : public ::testing::TestWithParam<SnippetCase>
{
};

TEST_P(SnippetTest, BuildsTheExactMarkup)
{
    const TZR_PHTML ph;
    EXPECT_EQ(GetParam().build(ph), GetParam().expected);
}

// Numbers come out in clGreen and text in clMaroon, and bold wraps the font tag from outside.
// ParamsI picks the indent by index: 1 gives 400, while 5 is beyond the table and drops the indent
// instead of failing. Label and value are both escaped, so a tag typed by the operator stays text.
INSTANTIATE_TEST_SUITE_P(
    TZR_PHTML, SnippetTest,
    ::testing::Values(
        SnippetCase{"IntegerBold", [](const TZR_PHTML &p) { return p.Params(u"Moc"_s, 12, true); },
                    u"Moc"_s + ind200 + u"<b><font color =\"clGreen\">12</font></b>"_s},
        SnippetCase{"TextPlain", [](const TZR_PHTML &p) { return p.Params(u"Stan"_s, u"praca"_s, false); },
                    u"Stan"_s + ind200 + u"<font color =\"clMaroon\">praca</font>"_s},
        SnippetCase{"FloatWithPattern",
                    [](const TZR_PHTML &p) { return p.Params(u"Temp"_s, 21.5f, false, u"0.00"_s); },
                    u"Temp"_s + ind200 + u"<font color =\"clGreen\">21.50</font>"_s},
        SnippetCase{"SecondIndent", [](const TZR_PHTML &p) { return p.ParamsI(1, u"Moc"_s, -7, false); },
                    u"Moc"_s + ind400 + u"<font color =\"clGreen\">-7</font>"_s},
        SnippetCase{"IndentOutsideTheTableIsLeftOut",
                    [](const TZR_PHTML &p) { return p.ParamsI(5, u"Moc"_s, 1, false); },
                    u"Moc<font color =\"clGreen\">1</font>"_s},
        SnippetCase{"No", [](const TZR_PHTML &p) { return p.YN(false); }, u"<font color =\"clRed\">NIE</font>"_s},
        SnippetCase{"Yes", [](const TZR_PHTML &p) { return p.YN(true); },
                    u"<b><font color =\"clBlue\">TAK</font></b>"_s},
        SnippetCase{"YesOwnWords", [](const TZR_PHTML &p) { return p.YN(true, u"wył"_s, u"wł"_s); },
                    u"<b><font color =\"clBlue\">wł</font></b>"_s},
        SnippetCase{"ColourWithoutAName", [](const TZR_PHTML &) { return TZR_PHTML::FontC(0xB7FFFF); },
                    u"<font color =\"$00B7FFFF\">"_s},
        SnippetCase{"Image", [](const TZR_PHTML &) { return TZR_PHTML::Img(3); },
                    u"<IMG src=\"idx:3\" align=\"top\">"_s},
        SnippetCase{"Unit", [](const TZR_PHTML &p) { return p.Unt(u"kW"_s); }, ind400 + u"kW"_s},
        SnippetCase{"Comment", [](const TZR_PHTML &) { return TZR_PHTML::M_comment(u"uwaga"_s); },
                    u"&nbsp;&nbsp;&nbsp;<font size=\"8\" color=\"clblue\">uwaga</font>"_s},
        SnippetCase{"OperatorTextCannotOpenATag",
                    [](const TZR_PHTML &p) { return p.Params(u"<b>M1</b>"_s, u"a<br>b & c"_s, false); },
                    u"&lt;b&gt;M1&lt;/b&gt;"_s + ind200 + u"<font color =\"clMaroon\">a&lt;br&gt;b &amp; c</font>"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TZR_PHTML, ClearRestoresTheDefaults)
{
    TZR_PHTML ph;
    // Differs from the defaults in the slots read below, so a clear() that left one alone would
    // show. The defaults are 200, 400 and 0 for indexes 0 to 2.
    ph.ident = {1, 2, 3, 4, 5};
    ph.color_yes = ph.color_no = ph.color_params = ph.color_num = 0x123456;
    ph.clear();
    EXPECT_EQ(ph.Params(u"Moc"_s, 12, true), TZR_PHTML().Params(u"Moc"_s, 12, true));
    EXPECT_EQ(ph.I(0), ind200);
    EXPECT_EQ(ph.I(1), ind400);
    EXPECT_EQ(ph.I(2), u"<ind =\"0\">"_s);
    EXPECT_EQ(ph.YN(true), TZR_PHTML().YN(true));
    EXPECT_EQ(ph.YN(false), TZR_PHTML().YN(false));
}

TEST(TZR_PHTML, CaseNameOutsideTheListIsEmpty)
{
    const QStringList texts{u"zero"_s, u"jeden"_s};
    // The list has two entries, so 1 is the last valid index; 2 and -1 give an empty string rather
    // than a failed lookup.
    EXPECT_EQ(TZR_PHTML::CaseName(1, texts), u"jeden"_s);
    EXPECT_EQ(TZR_PHTML::CaseName(2, texts), QString());
    EXPECT_EQ(TZR_PHTML::CaseName(-1, texts), QString());
}

// The snippets are shown through the house converter: the value keeps its colour and the
// escaped operator text comes out as the characters typed.
TEST(TZR_PHTML, SnippetsReadBackThroughTheConverter)
{
    const TZR_PHTML ph;
    const QString markup = ph.Params(u"Moc <x>"_s, 12, true) + ph.Unt(u"kW"_s);
    // The indent before the unit leaves no blank in the plain text, hence 12kW in one piece.
    EXPECT_EQ(HouseMarkup::plainText(markup).simplified(), u"Moc <x>12kW"_s);
    const QString rich = HouseMarkup::toQtRichText(markup);
    // #008000 is clGreen, the colour given to numbers.
    EXPECT_TRUE(rich.contains(u"#008000"_s, Qt::CaseInsensitive)) << rich.toStdString();
    EXPECT_FALSE(rich.contains(u"<x>"_s)) << rich.toStdString();
}

} // namespace
