// The filter box's expression text and label, built from the two conditions.
#include "framework/views/filtrexpression.h"

#include "framework/helpers/formatpatterns.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The lower-case caption differs from the field name, so an expression built from the caption
// would fail the comparison.
FiltrCondition text(const QString &field, int op, const QString &value)
{
    return {field, field.toLower(), u"S"_s, op, value, 0, 0.0};
}

FiltrCondition integer(const QString &field, int op, qint64 value, const QString &kind = u"I"_s)
{
    return {field, field.toLower(), kind, op, QString::number(value), value, 0.0};
}

// shown is the text as typed and value the number behind it. What is written out may differ from
// both: 0.126 comes out as 0.13.
FiltrCondition real(const QString &field, int op, double value, const QString &shown)
{
    return {field, field.toLower(), u"F"_s, op, shown, 0, value};
}

TEST(FiltrExpressionText, EveryOperatorJoinerNegationAndQuote)
{
    struct Case
    {
        const char *name;
        bool negate;
        FiltrCondition first;
        int joiner;
        FiltrCondition second;
        QString expected;
    };
    // Has a recognisable field and number, so it would show up in the text if a joiner of 0 did
    // not drop the second condition.
    const FiltrCondition unused = integer(u"X"_s, 3, 99);
    // Operators are list positions that depend on the kind: for text 0 is equal, 1 different, 2
    // contains; for numbers 0 to 3 are =, >, < and <>. Text is upper-cased and its quotes doubled,
    // so o'ża'' becomes 'O''ŻA'''''. The blanks are part of the expected result: one follows = but
    // none follows <> before a text value, and each condition ends with one.
    const Case cases[] = {
        {"text equal, joined by and to integer greater", false, text(u"NAZWA"_s, 0, u"abc"_s), 1,
         integer(u"NR"_s, 1, 5), u"(upper(NAZWA)= 'ABC') and (NR> 5) "_s},
        {"text different: no blank after the operator", false, text(u"COL"_s, 1, u"x"_s), 0, unused,
         u"(upper(COL)<>'X') "_s},
        {"text contains", false, text(u"COL"_s, 2, u"ab c"_s), 0, unused, u"(upper(COL) LIKE '%AB C%') "_s},
        {"quotes doubled, diacritics upper-cased", false, text(u"COL"_s, 0, u"o'ża''"_s), 0, unused,
         u"(upper(COL)= 'O''ŻA''''') "_s},
        {"integer equal", false, integer(u"NR"_s, 0, -7), 0, unused, u"(NR= -7) "_s},
        {"integer less", false, integer(u"NR"_s, 2, 0), 0, unused, u"(NR< 0) "_s},
        {"integer different", false, integer(u"NR"_s, 3, 12), 0, unused, u"(NR<> 12) "_s},
        {"integer kind letter in lower case", false, integer(u"NR"_s, 1, 3, u"i"_s), 0, unused, u"(NR> 3) "_s},
        {"float with a fraction", false, real(u"ILE"_s, 0, 2.5, u"2.5"_s), 0, unused, u"(ILE= 2.5) "_s},
        {"float whole", false, real(u"ILE"_s, 1, 2.0, u"2"_s), 0, unused, u"(ILE> 2) "_s},
        {"float rounded to two places", false, real(u"ILE"_s, 2, 0.126, u"0.126"_s), 0, unused, u"(ILE< 0.13) "_s},
        {"negation wraps only the first", true, text(u"A"_s, 0, u"q"_s), 1, integer(u"B"_s, 0, 1),
         u"Not ( upper(A)= 'Q') and (B= 1) "_s},
        {"and not", false, integer(u"A"_s, 0, 1), 2, integer(u"B"_s, 3, 2), u"(A= 1) and not (B<> 2) "_s},
        {"or", false, integer(u"A"_s, 0, 1), 3, text(u"B"_s, 2, u"z"_s), u"(A= 1) or (upper(B) LIKE '%Z%') "_s},
        {"or not", true, integer(u"A"_s, 0, 1), 4, real(u"B"_s, 3, 1.5, u"1.5"_s), u"Not ( A= 1) or not (B<> 1.5) "_s},
        {"skip ignores whatever the second row holds", false, integer(u"A"_s, 0, 1), 0, text(u"B"_s, 1, u"'"_s),
         u"(A= 1) "_s},
        {"operator item outside the list counts as the first", false, integer(u"A"_s, 9, 4), 0, unused,
         u"(A= 4) "_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FiltrExpression e;
        e.negate = c.negate;
        e.first = c.first;
        e.joiner = c.joiner;
        e.second = c.second;
        EXPECT_EQ(e.text(), c.expected);
    }
}

TEST(FiltrExpressionText, FloatUsesTheProgramsDecimalPoint)
{
    // The settings are shared by the whole program, so the text is built while the comma is in
    // force and the saved settings go back before the check. Left in place, the comma would change
    // the float texts of later tests.
    const FormatSettings saved = formatSettings();
    FormatSettings comma = saved;
    comma.decimalSeparator = QLatin1Char(',');
    setFormatSettings(comma);
    FiltrExpression e;
    e.first = real(u"ILE"_s, 0, 2.5, u"2,5"_s);
    const QString got = e.text();
    setFormatSettings(saved);
    EXPECT_EQ(got, u"(ILE= 2,5) "_s);
}

TEST(FiltrExpressionText, LabelNamesCaptionsOperatorsAndTypedValues)
{
    FiltrExpression e;
    // The label shows the caption and the typed text as it stands: no upper case and no doubled
    // quotes, unlike text().
    e.first = {u"NAZWA"_s, u"Nazwa maszyny"_s, u"S"_s, 2, u"Prasa 'A'"_s, 0, 0.0};
    EXPECT_EQ(e.label(), u" = [ Nazwa maszyny Zawiera \"Prasa 'A'\" ]"_s);

    // Negation turns the leading = into <>, and the joined condition goes on a second line. The
    // line break is \n\r, in that order.
    e.negate = true;
    e.joiner = FiltrExpression::AndNot;
    e.second = {u"NR"_s, u"Numer"_s, u"i"_s, 3, u"12"_s, 12, 0.0};
    EXPECT_EQ(e.label(), u"<> [ Nazwa maszyny Zawiera \"Prasa 'A'\" ]\n\rI NIE [ Numer <> \"12\" ]"_s);
}

TEST(FiltrExpressionText, KindLettersInEitherCaseAndTheirOperators)
{
    using K = FiltrExpression::Kind;
    EXPECT_EQ(FiltrExpression::kindOf(u"s"_s), K::Text);
    EXPECT_EQ(FiltrExpression::kindOf(u"i"_s), K::Integer);
    EXPECT_EQ(FiltrExpression::kindOf(u"F"_s), K::Float);
    EXPECT_EQ(FiltrExpression::kindOf(u"f"_s), K::Float);
    // The position of an item in these lists is the operator number a condition carries, so
    // reordering them would change what op means.
    EXPECT_EQ(FiltrExpression::operatorItems(K::Text), (QStringList{u"Równy"_s, u"Różny"_s, u"Zawiera"_s}));
    EXPECT_EQ(FiltrExpression::operatorItems(K::Float), (QStringList{u"="_s, u">"_s, u"<"_s, u"<>"_s}));
}

} // namespace
