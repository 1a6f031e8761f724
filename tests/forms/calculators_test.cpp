// The keypad calculators driven headless through their exports: key sequences clicked by object
// name (and typed, for the LCD calculator), what the entry shows, and what each export returns.
#include "forms/shell/qbnforms.h"

#include "forms/calc/calcentry.h"
#include "forms/calc/lcdcalcengine.h"
#include "formdriver.h"
#include "framework/helpers/formatpatterns.h"
#include "framework/widgets/htmllabel.h"
#include "framework/widgets/tmultiedit.h"
#include "framework/widgets/txibutton.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <span>
#include <variant>

using namespace formtest;

namespace {

// The calc decides which keypad table names a button and which export is called. The Int members
// take their start from the integer parameter, so their rows need an int64 start.
enum class Calc { LCD, LCDInt, Mini, MiniInt };

// Key names as the keypads label them; "key:X" types X on the keyboard instead.
const char *objectFor(Calc calc, const QString &k)
{
    // These six keys have the same object names on both keypads, so they are looked up whatever
    // the calculator is.
    static const std::pair<const char *, const char *> common[] = {
        {".", "XiButton17"}, {"+-", "XiButton22"}, {"+1", "XiButton15"}, {"-1", "XiButton19"},
        {"OK", "XiButton20"}, {"Anuluj", "XiButton21"}};
    // The same object name can mean different keys: XiButton11 is "Start" here but "+" on the mini
    // keypad, and XiButton16 is "C" here but "AC" there. A key therefore cannot be resolved
    // without knowing the calculator.
    static const std::pair<const char *, const char *> lcd[] = {
        {"C", "XiButton16"}, {"Back", "XiButton23"}, {"Start", "XiButton11"}};
    static const std::pair<const char *, const char *> mini[] = {
        {"+", "XiButton11"}, {"-", "XiButton18"}, {"x", "XiButton13"}, {"/", "XiButton14"},
        {"=", "XiButton12"}, {"AC", "XiButton16"}};
    // Object numbers run one ahead of the digit: "0" is XiButton1 and "9" is XiButton10.
    static const char *digits[] = {"XiButton1", "XiButton2", "XiButton3", "XiButton4", "XiButton5",
                                   "XiButton6", "XiButton7", "XiButton8", "XiButton9", "XiButton10"};
    // Only a single character counts as a digit key, so "+1" and "-1" fall through to the tables
    // below.
    if (k.size() == 1 && k.front().isDigit())
        return digits[k.front().digitValue()];
    for (const auto &[name, object] : common)
        if (k == QLatin1String(name))
            return object;
    const bool isLcd = calc == Calc::LCD || calc == Calc::LCDInt;
    // The two tables have three and six rows and so are different array types. Wrapping each in a
    // span gives both branches of the conditional one type to loop over.
    for (const auto &[name, object] : isLcd ? std::span<const std::pair<const char *, const char *>>(lcd)
                                 : std::span<const std::pair<const char *, const char *>>(mini))
        if (k == QLatin1String(name))
            return object;
    ADD_FAILURE() << "no key " << k.toStdString();
    return "";
}

// Plays one word of a key sequence: "key:" words go to the keyboard, "Border" closes the form as
// its window border would, and the rest are clicks on the button that objectFor names.
void press(QDialog &form, Calc calc, const QString &k)
{
    // Enter and Esc must be matched before the general "key:" branch. That branch types only the
    // last character of the word, so "key:Enter" would arrive as the letter r.
    if (k == QLatin1String("key:Enter"))
        key(form, Qt::Key_Return);
    else if (k == QLatin1String("key:Esc"))
        key(form, Qt::Key_Escape);
    else if (k.startsWith(QLatin1String("key:")))
        QTest::keyClick(form.focusWidget() ? form.focusWidget() : &form, k.back().toLatin1());
    else if (k == QLatin1String("Border"))
        form.close();
    else
        click(form, objectFor(calc, k));
}

// Gives an empty text when the form has no such label, so a caller compares against "" instead of
// reading through a null pointer.
QString entryText(QDialog &form)
{
    auto *entry = child<QLabel>(form, "Entry");
    return entry ? entry->text() : QString();
}

struct CalcRun
{
    // A double holds 32-bit integers and single-precision values exactly, so one field serves all
    // four exports and can be compared with EXPECT_EQ.
    double result = 0;
    QString entry;   // after the keys before the last
    QString caption; // as the form closed
    QString panel;   // the LCD calculator's upper panel
};

// Opens the calculator through its export and presses the keys; the last key ends the form.
CalcRun run(Calc calc, std::variant<double, std::int64_t> start, const QString &keys, const char *caption = "Ilość")
{
    CalcRun r;
    const QStringList list = keys.split(u' ', Qt::SkipEmptyParts);
    // The driver has to exist before the export is called, because the export answers only once
    // its form has ended. The callback fills r by reference while the form is still there to be
    // read.
    FormDriver driver([&](QDialog &form) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            // The entry is read just before the closing key. For "8 + 2 = Anuluj" that is the text
            // after "=", and for a sequence of one key it is the text the form opened with.
            if (i == list.size() - 1)
                r.entry = entryText(form);
            press(form, calc, list.at(i));
        }
        // Read after the last key on purpose, since leaving by Enter or Esc changes the caption to
        // "enter" or "esc".
        r.caption = form.windowTitle();
        // The panel is optional: on a form without it, r.panel simply stays empty.
        if (auto *panel = form.findChild<QLabel *>(QStringLiteral("Panel1")))
            r.panel = panel->text();
    });
    TDLL_Params p;
    p.s1 = caption;
    // The alternative held by the variant picks the parameter: a double goes to d1 and an int64 to
    // i1. The other parameter keeps its default, so a start of the wrong type would not reach the
    // calculator.
    if (const double *d = std::get_if<double>(&start))
        p.d1 = *d;
    else
        p.i1 = std::get<std::int64_t>(start);
    switch (calc) {
    case Calc::LCD: r.result = ZDLLLCDCalc(p); break;
    case Calc::LCDInt: r.result = ZDLLLCDCalcInt(p); break;
    case Calc::Mini: r.result = ZDLLVidaCalc(p); break;
    case Calc::MiniInt: r.result = ZDLLVidaCalcInt(p); break;
    }
    return r;
}

