/*
 * Drives a TMultiEdit on a shown form with keys and mouse clicks, and checks its value, box text,
 * colours and signals in its various modes. The fixture builds the form and finds the inner box,
 * button and frame by object name. Hooks take the place of the dialogs; they belong to the class
 * and not to one editor, so they are cleared after each test. The list tests rebuild the form for
 * one of two copies of the widget, which differ in when they report a click and where they leave
 * the focus. The last test passes values through an ini file into a second editor.
 */
#include "framework/widgets/tmultiedit.h"

#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/tinifile.h"
#include "framework/widgets/txibutton.h"
#include "tests/support/tempfolder.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace TARVO_WIDGETS_NS;

namespace {

// One editor on a shown form, as the forms place them, with its parts found by name.
class TMultiEditTest : public ::testing::Test
{
protected:
    void SetUp() override { build(TMultiEdit::ThisCopy); }
    // Hooks left in place would reach the next test, with lambdas that may refer to locals already
    // gone.
    void TearDown() override { TMultiEdit::setHooks({}); }

    // Can be called again to change the copy. Assigning form destroys the earlier window together
    // with its child widgets, so the pointers to them are all set anew here.
    void build(TMultiEdit::Copy copy)
    {
        form = std::make_unique<QWidget>();
        form->resize(400, 100);
        editor = new TMultiEdit(copy, form.get());
        editor->setObjectName(u"MultiEdit1"_s);
        editor->setGeometry(10, 10, 217, 20);
        other = new QLineEdit(form.get());
        other->setGeometry(10, 50, 100, 20);
        form->show();
        form->activateWindow();
        // Focus changes and their colours depend on an active window, so this wait comes before a
        // test types or moves the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        box = editor->findChild<QLineEdit *>(u"Fedit"_s);
        button = editor->findChild<TXiButton *>(u"Fbutton1"_s);
        frame = editor->findChild<QWidget *>(u"fshape"_s);
        ASSERT_TRUE(box && button && frame);
    }

    void clickButton() { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

    // Owns the widgets behind the raw pointers below, which stay valid only as long as this form
    // does.
    std::unique_ptr<QWidget> form;
    TMultiEdit *editor = nullptr;
    QLineEdit *box = nullptr;
    TXiButton *button = nullptr;
    QWidget *frame = nullptr;
    QLineEdit *other = nullptr;
};

TEST_F(TMultiEditTest, NewEditorIsATextEditorWithItsButton)
{
    // A separate editor without a parent shows the untouched defaults, such as the size, which
    // build() changes on the fixture's editor.
    TMultiEdit fresh;
    EXPECT_EQ(fresh.size(), QSize(200, 20));
    EXPECT_EQ(fresh.MeMode(), meString);
    EXPECT_TRUE(fresh.MeButton());
    EXPECT_TRUE(fresh.MeButtonD());
    EXPECT_TRUE(fresh.Enabled2());
    EXPECT_EQ(fresh.MeOnTxt(), u"Tak"_s);
    EXPECT_EQ(fresh.MeOffTxt(), u"Nie"_s);
    EXPECT_TRUE(fresh.VList().isEmpty());
    EXPECT_EQ(fresh.ButtonPicture(), u"MEBMP_STR"_s);

    EXPECT_EQ(button->colorScheme(), csNeoSky);
    EXPECT_FALSE(button->tabStop());
    EXPECT_TRUE(button->caption().isEmpty());
    EXPECT_FALSE(box->hasFrame());
}

// The editor is 217 wide. With the 20 wide button the frame gets 217 - 20 = 197, and the box,
// starting at 4, gets 193. Without the button they get 216 and 212. A resize to 314 by 40 changes
// the width only, and the frame becomes 313.
TEST_F(TMultiEditTest, LayoutFollowsTheButton)
{
    EXPECT_EQ(editor->height(), 20);
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 197, 20));
    EXPECT_EQ(box->geometry(), QRect(4, 3, 193, 15));
    EXPECT_EQ(button->geometry(), QRect(197, 0, 20, 20));

    editor->setMeButton(false);
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 216, 20));
    EXPECT_EQ(box->geometry(), QRect(4, 3, 212, 15));

    editor->resize(314, 40);
    EXPECT_EQ(editor->height(), 20);
    EXPECT_EQ(frame->width(), 313);
}

