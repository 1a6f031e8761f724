/*
 * Tests the value model behind an edit field that can hold text, whole numbers, decimals, dates,
 * list entries or yes/no, without creating a widget. The static parsers are checked first, through
 * tables of texts and expected results. The remaining tests drive a model the way its widget
 * would: setMeMode picks the mode, then typed, a setter or buttonClicked brings in a value, and
 * the getters, pens and callbacks show what became of it. The number format is shared state
 * outside the model, so tests that depend on the decimal separator set it through SeparatorScope.
 * Tables that run through several modes build a new model for each row, so no value or error mark
 * carries over.
 */
#include "framework/widgets/multieditvalue.h"

#include "framework/helpers/formatpatterns.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;
using namespace TARVO_WIDGETS_NS;

namespace {

// The station's formats with a chosen decimal separator, restored after each test.
class SeparatorScope
{
public:
    explicit SeparatorScope(QChar separator) : m_saved(formatSettings())
    {
        // Starts from a copy of the saved settings, so only the separator differs while the scope
        // lives.
        FormatSettings fs = m_saved;
        fs.decimalSeparator = separator;
        setFormatSettings(fs);
    }
    ~SeparatorScope() { setFormatSettings(m_saved); }

private:
    // Filled in the initializer list, before the constructor body replaces the settings; saved any
    // later, it would hold the changed separator.
    FormatSettings m_saved;
};

// An editor model that counts what it tells its widget.
class MultiEditValueTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so the counters start empty. The hooks
    // capture this, which is sound because the model is a member of the same fixture.
    void SetUp() override
    {
        value.onShow = [this](const QString &text) { shown.push_back(text); };
        value.onChangeV = [this] { ++changes; };
        value.onRefused = [this](const QString &text) { refused.push_back(text); };
    }

    MultiEditValue value;
    std::vector<QString> shown;
    std::vector<QString> refused;
    int changes = 0;
};

struct IntegerCase
{
    const char *name;
    QString text;
    // An empty optional means the text must be rejected, which keeps a failed parse apart from a
    // parsed 0.
    std::optional<int> expected;
};