// ---- key sequences ----------------------------------------------------------------------

struct Sequence
{
    const char *name;
    Calc calc;
    std::variant<double, std::int64_t> start;
    const char *keys; // the last one ends the form
    const char *entry; // shown before the last key
    // Compared exactly. Where the answer has no exact binary form the expected value carries an f
    // suffix, as in 0.3333f, because the export's value has been through single precision.
    double result;
};

// GoogleTest picks this overload up by argument lookup and prints the row's name in its messages
// instead of the bytes of the struct.
void PrintTo(const Sequence &s, std::ostream *os)
{
    *os << s.name;
}

class KeySequences : public ::testing::TestWithParam<Sequence>
{
};

// Each row checks two separate things: the text in the entry and the returned value. They may
// differ, as after a cancel, where the entry shows 11.25 and the start value 1.25 comes back.
TEST_P(KeySequences, ShowAndGiveTheCalculatedValue)
{
    const Sequence &s = GetParam();
    const CalcRun r = run(s.calc, s.start, QString::fromUtf8(s.keys));
    EXPECT_EQ(r.entry.toStdString(), s.entry);
    EXPECT_EQ(r.result, s.result);
}

// Kept as int64 so that the limits can stand as start values in a row and travel through i1.
constexpr std::int64_t IntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t IntMin = std::numeric_limits<std::int32_t>::min();