// Modes whose value is picked or toggled with the button keep the box read-only; text and numbers
// can be typed. The glyph is checked besides the name, as a right name does not prove that a
// picture was loaded.
TEST_F(TMultiEditTest, ModeDecidesWritabilityAndPicture)
{
    const struct
    {
        TMultiEditTyp mode;
        bool readOnly;
        const char *picture;
    } rows[] = {
        {meString, false, "MEBMP_STR"},     {meStringList, true, "MEBMP_DOWN"},
        {meInteger, false, "MEBMP_CALC"},   {meFloat, false, "MEBMP_CALC"},
        {meDate, true, "MEBMP_CALENDAR"},   {meDateTime, true, "MEBMP_CLOCK"},
        {meBool, true, "MEBMP_BOOL"},
    };
    for (const auto &row : rows) {
        editor->setMeMode(row.mode);
        EXPECT_EQ(box->isReadOnly(), row.readOnly) << row.picture;
        EXPECT_EQ(editor->ButtonPicture(), QLatin1String(row.picture));
        EXPECT_FALSE(button->glyph().isNull()) << row.picture;
    }
}

// Unfitting keys are dropped one at a time, so 1a-5.0 leaves 150. That is over the maximum of 100
// but is still taken as the value, and only marked by num_error() and the frame colour. Backspace
// leaves 15, which clears both marks.
TEST_F(TMultiEditTest, IntegerTypingFiltersKeysAndMarksTheLimits)
{
    editor->setMeMode(meInteger);
    editor->setMeMax(100);
    QSignalSpy changes(editor, &TMultiEdit::OnChangeV);
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, u"1a-5.0"_s);
    EXPECT_EQ(box->text(), u"150"_s);
    EXPECT_EQ(editor->vInt(), 150);
    EXPECT_EQ(editor->num_error(), -1);
    EXPECT_EQ(editor->FrameColor(), 0x0000FFu);

    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(editor->vInt(), 15);
    EXPECT_EQ(editor->num_error(), 0);
    EXPECT_EQ(editor->FrameColor(), 0x000000u);
    EXPECT_GE(changes.count(), 3);

    // A leading zero typed into the box is rewritten away at once.
    box->clear();
    QTest::keyClicks(box, u"07"_s);
    EXPECT_EQ(box->text(), u"7"_s);
    EXPECT_EQ(editor->vInt(), 7);
}

TEST_F(TMultiEditTest, FloatTypingWithACommaSeparator)
{
    // The format settings are shared beyond this editor, so the earlier ones are kept and put back
    // at the end. Otherwise later tests would work with a decimal comma.
    const FormatSettings saved = formatSettings();
    FormatSettings comma = saved;
    comma.decimalSeparator = u',';
    setFormatSettings(comma);

    editor->setMeMode(meFloat);
    box->setFocus();
    QTest::keyClicks(box, u"1,5"_s);
    EXPECT_EQ(box->text(), u"1,5"_s);
    EXPECT_EQ(editor->vFloat(), 1.5F);
    // With one separator already in the box, a further comma or dot is dropped.
    QTest::keyClicks(box, u",."_s);
    EXPECT_EQ(box->text(), u"1,5"_s);

    setFormatSettings(saved);
}

// setText() does not pass through the key filter, so the whole text reaches the conversion. The
// last good value, 42, must survive, and the owner hears of the text through inputRefused instead
// of OnChangeV.
TEST_F(TMultiEditTest, TextThatIsNoNumberIsRefusedWithoutAnException)
{
    editor->setMeMode(meInteger);
    editor->setvInt(42);
    // The spies are created after setvInt(42), so they count only what the refused text causes.
    QSignalSpy refused(editor, &TMultiEdit::inputRefused);
    QSignalSpy changes(editor, &TMultiEdit::OnChangeV);
    // As a paste from the box's own menu would put it there.
    box->setText(u"12abc"_s);
    EXPECT_EQ(editor->vInt(), 42);
    EXPECT_EQ(editor->num_error(), -1);
    EXPECT_EQ(editor->FrameColor(), 0x0000FFu);
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(1).toString(), u"12abc"_s);
    EXPECT_EQ(changes.count(), 0);
}

// In text mode the box and the value follow each other in both directions. In integer mode
// setvString() must not touch the box, which goes on showing Nowak.
TEST_F(TMultiEditTest, OwnersSettingTheBoxTextUpdateTheValue)
{
    box->setText(u"Kowalski"_s);
    EXPECT_EQ(editor->vString(), u"Kowalski"_s);
    editor->setvString(u"Nowak"_s);
    EXPECT_EQ(box->text(), u"Nowak"_s);
    editor->setMeMode(meInteger);
    editor->setvString(u"Zmiana"_s);
    EXPECT_EQ(box->text(), u"Nowak"_s);
}