TEST(MultiEditParse, IntegerTexts)
{
    // The limits are tried on both sides: 2147483647 parses, 2147483648 does not. The smallest
    // value is written as -2147483647 - 1 because the literal 2147483648 does not fit a 32-bit
    // int. U+0663 is a digit to Unicode, yet it must be rejected.
    const IntegerCase cases[] = {
        {"Zero", u"0"_s, 0},
        {"Plain", u"150"_s, 150},
        {"LeadingZeros", u"007"_s, 7},
        {"Largest", u"2147483647"_s, 2147483647},
        {"Smallest", u"-2147483648"_s, -2147483647 - 1},
        {"SurroundingBlanks", u" 12 "_s, 12},
        {"OneTooMany", u"2147483648"_s, std::nullopt},
        {"ManyDigits", u"99999999999999999999"_s, std::nullopt},
        {"Empty", QString(), std::nullopt},
        {"SignOnly", u"-"_s, std::nullopt},
        {"Letters", u"12a"_s, std::nullopt},
        {"DecimalPoint", u"1.5"_s, std::nullopt},
        {"ArabicIndicDigit", QString(QChar(0x0663)), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MultiEditValue::parseInteger(c.text), c.expected) << c.name;
}

struct FloatCase
{
    const char *name;
    QChar separator;
    QString text;
    std::optional<float> expected;
};

TEST(MultiEditParse, FloatTextsInTheProgramsNumberFormat)
{
    // The finite values here, such as 0.25 and 1500, are exact in binary, so comparing with
    // EXPECT_EQ is sound. 1e39 fits a double but exceeds the largest float, about 3.4e38, so it
    // must give no value rather than infinity.
    const FloatCase cases[] = {
        {"Point", u'.', u"1.5"_s, 1.5F},
        {"Comma", u',', u"1,5"_s, 1.5F},
        {"TrailingSeparator", u',', u"1,"_s, 1.0F},
        {"LeadingSeparator", u'.', u".25"_s, 0.25F},
        {"Exponent", u'.', u"1.5e3"_s, 1500.0F},
        {"Negative", u'.', u"-2.5"_s, -2.5F},
        {"LoneSeparator", u'.', u"."_s, std::nullopt},
        {"LoneComma", u',', u","_s, std::nullopt},
        {"OtherSeparator", u'.', u"1,5"_s, std::nullopt},
        {"TwoSeparators", u',', u"1,2,3"_s, std::nullopt},
        {"BareExponent", u'.', u"1e"_s, std::nullopt},
        {"BeyondSingle", u'.', u"1e39"_s, std::nullopt},
        {"Letters", u'.', u"abc"_s, std::nullopt},
        {"NotANumber", u'.', u"nan"_s, std::nullopt},
    };
    for (const auto &c : cases) {
        // Lives for one row, so the old separator is back before the next row sets its own.
        SeparatorScope scope(c.separator);
        EXPECT_EQ(MultiEditValue::parseFloat(c.text), c.expected) << c.name;
    }
}

TEST(MultiEditParse, DatesReadBackWhatTheyWrite)
{
    const TDateTime moment = TDateTime::encode(2024, 2, 29, 14, 7, 9);
    EXPECT_EQ(MultiEditValue::dateTimeToStr(moment), u"2024-02-29 14:07:09"_s);
    EXPECT_EQ(MultiEditValue::strToDateTime(MultiEditValue::dateTimeToStr(moment)), moment);
    // With no time of day the text is the date alone, and a date alone reads back as midnight of
    // that day.
    const TDateTime midnight = TDateTime::encodeDate(2023, 12, 31);
    EXPECT_EQ(MultiEditValue::dateTimeToStr(midnight), u"2023-12-31"_s);
    EXPECT_EQ(MultiEditValue::strToDateTime(u"2023-12-31"_s), midnight);
    // Whatever text stands for the zero date must read back as the zero date, not as a failed
    // parse.
    EXPECT_EQ(MultiEditValue::strToDate(MultiEditValue::dateText(TDateTime())), TDateTime());

    // 2023 is no leap year, so its 29 February fails while that of 2024 passes above. A bad time
    // part spoils the whole text; the valid date before it is not returned on its own.
    for (const QString &bad : {u""_s, u"2023-02-29"_s, u"2023-13-01"_s, u"2023-1"_s, u"rok"_s,
                               u"2023-12-31 25:00:00"_s, u"2023-12-31 12"_s, u"2023-12-31 x"_s}) {
        EXPECT_FALSE(MultiEditValue::strToDateTime(bad).has_value()) << bad.toStdString();
    }
}

TEST_F(MultiEditValueTest, IntegerModeMarksValuesOutsideTheLimitsButHoldsThem)
{
    value.setMeMode(meInteger);
    value.setMeMax(100);
    value.typed(u"150"_s);
    EXPECT_EQ(value.vInt(), 150);
    EXPECT_EQ(value.num_error(), -1);
    EXPECT_EQ(value.framePen(), MultiEditValue::ErrorPen);
    value.typed(u"15"_s);
    EXPECT_EQ(value.vInt(), 15);
    EXPECT_EQ(value.num_error(), 0);
    EXPECT_EQ(value.framePen(), MultiEditValue::Black);

    // The new lower limit is tried by the next typed value: 5 is below 10, so it is marked but
    // still held.
    value.setMeMin(10);
    value.typed(u"5"_s);
    EXPECT_EQ(value.num_error(), -1);
    EXPECT_EQ(value.vInt(), 5);
    // One change for each of the three typed texts, the out-of-range ones included; setting the
    // mode or a limit counts as none.
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(refused.empty());
}

TEST_F(MultiEditValueTest, IntegerModeShowsTheNumberAgain)
{
    value.setMeMode(meInteger);
    value.typed(u"007"_s);
    EXPECT_EQ(value.text(), u"7"_s);
    EXPECT_EQ(value.vInt(), 7);
    // Typed empty text means 0 in this mode, although parseInteger gives no value for an empty
    // string.
    value.typed(QString());
    EXPECT_EQ(value.text(), u"0"_s);
    EXPECT_EQ(value.vInt(), 0);
    EXPECT_EQ(shown, (std::vector<QString>{u"7"_s, u"0"_s}));
    // The rewrite is part of the one change.
    EXPECT_EQ(changes, 2);
}

TEST_F(MultiEditValueTest, TextThatIsNoNumberIsRefusedAndTheValueKept)
{
    struct Case
    {
        const char *name;
        TMultiEditTyp mode;
        QString text;
    };
    const Case cases[] = {
        {"TooManyDigits", meInteger, u"99999999999"_s},
        {"PastedLetters", meInteger, u"12a"_s},
        {"LoneDecimalPoint", meFloat, u"."_s},
        {"BeyondSingle", meFloat, u"1e40"_s},
    };
    for (const auto &c : cases) {
        MultiEditValue v;
        int changesSeen = 0;
        std::vector<QString> refusedSeen;
        v.onChangeV = [&] { ++changesSeen; };
        v.onRefused = [&](const QString &text) { refusedSeen.push_back(text); };
        v.setMeMode(c.mode);
        // A value other than the default 0 comes first, so a kept value can be told from one that
        // was reset.
        v.typed(u"42"_s);
        v.typed(c.text);
        EXPECT_EQ(v.text(), c.text) << c.name;
        // Both branches become double to give the conditional one type; 42 is exact in each.
        EXPECT_EQ(c.mode == meInteger ? double(v.vInt()) : double(v.vFloat()), 42.0) << c.name;
        EXPECT_EQ(v.num_error(), -1) << c.name;
        EXPECT_EQ(v.framePen(), MultiEditValue::ErrorPen) << c.name;
        EXPECT_EQ(refusedSeen, std::vector<QString>{c.text}) << c.name;
        // Only the 42 counts as a change. The bad text goes to onRefused instead and stays in the
        // box.
        EXPECT_EQ(changesSeen, 1) << c.name;
        // A good value typed afterwards clears the mark.
        v.typed(u"43"_s);
        EXPECT_EQ(v.num_error(), 0) << c.name;
        EXPECT_EQ(v.framePen(), MultiEditValue::Black) << c.name;
    }
}

TEST_F(MultiEditValueTest, FloatModeKeepsTheTypedTextAndTheExactValue)
{
    SeparatorScope comma(u',');
    value.setMeMode(meFloat);
    // A half-typed "1," must be accepted as 1 and left as it is, or the user could never get on to
    // "1,5".
    value.typed(u"1,"_s);
    value.typed(u"1,5"_s);
    EXPECT_EQ(value.text(), u"1,5"_s);
    EXPECT_EQ(value.vFloat(), 1.5F);
    EXPECT_TRUE(shown.empty());
    // Unlike integer mode, an emptied box stays empty here while the value becomes 0.
    value.typed(QString());
    EXPECT_EQ(value.text(), QString());
    EXPECT_EQ(value.vFloat(), 0.0F);

    // The display keeps two decimals; the held value keeps every digit it was given.
    value.setvFloat(1.234F);
    EXPECT_EQ(value.text(), u"1,23"_s);
    EXPECT_EQ(value.vFloat(), 1.234F);
    value.setvFloat(2.0F);
    EXPECT_EQ(value.text(), u"2,00"_s);
}

TEST_F(MultiEditValueTest, ValueSettersActOnlyInTheirOwnMode)
{
    value.setMeMode(meInteger);
    value.setvInt(5);
    value.setvString(u"abc"_s);
    value.setvFloat(2.5F);
    value.setvDate(TDateTime::encodeDate(2024, 1, 1));
    value.setvBool(true);
    EXPECT_EQ(value.text(), u"5"_s);
    // The getters return the value held for their own type, not the text shown: "5" is in the box,
    // yet the string is empty.
    EXPECT_EQ(value.vString(), QString());
    EXPECT_EQ(value.vFloat(), 0.0F);
    EXPECT_EQ(value.vDate(), TDateTime());
    EXPECT_FALSE(value.vBool());

    // Values of other modes stay held across a mode change, not shown.
    value.setMeMode(meString);
    EXPECT_EQ(value.text(), u"5"_s);
    EXPECT_EQ(value.vInt(), 5);
}

struct DisplayCase
{
    const char *name;
    TMultiEditTyp mode;
    TDateTime value;
    QString text;
};

TEST_F(MultiEditValueTest, DatesShowInTheShortFormatAndZeroAsHyphens)
{
    const DisplayCase cases[] = {
        {"ZeroDate", meDate, TDateTime(), u"----------"_s},
        {"ZeroDateTime", meDateTime, TDateTime(), u"----------------"_s},
        {"Date", meDate, TDateTime::encode(2024, 3, 5, 14, 7, 9), u"2024-03-05"_s},
        {"DateTime", meDateTime, TDateTime::encode(2024, 3, 5, 14, 7, 9), u"2024-03-05 14:07:09"_s},
    };
    for (const auto &c : cases) {
        MultiEditValue v;
        v.setMeMode(c.mode);
        // The zero rows set a value equal to the one a new model holds. With "x" in the box first,
        // a setter that skipped equal values would leave "x" and fail.
        v.typed(u"x"_s);
        if (c.mode == meDate)
            v.setvDate(c.value);
        else
            v.setvDateTime(c.value);
        EXPECT_EQ(v.text(), c.text) << c.name;
        // Date mode shows only 2024-03-05, but the held moment keeps its 14:07:09.
        EXPECT_EQ(c.mode == meDate ? v.vDate() : v.vDateTime(), c.value) << c.name;
    }

    value.setMeMode(meDate);
    value.setvDate(TDateTime::encodeDate(2024, 1, 1));
    // A number far outside the calendar must be ignored, leaving the earlier date in place.
    value.setvDate(TDateTime(1e300));
    EXPECT_EQ(value.vDate(), TDateTime::encodeDate(2024, 1, 1));
}

TEST_F(MultiEditValueTest, RequiredFrameTurnsBlackOnceANumberIsTyped)
{
    value.setMeMode(meFloat);
    value.setdbi_notnull(true);
    EXPECT_EQ(value.framePen(), MultiEditValue::RequiredPen);
    value.typed(u"3"_s);
    EXPECT_EQ(value.framePen(), MultiEditValue::Black);

    // In the default mode typed text does not lift the required frame, as a number does in float
    // mode; only clearing the flag turns it black.
    MultiEditValue text;
    text.setdbi_notnull(true);
    text.typed(u"abc"_s);
    EXPECT_EQ(text.framePen(), MultiEditValue::RequiredPen);
    text.setdbi_notnull(false);
    EXPECT_EQ(text.framePen(), MultiEditValue::Black);
}

TEST_F(MultiEditValueTest, ListEntriesAreChosenOnlyWithinTheList)
{
    value.setVList({u"PRACUJE"_s, u"CZASOWO ZABLOKOWANY"_s, u"NIE PRACUJE"_s});
    value.setMeMode(meStringList);
    EXPECT_TRUE(value.boxReadOnly());
    EXPECT_EQ(value.text(), u"PRACUJE"_s);

    value.SetIDSList(2);
    EXPECT_EQ(value.idd(), 2);
    EXPECT_EQ(value.text(), u"NIE PRACUJE"_s);
    // Three entries have indexes 0 to 2, so 3 is the first one past the end. SetIDSList ignores
    // such an index silently, while listPicked also reports it by returning false.
    for (int off : {3, -1, 1000}) {
        value.SetIDSList(off);
        EXPECT_EQ(value.idd(), 2) << off;
        EXPECT_EQ(value.text(), u"NIE PRACUJE"_s) << off;
        EXPECT_FALSE(value.listPicked(off)) << off;
    }
    EXPECT_TRUE(value.listPicked(1));
    EXPECT_EQ(value.idd(), 1);
    EXPECT_EQ(value.text(), u"CZASOWO ZABLOKOWANY"_s);

    // A shorter list than the chosen entry: the mode set-up shows nothing rather than fail.
    value.setMeMode(meString);
    // Index 1, picked above, has no entry in a list of one, so the earlier text stays in the box.
    value.setVList({u"A"_s});
    value.setMeMode(meStringList);
    EXPECT_EQ(value.text(), u"CZASOWO ZABLOKOWANY"_s);
}

TEST_F(MultiEditValueTest, YesNoTexts)
{
    value.setMeMode(meBool);
    value.setvBool(false);
    EXPECT_EQ(value.text(), u"Nie"_s);
    value.setMeOnTxt(u"Nie pracuje / zablokowany"_s);
    value.setMeOffTxt(u"Pracuje"_s);
    // The button flips false to true and needs no hook for it; the new caption appears with the
    // flip.
    value.buttonClicked({});
    EXPECT_TRUE(value.vBool());
    EXPECT_EQ(value.text(), u"Nie pracuje / zablokowany"_s);

    MultiEditValue text;
    // No mode is set here, so this call works outside meBool as well. 1 reads as true, but 2 as
    // false, so not every nonzero number means yes.
    text.SetIntAsBool(1);
    EXPECT_TRUE(text.vBool());
    EXPECT_EQ(text.text(), u"Tak"_s);
    text.SetIntAsBool(2);
    EXPECT_FALSE(text.vBool());
    EXPECT_EQ(text.text(), u"Nie"_s);
}

TEST_F(MultiEditValueTest, ButtonCallsTheHooksWithTheirCaptionsAndBounds)
{
    QString caption;
    std::vector<double> args;
    TMultiEditHooks hooks;
    hooks.intCalc = [&](const QString &c, int low, int high, int v) {
        caption = c;
        args = {double(low), double(high), double(v)};
        return 77;
    };
    hooks.floatCalc = [&](const QString &c, double low, double high, double v) {
        caption = c;
        args = {low, high, v};
        return 0.1;
    };
    TDateTime dateStart;
    hooks.date = [&](const QString &c, TDateTime start) {
        caption = c;
        dateStart = start;
        return TDateTime::encodeDate(2024, 5, 3);
    };

    value.setMeMode(meInteger);
    value.setvInt(12);
    value.buttonClicked(hooks);
    EXPECT_EQ(caption, u"Kalkulator"_s);
    // 0 and 90000 are the bounds passed when no limit has been set.
    EXPECT_EQ(args, (std::vector<double>{0, 90000, 12}));
    EXPECT_EQ(value.vInt(), 77);
    EXPECT_EQ(value.text(), u"77"_s);

    value.setMeMode(meFloat);
    value.buttonClicked(hooks);
    // The start value is 0.0, not the 77 from integer mode, because each mode holds its own
    // number.
    EXPECT_EQ(args, (std::vector<double>{0.0, 90000.0, 0.0}));
    // The hook returns a double, which is held as a float; comparing with the double 0.1 would
    // fail.
    EXPECT_EQ(double(value.vFloat()), double(0.1F));

    value.setMeMode(meDate);
    // No date is held yet, so the hook is offered today. Taking the date before and after the
    // click keeps the test right if midnight passes in between.
    const TDateTime before = TDateTime::today();
    value.buttonClicked(hooks);
    EXPECT_EQ(caption, u"Podaj datę"_s);
    EXPECT_GE(dateStart, before);
    EXPECT_LE(dateStart, TDateTime::today());
    EXPECT_EQ(value.text(), u"2024-05-03"_s);
}

TEST_F(MultiEditValueTest, ButtonWithoutHooksFallsBack)
{
    value.setMeMode(meInteger);
    value.setvInt(12);
    value.buttonClicked({});
    // With no calculator to ask, the button resets 12 to 0.
    EXPECT_EQ(value.vInt(), 0);

    value.setMeMode(meDateTime);
    const TDateTime before = TDateTime::now();
    value.buttonClicked({});
    EXPECT_GE(value.vDateTime(), before);
    EXPECT_LE(value.vDateTime(), TDateTime::now());

    // Without MeButtonD the date button leaves the value alone.
    value.setMeMode(meDate);
    value.setMeButtonD(false);
    value.buttonClicked({});
    EXPECT_EQ(value.vDate(), TDateTime());
    // The click still reports Done though it did nothing; OpenList below leaves it to the caller
    // to open the list.
    EXPECT_EQ(value.buttonClicked({}), MultiEditValue::ButtonOutcome::Done);

    value.setMeMode(meStringList);
    EXPECT_EQ(value.buttonClicked({}), MultiEditValue::ButtonOutcome::OpenList);
}

TEST_F(MultiEditValueTest, AThrowingHookChangesNothing)
{
    TMultiEditHooks hooks;
    // The return type is spelled out because a lambda that only throws would deduce void, which
    // does not fit a hook returning int.
    hooks.intCalc = [](const QString &, int, int, int) -> int { throw std::runtime_error("dialog failed"); };
    value.setMeMode(meInteger);
    value.setvInt(12);
    const int changesBefore = changes;
    // The exception must reach the caller, so the model may store a value only after the hook has
    // returned.
    EXPECT_THROW(value.buttonClicked(hooks), std::runtime_error);
    EXPECT_EQ(value.vInt(), 12);
    EXPECT_EQ(value.text(), u"12"_s);
    EXPECT_EQ(changes, changesBefore);
}

TEST_F(MultiEditValueTest, KeyFilter)
{
    SeparatorScope comma(u',');
    struct Case
    {
        const char *name;
        TMultiEditTyp mode;
        QString text;
        QChar key;
        bool allowed;
    };
    // The control codes are those typed with Ctrl: 0x03 copy, 0x16 paste, 0x18 cut, 0x01 select
    // all. Integer mode refuses the minus key and paste, though parseInteger itself reads negative
    // numbers.
    const Case cases[] = {
        {"IntegerDigit", meInteger, QString(), u'7', true},
        {"IntegerBackspace", meInteger, u"1"_s, QChar(0x08), true},
        {"IntegerLetter", meInteger, QString(), u'a', false},
        {"IntegerMinus", meInteger, QString(), u'-', false},
        {"IntegerSeparator", meInteger, QString(), u',', false},
        {"IntegerPaste", meInteger, QString(), QChar(0x16), false},
        {"FloatFirstSeparator", meFloat, u"1"_s, u',', true},
        {"FloatSecondSeparator", meFloat, u"1,5"_s, u',', false},
        {"FloatOtherSeparator", meFloat, u"1"_s, u'.', false},
        {"FloatCopy", meFloat, u"1"_s, QChar(0x03), true},
        {"FloatPaste", meFloat, u"1"_s, QChar(0x16), true},
        {"FloatCut", meFloat, u"1"_s, QChar(0x18), true},
        {"FloatSelectAll", meFloat, u"1"_s, QChar(0x01), false},
        {"TextAnything", meString, QString(), u'-', true},
    };
    for (const auto &c : cases) {
        MultiEditValue v;
        v.setMeMode(c.mode);
        // The filter looks at the current text: a comma passes after "1" but not after "1,5".
        v.typed(c.text);
        EXPECT_EQ(v.keyAllowed(c.key), c.allowed) << c.name;
    }
}

TEST_F(MultiEditValueTest, BoxColours)
{
    value.focusIn();
    EXPECT_EQ(value.boxColor(), 0xAEFFFFu);
    value.typed(u"a"_s);
    EXPECT_EQ(value.boxColor(), MultiEditValue::White);

    const struct
    {
        int rc;
        quint32 color;
    } rows[] = {{0, 0xA4A4FF}, {5, 0xA4FFA4}, {-1, 0xA4FFA4}};
    for (const auto &row : rows) {
        value.RecNoColor(row.rc);
        EXPECT_EQ(value.boxColor(), row.color) << row.rc;
    }
    // With the box empty, RecNoColor(0) gives White, replacing the colour just set, where with "a"
    // in the box it gave 0xA4A4FF.
    value.typed(QString());
    value.setBoxColor(0x8C8CFF);
    value.RecNoColor(0);
    EXPECT_EQ(value.boxColor(), MultiEditValue::White);
}

} // namespace