// Operators apply from left to right: 8 + 2 gives 10, then x 5 gives 50. A division by zero leaves
// 8 as the running value, so + 2 gives 10, and the point and sign keys do nothing to the message.
// The value returned for 1 / 3 is 0.3333, the entry's four decimals. Integer results round halves
// to even and stop at the 32-bit limits although the entry shows 4294967294. A cancel instead cuts
// the start to its low 32 bits: 0x1FFFFFFFF comes back as -1.
INSTANTIATE_TEST_SUITE_P(
    Mini, KeySequences,
    ::testing::Values(
        Sequence{"LeftToRightWithoutPrecedence", Calc::Mini, 0.0, "8 + 2 x 5 = OK", "50", 50},
        Sequence{"DivisionByZeroSaysSo", Calc::Mini, 0.0, "8 / 0 + OK", "Division by Zero!", 8},
        Sequence{"DivisionByZeroKeepsTheValue", Calc::Mini, 0.0, "8 / 0 + 2 = OK", "10", 10},
        Sequence{"MessageIsNoNumberToEdit", Calc::Mini, 0.0, "8 / 0 + . +- +1 OK", "9", 9},
        Sequence{"SecondOperatorAppliesNothing", Calc::Mini, 0.0, "8 + + 2 = OK", "10", 10},
        Sequence{"OperatorChangedMidway", Calc::Mini, 0.0, "9 + - 4 = OK", "5", 5},
        Sequence{"ResultGoesOn", Calc::Mini, 0.0, "6 x 7 = + 8 = OK", "50", 50},
        Sequence{"StartValueIsTheRunningValue", Calc::Mini, 5.0, "+ 3 = OK", "8", 8},
        Sequence{"TypedValueReplacesTheStart", Calc::Mini, 5.0, "3 OK", "3", 3},
        Sequence{"AllClear", Calc::Mini, 5.0, "7 x AC 2 + 1 = OK", "3", 3},
        Sequence{"SignOn", Calc::Mini, 0.0, "1 +- OK", "-1", -1},
        Sequence{"SignOff", Calc::Mini, 0.0, "1 +- +- OK", "1", 1},
        Sequence{"StepTakesTheEntryFirst", Calc::Mini, 7.0, "1 2 +1 OK", "13", 13},
        Sequence{"StepAfterEquals", Calc::Mini, 0.0, "4 x 5 = -1 OK", "19", 19},
        Sequence{"Fraction", Calc::Mini, 0.0, "1 / 3 = OK", "0.3333", 0.3333f},
        Sequence{"Cancelled", Calc::Mini, 1.25, "8 + 2 = Anuluj", "11.25", 1.25},
        Sequence{"BorderClosed", Calc::Mini, 1.25, "8 Border", "8", 1.25},
        Sequence{"IntHalfUpToEven", Calc::MiniInt, std::int64_t(0), "7 / 2 = OK", "3.5", 4},
        Sequence{"IntHalfDownToEven", Calc::MiniInt, std::int64_t(0), "5 / 2 = OK", "2.5", 2},
        Sequence{"IntNegativeHalf", Calc::MiniInt, std::int64_t(0), "5 +- / 2 = OK", "-2.5", -2},
        Sequence{"IntHeldAtTheTop", Calc::MiniInt, IntMax, "x 2 = OK", "4294967294", double(IntMax)},
        Sequence{"IntHeldAtTheBottom", Calc::MiniInt, IntMin, "- 1 = OK", "-2147483649", double(IntMin)},
        Sequence{"IntHasNoPoint", Calc::MiniInt, std::int64_t(0), "1 . 5 OK", "15", 15},
        Sequence{"IntCancelGivesTheLow32Bits", Calc::MiniInt, std::int64_t(0x100000007), "Anuluj", "4294967303", 7},
        Sequence{"IntCancelGivesANegativeLowWord", Calc::MiniInt, std::int64_t(0x1FFFFFFFF), "Border", "8589934591",
                 -1}));