TEST_F(TMultiEditTest, IntegerButtonUsesTheCalculatorHook)
{
    TMultiEditHooks hooks;
    // Stands in for the calculator. The last argument is the current value, so one click turns 41
    // into 42.
    hooks.intCalc = [](const QString &, int, int, int value) { return value + 1; };
    TMultiEdit::setHooks(hooks);
    editor->setMeMode(meInteger);
    editor->setvInt(41);
    QSignalSpy clicks(editor, &TMultiEdit::OnButtonClick);
    clickButton();
    EXPECT_EQ(editor->vInt(), 42);
    EXPECT_EQ(box->text(), u"42"_s);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).value<TMultiEdit *>(), editor);
}

// The exception has to be caught inside the click handling. Value and text stay, and OnButtonClick
// is not sent, so an owner does not act on a dialog that gave no result.
TEST_F(TMultiEditTest, AFailingDialogLeavesTheValue)
{
    TMultiEditHooks hooks;
    hooks.date = [](const QString &, TDateTime) -> TDateTime { throw std::runtime_error("dialog failed"); };
    TMultiEdit::setHooks(hooks);
    editor->setMeMode(meDate);
    editor->setvDate(TDateTime::encodeDate(2024, 1, 2));
    QSignalSpy clicks(editor, &TMultiEdit::OnButtonClick);
    clickButton();
    EXPECT_EQ(editor->vDate(), TDateTime::encodeDate(2024, 1, 2));
    EXPECT_EQ(box->text(), u"2024-01-02"_s);
    EXPECT_EQ(clicks.count(), 0);
}

// With MeButtonD off the button still works but opens no dialog: the hook is not called, the owner
// gets its one OnButtonClick, and the date stays empty.
TEST_F(TMultiEditTest, DateButtonWithoutTheDialogOnlyReports)
{
    int asked = 0;
    TMultiEditHooks hooks;
    hooks.dateTime = [&](const QString &, TDateTime start) {
        ++asked;
        return start;
    };
    TMultiEdit::setHooks(hooks);
    editor->setMeMode(meDateTime);
    editor->setMeButtonD(false);
    QSignalSpy clicks(editor, &TMultiEdit::OnButtonClick);
    clickButton();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(editor->vDateTime(), TDateTime());
}

TEST_F(TMultiEditTest, YesNoButtonToggles)
{
    editor->setMeMode(meBool);
    editor->setvBool(false);
    clickButton();
    EXPECT_TRUE(editor->vBool());
    EXPECT_EQ(box->text(), u"Tak"_s);
    clickButton();
    EXPECT_EQ(box->text(), u"Nie"_s);
}

// Picks entry 1 from the menu the button opens; returns the OnButtonClick count seen when the
// menu opened and after the pick.
std::pair<int, int> pickSecondEntry(TMultiEdit *editor, TXiButton *button)
{
    // Created before the click, so that a signal sent while the menu opens is counted too.
    QSignalSpy clicks(editor, &TMultiEdit::OnButtonClick);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    auto *menu = editor->findChild<QMenu *>(u"ListMenu"_s);
    // No real pair of counts is negative, so a missing menu or a wrong number of entries fails the
    // caller's comparison.
    if (!menu || menu->actions().size() != 3)
        return {-1, -1};
    const int onOpen = static_cast<int>(clicks.count());
    // Triggering the action directly keeps the pick independent of where the menu is drawn.
    menu->hide();
    menu->actions().at(1)->trigger();
    return {onOpen, static_cast<int>(clicks.count())};
}

// This copy reports OnButtonClick after the pick and not on opening, hence (0, 1), and moves the
// focus into the box. The focus is put on other first to make that move visible.
TEST_F(TMultiEditTest, ListPickInTheProgramsCopy)
{
    build(TMultiEdit::Copy::Program);
    // In a Qt menu an ampersand marks a shortcut letter, so the second entry proves that the box
    // receives the list's own text.
    editor->setVList({u"PRACUJE"_s, u"CZASOWO & CHWILOWO"_s, u"NIE PRACUJE"_s});
    editor->setMeMode(meStringList);
    EXPECT_EQ(box->text(), u"PRACUJE"_s);
    other->setFocus();

    EXPECT_EQ(pickSecondEntry(editor, button), std::make_pair(0, 1));
    EXPECT_EQ(box->text(), u"CZASOWO & CHWILOWO"_s);
    EXPECT_EQ(editor->idd(), 1);
    EXPECT_EQ(editor->flistid(), 1);
    EXPECT_EQ(form->focusWidget(), box);
}

// Here the signal comes as the menu opens and is not repeated on the pick, hence (1, 1), and the
// focus stays where it was.
TEST_F(TMultiEditTest, ListPickInTheFormsLibrarysCopy)
{
    build(TMultiEdit::Copy::FormsLibrary);
    editor->setVList({u"A"_s, u"B"_s, u"C"_s});
    editor->setMeMode(meStringList);
    other->setFocus();

    EXPECT_EQ(pickSecondEntry(editor, button), std::make_pair(1, 1));
    EXPECT_EQ(box->text(), u"B"_s);
    EXPECT_EQ(editor->idd(), 1);
    EXPECT_EQ(form->focusWidget(), other);

    // The library's copy checks the id as well.
    editor->SetIDSList(3);
    // The three entries have ids 0 to 2, so 3 is ignored and the picked 1 remains.
    EXPECT_EQ(editor->idd(), 1);
}

// Editor colours are numbers in blue, green, red order: 0xAEFFFF shows up in the palette as
// QColor(0xFF, 0xFF, 0xAE). The box colour follows the focus, and an empty field marked not null
// gets the frame 0x000080, a dark red.
TEST_F(TMultiEditTest, ColoursOfBoxAndFrame)
{
    box->setFocus();
    EXPECT_EQ(editor->EditColor(), 0xAEFFFFu);
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xAE));
    other->setFocus();
    EXPECT_EQ(editor->EditColor(), 0xFFFFFFu);

    editor->setdbi_notnull(true);
    EXPECT_EQ(editor->FrameColor(), 0x000080u);
    editor->setvString(u"x"_s);
    editor->RecNoColor(0);
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(0xFF, 0xA4, 0xA4));
    editor->setEditColor(0x8C8CFF);
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(0xFF, 0x8C, 0x8C));
}

TEST_F(TMultiEditTest, Enabled2AndReadOnly)
{
    editor->setEnabled2(false);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    editor->setEnabled2(true);
    EXPECT_TRUE(box->isEnabled());

    editor->setROnly(true);
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_TRUE(editor->ROnly());
}

// The ini key is the object name followed by a suffix for the mode, so the loading editor needs
// the same name and mode before SetLoad(). Each row opens the file anew to find its key, then
// loads into a fresh editor, where a left-over value cannot pass for a loaded one.
TEST_F(TMultiEditTest, SaveAndLoadEachKeptMode)
{
    TempFolder folder;
    const QString ini = folder.filePath(u"sets.ini"_s);
    const TDateTime moment = TDateTime::encode(2024, 3, 5, 14, 7, 9);
    const TDateTime day = TDateTime::encodeDate(2024, 3, 5);

    const struct
    {
        TMultiEditTyp mode;
        const char *key;
        std::function<void(TMultiEdit &)> set;
        std::function<bool(const TMultiEdit &)> same;
    } rows[] = {
        {meString, "MultiEdit1mes", [](TMultiEdit &e) { e.setvString(u"Zażółć"_s); },
         [](const TMultiEdit &e) { return e.vString() == u"Zażółć"_s; }},
        {meInteger, "MultiEdit1mei", [](TMultiEdit &e) { e.setvInt(-17); },
         [](const TMultiEdit &e) { return e.vInt() == -17; }},
        {meBool, "MultiEdit1meb", [](TMultiEdit &e) { e.setvBool(true); },
         [](const TMultiEdit &e) { return e.vBool() && e.Fedit()->text() == u"Tak"_s; }},
        {meDateTime, "MultiEdit1medt", [&](TMultiEdit &e) { e.setvDateTime(moment); },
         [&](const TMultiEdit &e) { return e.vDateTime() == moment; }},
        {meDate, "MultiEdit1med", [&](TMultiEdit &e) { e.setvDate(day); },
         [&](const TMultiEdit &e) { return e.vDate() == day && e.Fedit()->text() == u"2024-03-05"_s; }},
    };
    for (const auto &row : rows) {
        editor->setMeMode(row.mode);
        row.set(*editor);
        editor->SetSave(ini, u"okno"_s);
        EXPECT_TRUE(TIniFile(ini).ValueExists(u"okno"_s, QLatin1String(row.key))) << row.key;

        TMultiEdit loaded;
        loaded.setObjectName(u"MultiEdit1"_s);
        loaded.setMeMode(row.mode);
        loaded.SetLoad(ini, u"okno"_s);
        EXPECT_TRUE(row.same(loaded)) << row.key;
    }

    // Float and list mode keep nothing; an unreadable date gives today.
    const QByteArray before = folder.read(u"sets.ini"_s);
    editor->setMeMode(meFloat);
    editor->SetSave(ini, u"okno"_s);
    // Compared byte for byte, so a save in float mode may not add so much as an empty key.
    EXPECT_EQ(folder.read(u"sets.ini"_s), before);
    TIniFile(ini).WriteString(u"okno"_s, u"MultiEdit1med"_s, u"jutro"_s);
    TMultiEdit loaded;
    loaded.setObjectName(u"MultiEdit1"_s);
    loaded.setMeMode(meDate);
    loaded.SetLoad(ini, u"okno"_s);
    EXPECT_EQ(loaded.vDate(), TDateTime::today());
}

} // namespace