// Steps take a typed entry first: with start 7, "1 2 +1" gives 13, while "+1 +1" alone gives 9.
// "Start" recalls the start with two decimals, so 0.333333 returns as 0.33. Back never removes the
// last character. In the integer cancel row, 5 * 4294967296 + 90061 is shown as 21474926541 and
// only the low part, 90061, is returned. Typing ten nines shows them all but answers the 32-bit
// maximum.
INSTANTIATE_TEST_SUITE_P(
    LCD, KeySequences,
    ::testing::Values(
        Sequence{"CancelledGivesTheStart", Calc::LCD, 2.5, "5 Anuluj", "5", 2.5},
        Sequence{"StepFromTheStart", Calc::LCD, 2.5, "+1 OK", "3.5", 3.5},
        Sequence{"SinglePrecision", Calc::LCD, 0.0, "0 . 1 OK", "0.1", 0.1f},
        Sequence{"OnePointOnly", Calc::LCD, 0.0, "1 . 2 . 5 OK", "1.25", 1.25},
        Sequence{"LonePointKeepsTheValue", Calc::LCD, 4.0, ". OK", "4.", 4},
        Sequence{"Back", Calc::LCD, 0.0, "1 2 3 Back OK", "12", 12},
        Sequence{"BackKeepsOneCharacter", Calc::LCD, 0.0, "7 Back Back OK", "7", 7},
        Sequence{"Clear", Calc::LCD, 9.0, "5 C OK", "0", 0},
        Sequence{"StartRecalled", Calc::LCD, 0.333333, "5 Start OK", "0.33", 0.33f},
        Sequence{"SignThenStep", Calc::LCD, 0.0, "4 +- -1 OK", "-5", -5},
        Sequence{"IntTyped", Calc::LCDInt, std::int64_t(7), "1 2 OK", "12", 12},
        Sequence{"IntStepsTwice", Calc::LCDInt, std::int64_t(7), "+1 +1 OK", "9", 9},
        Sequence{"IntStepTakesTheEntryFirst", Calc::LCDInt, std::int64_t(7), "1 2 +1 OK", "13", 13},
        Sequence{"IntStepDownTakesTheEntryFirst", Calc::LCDInt, std::int64_t(7), "1 2 -1 OK", "11", 11},
        Sequence{"IntHasNoPoint", Calc::LCDInt, std::int64_t(7), "1 . 5 OK", "15", 15},
        Sequence{"IntCancelGivesTheLow32Bits", Calc::LCDInt, (std::int64_t(5) << 32) | 90061, "Anuluj",
                 "21474926541", 90061},
        Sequence{"IntHeldAtTheTop", Calc::LCDInt, std::int64_t(0), "9 9 9 9 9 9 9 9 9 9 OK", "9999999999",
                 double(IntMax)},
        Sequence{"EnterTakesTheEntry", Calc::LCD, 1.0, "4 2 key:Enter", "42", 42},
        Sequence{"EscGivesTheStart", Calc::LCD, 1.0, "4 2 key:Esc", "42", 1},
        Sequence{"KeyboardDigitsAndPoint", Calc::LCD, 0.0, "key:4 key:. key:5 key:Enter", "4.5", 4.5},
        Sequence{"KeyboardSteps", Calc::LCD, 0.0, "key:6 key:+ key:+ key:- OK", "7", 7},
        Sequence{"IntKeyboardPointIgnored", Calc::LCDInt, std::int64_t(0), "key:3 key:. key:5 key:Enter", "35", 35}));

TEST(Calculators, FormsCarryTheirCaptionSizeAndPanels)
{
    QSize lcdSize, miniSize;
    bool pointEnabled = true;
    // Sizes are sorted by the form's object name, so one callback serves both calculators. It then
    // cancels, which lets the export return.
    FormDriver driver([&](QDialog &form) {
        (form.objectName() == QLatin1String("ZR_DLL_LCDCalc") ? lcdSize : miniSize) = form.size();
        pointEnabled = child(form, "XiButton17")->isEnabled();
        click(form, "XiButton21");
    });
    const CalcRun lcd = run(Calc::LCD, 0.333333, "Anuluj", "Waga");
    EXPECT_EQ(lcd.caption, QStringLiteral("Waga"));
    EXPECT_EQ(lcd.panel, QStringLiteral("0.33"));
    // The panel shows two decimals and the entry four, while the cancelled result is the whole
    // start value in single precision, not either displayed text.
    EXPECT_EQ(lcd.entry, QStringLiteral("0.3333"));
    EXPECT_EQ(lcd.result, 0.333333f);

    TDLL_Params p;
    ZDLLLCDCalc(p);
    EXPECT_EQ(lcdSize, QSize(289, 419));
    // This must be checked before the next export runs, because the callback overwrites
    // pointEnabled with the state of the integer calculator, whose point key is disabled.
    EXPECT_TRUE(pointEnabled);
    ZDLLVidaCalcInt(p);
    EXPECT_EQ(miniSize, QSize(154, 210));
    EXPECT_FALSE(pointEnabled);
}

TEST(Calculators, EnterAndEscNameTheirWayOutInTheCaption)
{
    // The caption is the only trace of how the form was left: Enter and Esc write their own word
    // there, while the OK button leaves the caption that was passed in.
    EXPECT_EQ(run(Calc::LCD, 1.0, "key:Enter").caption, QStringLiteral("enter"));
    EXPECT_EQ(run(Calc::LCD, 1.0, "key:Esc").caption, QStringLiteral("esc"));
    EXPECT_EQ(run(Calc::LCD, 1.0, "OK").caption, QStringLiteral("Ilość"));
    // The mini calculator takes no keys: Enter and Esc leave it open until a button ends it.
    const CalcRun mini = run(Calc::Mini, 1.0, "key:Enter key:Esc 5 OK");
    EXPECT_EQ(mini.result, 5);
    EXPECT_EQ(mini.caption, QStringLiteral("Ilość"));
}

TEST(Calculators, APolishLocaleStillShowsAndReadsAPoint)
{
    const QLocale before;
    // Both the default locale and the format settings are process-wide, so both are saved here and
    // put back before the checks. Otherwise the comma would leak into later tests.
    const FormatSettings settingsBefore = formatSettings();
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    FormatSettings polish = settingsBefore;
    polish.decimalSeparator = u',';
    setFormatSettings(polish);

    const CalcRun lcd = run(Calc::LCD, 1.5, "2 . 5 OK");
    const CalcRun mini = run(Calc::Mini, 0.0, "1 / 4 = OK");
    // The state after the runs is captured before the restoring calls below. Read any later, it
    // would show the restored values and prove nothing about the calculators.
    const QLocale after;
    const QChar separatorAfter = formatSettings().decimalSeparator;
    QLocale::setDefault(before);
    setFormatSettings(settingsBefore);

    EXPECT_EQ(lcd.panel, QStringLiteral("1.5"));
    EXPECT_EQ(lcd.entry, QStringLiteral("2.5"));
    EXPECT_EQ(lcd.result, 2.5);
    EXPECT_EQ(mini.entry, QStringLiteral("0.25"));
    EXPECT_EQ(mini.result, 0.25);
    EXPECT_EQ(after.language(), QLocale::Polish) << "the process's locale stays the program's";
    EXPECT_EQ(separatorAfter, u',');
}

TEST(Calculators, AFailureIsShownAndGivesTheStartValue)
{
    QStringList messages;
    FormDriver driver([&](QDialog &form) {
        // The error message is a dialog too and reaches the same callback. Its text is noted and
        // it is dismissed; for the calculators themselves the callback throws, which produces the
        // failure under test.
        if (form.objectName() == QLatin1String("ZR_DLL_D_D1")) {
            messages << child<qbn::HtmlLabel>(form, "HTMLabel1")->plainText();
            click(form, "XiButton1");
            return;
        }
        throw std::runtime_error("zepsute");
    });
    // One parameter block feeds both calls: the LCD export takes its start from d1 and the integer
    // one from i1, so each must give back its own number.
    TDLL_Params p;
    p.d1 = 2.5;
    p.i1 = 9;
    EXPECT_EQ(ZDLLLCDCalc(p), 2.5f);
    EXPECT_EQ(ZDLLVidaCalcInt(p), 9);
    // Two failing calls give exactly two messages with the same wording, one for each export.
    EXPECT_EQ(messages, QStringList(2, QStringLiteral("Error in Vdialog1DLL: zepsute")));
}

// ---- the library's value editor ------------------------------------------------------------

TEST(Calculators, LibraryValueEditorsButtonOpensTheMiniCalculator)
{
    DLL_Start(nullptr);
    QWidget host;
    auto *editor = new qbn::TMultiEdit(&host);
    host.show();
    auto *button = editor->findChild<qbn::TXiButton *>();
    // An assertion and not an expectation, because the button pointer is dereferenced in the
    // clicks below.
    ASSERT_NE(button, nullptr);
    QString title;
    QString keys;
    // The callback holds keys by reference, so assigning a new sequence before a click changes
    // what the next calculator is given.
    FormDriver driver([&](QDialog &form) {
        title = form.windowTitle();
        for (const QString &k : keys.split(u' '))
            press(form, Calc::Mini, k);
    });

    // The editor's own value is the calculator's start: 3 x 4 gives 12, and the following clicks
    // carry on from whatever the editor then holds.
    editor->setMeMode(qbn::meInteger);
    editor->setvInt(3);
    keys = QStringLiteral("x 4 = OK");
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(editor->vInt(), 12);
    EXPECT_EQ(title, QStringLiteral("Kalkulator"));

    keys = QStringLiteral("/ 4 = OK");
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(editor->vInt(), 3) << "12 / 4";
    keys = QStringLiteral("/ 2 = OK");
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(editor->vInt(), 2) << "1.5 goes to the even 2";

    editor->setMeMode(qbn::meFloat);
    editor->setvFloat(2.5f);
    keys = QStringLiteral("+ 1 . 2 5 = OK");
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(editor->vFloat(), 3.75f);
    // A cancelled calculator must leave the editor as it was: 9 is typed but 3.75 remains.
    keys = QStringLiteral("9 Anuluj");
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(editor->vFloat(), 3.75f);
}

// ---- results ----------------------------------------------------------------------------

TEST(CalcResults, IntegersRoundHalvesToEvenWithinTheirRange)
{
    struct Case
    {
        double value;
        std::int32_t expected;
    } cases[] = {{0.5, 0},   {1.5, 2},         {2.5, 2},          {-0.5, 0},          {-1.5, -2},
                 {2.49, 2},  {2.51, 3},        {2147483647.4, IntMax}, {2147483647.6, IntMax},
                 {-2147483648.6, IntMin},      {1e300, IntMax},   {-1e300, IntMin},
                 {std::numeric_limits<double>::infinity(), IntMax}};
    // Rounding and limiting work together: 2147483647.6 would round up to one past the maximum and
    // is held there, 2.5 goes down to the even 2, and infinity gives the maximum.
    for (const Case &c : cases)
        EXPECT_EQ(qbn::CalcEntry::intResult(c.value), c.expected) << c.value;
}

TEST(CalcResults, FloatsAreSinglePrecisionAndOverflowToInfinity)
{
    EXPECT_EQ(qbn::CalcEntry::floatResult(0.1), 0.1f);
    // The largest single-precision value is about 3.4e38, so 1e39 does not fit. Unlike the integer
    // result it is not held at a limit but becomes infinity of the same sign.
    EXPECT_EQ(qbn::CalcEntry::floatResult(1e39), std::numeric_limits<float>::infinity());
    EXPECT_EQ(qbn::CalcEntry::floatResult(-1e39), -std::numeric_limits<float>::infinity());
}

TEST(CalcResults, OnlyPlainNumbersRead)
{
    using qbn::CalcEntry;
    EXPECT_EQ(CalcEntry::readNumber(QStringLiteral("-12.5")), -12.5);
    EXPECT_EQ(CalcEntry::readNumber(QStringLiteral("4.")), 4.0);
    EXPECT_EQ(CalcEntry::readNumber(QStringLiteral(".5")), 0.5);
    // The rejected texts include a lone sign, a lone point and a comma as separator. The division
    // message is among them, which matches the mini calculator's refusal to edit it.
    for (const char *bad : {"", "-", ".", "1,5", "Division by Zero!"})
        EXPECT_FALSE(CalcEntry::readNumber(QLatin1String(bad))) << bad;
}

TEST(CalcEngines, LockedLcdKeypadIgnoresDigitsUntilStartedAgain)
{
    qbn::LCDCalcEngine lcd;
    lcd.start(7);
    lcd.digit(4);
    // The lock stops digits only: the 2 is dropped, yet takeEntry still moves the shown 4 into the
    // running value.
    lcd.setBlokada(true);
    lcd.digit(2);
    lcd.takeEntry();
    EXPECT_EQ(lcd.entry(), QStringLiteral("4"));
    EXPECT_EQ(lcd.running(), 4);
    // Starting again also lifts the lock. If it stayed on, the digit below would be ignored and
    // the entry would not become "2".
    lcd.start(1);
    lcd.digit(2);
    EXPECT_EQ(lcd.entry(), QStringLiteral("2"));
}

} // namespace
