/*
 * Drives the local dialogs as a user would: each form test builds a dialog, finds its child
 * widgets by object name, sends mouse or key events and checks the tag, text or record left
 * behind. Modal calls go through runScripted, whose runner shows the form, runs the test's lambda
 * in the user's place and hands back the dialog's result. The lambdas therefore run while
 * showModalTag is still on the stack, and its tag can be checked only after it returns. Some tests
 * show a form without a modal call, or check static text and geometry functions with no form at
 * all.
 */
#include "framework/dialogs/advmemo.h"
#include "framework/dialogs/htmlchecklist.h"
#include "framework/widgets/htmllabel.h"
#include "framework/widgets/modalrunner.h"
#include "framework/dialogs/touchkeyboard.h"
#include "framework/dialogs/tzr_d_ainfo.h"
#include "framework/dialogs/tzr_d_amemoe.h"
#include "framework/dialogs/tzr_d_checklistform.h"
#include "framework/dialogs/tzr_d_slview.h"
#include "framework/dialogs/tzr_d_touchdialogform.h"
#include "framework/dialogs/tzr_d_touchkey.h"
#include "framework/helpers/tmysystem.h"
#include "framework/widgets/txibutton.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

template<typename T = QWidget>
T *child(const QWidget &form, const QString &name)
{
    // A missing name fails the test without stopping it, and the null pointer is still returned,
    // so a caller must be sure of the name or test the pointer as click does.
    T *w = form.findChild<T *>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

void click(const QWidget &form, const QString &buttonName)
{
    if (QWidget *b = child(form, buttonName))
        QTest::mouseClick(b, Qt::LeftButton);
}

// Runs the form's modal call with the form shown and `script` acting on it.
int runScripted(fw::TagDialog &form, const std::function<void(QDialog &)> &script)
{
    // The runner must exist before showModalTag is called and live until it returns, because it
    // routes the modal call into this lambda.
    fw::ScopedModalRunner runner([&](QDialog &d) {
        d.show();
        script(d);
        const int result = d.result();
        // The form ends up hidden even when the script did not close it, so the same form can be
        // run again, as ButtonsOkAndAnuluj does.
        d.hide();
        return result;
    });
    return form.showModalTag();
}

// --- check list ------------------------------------------------------------------------------

class CheckListTest : public ::testing::Test
{
protected:
    // The form answers through this record: the tests pass it to the constructor and read ch and
    // accept from it afterwards.
    Tcheck_list_set set;

    void SetUp() override
    {
        // count is the highest index, not the number of items, so 2 shows the three items 0 to 2.
        // ch[3] is marked without being shown, which lets the OK test see that marks past count
        // stay as they were.
        set.count = 2;
        set.windowname = u"Wybierz maszyny"_s;
        set.names[0] = u"<b>M1</b>"_s;
        set.names[1] = u"M2"_s;
        set.names[2] = u"M3"_s;
        set.ch[0] = true;
        set.ch[3] = true;
    }
};

TEST_F(CheckListTest, OkWritesEveryShownMarkBack)
{
    TZR_D_CheckListForm form(set);
    EXPECT_EQ(form.windowTitle(), u"Wybierz maszyny"_s);
    EXPECT_EQ(form.size(), QSize(400, 523));
    const int tag = runScripted(form, [&](QDialog &) {
        HtmlCheckList *list = child<HtmlCheckList>(form, u"HTMLCheckList1"_s);
        ASSERT_EQ(list->count(), 3);
        // The item is read in two ways: itemMarkup keeps the tags, while text() gives only the
        // words.
        EXPECT_EQ(list->itemMarkup(0), u"<b>M1</b>"_s);
        EXPECT_EQ(list->item(0)->text(), u"M1"_s);
        list->setChecked(0, false);
        list->setChecked(2, true);
        click(form, u"XiButton1"_s);
    });
    EXPECT_EQ(tag, fw::TagDialog::TagOk);
    EXPECT_TRUE(set.accept);
    EXPECT_FALSE(set.ch[0]);
    EXPECT_FALSE(set.ch[1]);
    EXPECT_TRUE(set.ch[2]);
    EXPECT_TRUE(set.ch[3]) << "an item beyond count is not touched";
}

TEST_F(CheckListTest, AnulujLeavesTheMarksAndRefuses)
{
    // Starts as true, so the check after the dialog proves that cancelling sets it to false.
    set.accept = true;
    TZR_D_CheckListForm form(set);
    const int tag = runScripted(form, [&](QDialog &) {
        child<HtmlCheckList>(form, u"HTMLCheckList1"_s)->setChecked(1, true);
        click(form, u"XiButton2"_s);
    });
    EXPECT_EQ(tag, fw::TagDialog::TagCancel);
    EXPECT_FALSE(set.accept);
    EXPECT_FALSE(set.ch[1]);
}

TEST_F(CheckListTest, TopPanelOnlyWithHtmlText)
{
    {
        TZR_D_CheckListForm form(set);
        // A child of a window that is not shown is never visible, so the form has to be shown
        // before the panel's state means anything.
        form.show();
        EXPECT_FALSE(child(form, u"Panel1"_s)->isVisible());
    }
    set.htmltxt = u"Zaznacz <b>maszyny</b>"_s;
    TZR_D_CheckListForm form(set);
    form.show();
    EXPECT_TRUE(child(form, u"Panel1"_s)->isVisible());
    EXPECT_EQ(child<fw::HtmlLabel>(form, u"HTMLabel1"_s)->HTMLText(), set.htmltxt);
}

TEST_F(CheckListTest, ItemsAreAddedOnceAndWithinTheRecord)
{
    struct Case
    {
        const char *name;
        qint32 count;
        int items;
    };
    // The expected number is count + 1, held between 0 and 501: 0 gives 1, 2 gives 3, -1 gives 0
    // and 9999 is cut to 501.
    const Case cases[] = {{"CountZeroShowsOne", 0, 1}, {"CountTwoShowsThree", 2, 3},
                          {"NegativeShowsNone", -1, 0}, {"BeyondTheRecordIsCut", 9999, 501}};
    for (const Case &c : cases) {
        set.count = c.count;
        TZR_D_CheckListForm form(set);
        // Shown twice on purpose: if each show added the items, the row with count 2 would end
        // with 6 instead of 3.
        form.show();
        form.hide();
        form.show();
        EXPECT_EQ(form.checkList()->count(), c.items) << c.name;
        EXPECT_TRUE(form.first) << c.name;
    }
}

TEST_F(CheckListTest, CentredAtTheSizeTheCallerGave)
{
    TZR_D_CheckListForm form(set);
    form.resize(300, 200);
    form.show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form.size(), QSize(300, 200));
    // Two pixels of distance are allowed, since halving odd sizes rounds the centre.
    EXPECT_LE((form.frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

TEST_F(CheckListTest, GlyphButtonTakesTheScreensHeight)
{
    TZR_D_CheckListForm form(set);
    form.show();
    click(form, u"XiButton3"_s);
    const QScreen *s = form.screen();
    const int taskBar = Tmysystem::GetTaskBarHeight(s->geometry(), s->availableGeometry());
    EXPECT_EQ(form.frameGeometry().top(), s->geometry().top() + 1);
    // On a screen 1080 high with a task bar of 40, the frame would be 1080 - 40 - 10 = 1030 high,
    // starting one pixel below the top.
    EXPECT_EQ(form.frameGeometry().height(), s->geometry().height() - taskBar - 10);
}

// --- text-list viewer and memo ---------------------------------------------------------------

TEST(SLView, ShowsTheLinesReadOnlyAndOkCloses)
{
    TZR_D_SLView form;
    form.setWindowTitle(u"Log"_s);
    form.setLines({u"pierwsza"_s, u"druga"_s});
    EXPECT_EQ(form.size(), QSize(690, 514));
    runScripted(form, [&](QDialog &d) {
        auto *memo = child<QPlainTextEdit>(form, u"Memo1"_s);
        EXPECT_TRUE(memo->isReadOnly());
        EXPECT_EQ(memo->toPlainText(), u"pierwsza\ndruga"_s);
        click(form, u"XiButton1"_s);
        // Checked inside the script, because runScripted hides the form afterwards in any case and
        // would mask a button that does not close it.
        EXPECT_FALSE(d.isVisible());
    });
}

TEST(Memo, OkGivesTag10AndTheEditedText)
{
    TZR_D_AMEMOE form;
    EXPECT_EQ(form.windowTitle(), u"memo"_s);
    EXPECT_EQ(form.size(), QSize(645, 504));
    form.setText(u"linia"_s);
    const int tag = runScripted(form, [&](QDialog &) {
        auto *memo = child<AdvMemo>(form, u"AdvMemo1"_s);
        // Moves the cursor behind the existing text, so that the typed characters are appended to
        // it.
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, u" 2"_s);
        click(form, u"XiButton1"_s);
    });
    EXPECT_EQ(tag, fw::TagDialog::TagOk);
    EXPECT_EQ(form.text(), u"linia 2"_s);
}

TEST(Memo, EnterAndEscapeDoNotCloseAndAnulujKeepsTagZero)
{
    TZR_D_AMEMOE form;
    form.setText(u"a"_s);
    const int tag = runScripted(form, [&](QDialog &d) {
        auto *memo = child<AdvMemo>(form, u"AdvMemo1"_s);
        memo->moveCursor(QTextCursor::End);
        // Return is plain input here and adds a line break, so the text becomes "a\n"; Escape
        // changes neither the text nor the window.
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClick(memo, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(memo->toPlainText(), u"a\n"_s);
        click(form, u"XiButton2"_s);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(tag, fw::TagDialog::TagCancel);
}

// --- information box -------------------------------------------------------------------------

TEST(AInfo, PictureWordsInAnyCaseBecomeImageTags)
{
    EXPECT_EQ(TZR_D_AINFO::expandPictureWords(u"a imgx3 b IMGX3 c ImGx0"_s),
              u"a <img \"idx:3\"> b <img \"idx:3\"> c <img \"idx:0\">"_s);
    // The word needs a number directly after it; alone or followed by a letter it stays ordinary
    // text.
    EXPECT_EQ(TZR_D_AINFO::expandPictureWords(u"imgx imgxA"_s), u"imgx imgxA"_s);
}

TEST(AInfo, ClientSizeFollowsTheLabel)
{
    struct Case
    {
        const char *name;
        QSize label;
        QSize client;
    };
    // A wide label gets 30 more in width (300 gives 330) and a tall one 60 more in height (120
    // gives 180); otherwise the design's 270 by 140 stays. A width of exactly 210 still counts as
    // narrow, since it would otherwise give 240.
    const Case cases[] = {
        {"NarrowKeepsTheDesign", {150, 20}, {270, 140}},
        {"WideWidens", {300, 20}, {330, 140}},
        {"Exactly210Keeps", {210, 41}, {270, 140}},
        {"TallSetsTheHeight", {100, 120}, {270, 180}},
        {"BothGrow", {400, 300}, {430, 360}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TZR_D_AINFO::clientSizeFor(c.label), c.client) << c.name;
}

TEST(AInfo, ButtonsAnswerAndSitAboveTheBottom)
{
    struct Case
    {
        const char *name;
        bool anuluj;
        const char *button;
        QString result;
    };
    const Case cases[] = {{"Ok", false, "XiButton1", u"OK"_s}, {"Anuluj", true, "XiButton2", u"ANULUJ"_s}};
    for (const Case &c : cases) {
        TZR_D_AINFO form;
        form.setWindowTitle(u"Informacja"_s);
        form.htmli = u"Tekst imgx1"_s;
        form.use_button_anuluj = c.anuluj;
        form.Build();
        EXPECT_EQ(form.Tag, 0) << c.name;
        runScripted(form, [&](QDialog &) {
            EXPECT_EQ(child(form, u"XiButton2"_s)->isVisible(), c.anuluj) << c.name;
            // The buttons are measured from the form's own height, because the height depends on
            // the text.
            EXPECT_EQ(child(form, u"XiButton1"_s)->y(), form.height() - 44) << c.name;
            EXPECT_EQ(child(form, u"XiButton2"_s)->y(), form.height() - 44) << c.name;
            click(form, QLatin1String(c.button));
        });
        EXPECT_EQ(form.resultStr, c.result) << c.name;
    }
}

TEST(AInfo, ALinkAnswersWithItsNameInUpperCase)
{
    TZR_D_AINFO form;
    form.htmli = u"Wybierz: <a href=\"dalej\">dalej</a>"_s;
    form.Build();
    runScripted(form, [&](QDialog &) {
        fw::HtmlLabel *label = child<fw::HtmlLabel>(form, u"HTMLabel1"_s);
        QPoint onLink(-1, -1);
        // Where the link lies depends on the font, so the label's middle row is scanned from the
        // left until anchorAt reports a link. The click goes one pixel further in, off the link's
        // very edge.
        for (int x = 0; x < label->width() && onLink.x() < 0; ++x) {
            if (!label->anchorAt(QPoint(x, label->height() / 2)).isEmpty())
                onLink = QPoint(x + 1, label->height() / 2);
        }
        // A failed ASSERT leaves only this lambda: runScripted still hides the form, and the check
        // of resultStr still runs.
        ASSERT_GE(onLink.x(), 0) << "no link drawn";
        QTest::mouseClick(label, Qt::LeftButton, {}, onLink);
    });
    EXPECT_EQ(form.resultStr, u"DALEJ"_s);
}

TEST(AInfo, AWideTextWidensTheWindow)
{
    TZR_D_AINFO form;
    // A single word of 120 letters offers no space to break at, so the label comes out wide. The
    // ASSERT confirms that before the rule of label width + 30 is checked.
    form.htmli = QString(120, u'W');
    form.Build();
    const QSize label = child(form, u"HTMLabel1"_s)->size();
    ASSERT_GT(label.width(), 210);
    EXPECT_EQ(form.width(), label.width() + 30);
}

TEST(AInfo, ALineLongerThanTheScreenWrapsAndTheWindowStaysOnIt)
{
    TZR_D_AINFO form;
    form.htmli = QStringList(60, u"Komunikat"_s).join(u' ');
    form.Build();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    runScripted(form, [&](QDialog &) {
        // frameGeometry includes the title bar and borders, so the whole window must fit the
        // available area. The button is checked too, since a window held to the screen could
        // otherwise cut it off.
        EXPECT_TRUE(area.contains(form.frameGeometry()));
        EXPECT_TRUE(form.rect().contains(child(form, u"XiButton1"_s)->geometry()));
        EXPECT_LT(child(form, u"HTMLabel1"_s)->width(), area.width());
        click(form, u"XiButton1"_s);
    });
    EXPECT_EQ(form.resultStr, u"OK"_s);
}

// --- touch box -------------------------------------------------------------------------------

struct TouchCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char *name;
    qint32 typ;
    bool button1;
    QString caption1, caption2;
    StoredColor::TColor fill;
};

class TouchBoxTest : public ::testing::TestWithParam<TouchCase>
{
};

TEST_P(TouchBoxTest, KindSetsButtonsAndColour)
{
    const TouchCase &c = GetParam();
    TZR_D_TouchDialogForm form;
    form.typ = c.typ;
    form.txt1 = u"Czy <b>zapisać</b>?"_s;
    form.BuildForm();
    form.show();
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.size(), QSize(571, 322));
    EXPECT_EQ(child<fw::HtmlLabel>(form, u"HTMLabel1"_s)->HTMLText(), form.txt1);
    auto *b1 = child<fw::TXiButton>(form, u"XiButton1"_s);
    auto *b2 = child<fw::TXiButton>(form, u"XiButton2"_s);
    EXPECT_EQ(b1->isVisible(), c.button1);
    // The first button's caption is compared even in the rows where that button is hidden: it
    // stays TAK there.
    EXPECT_EQ(b1->caption(), c.caption1);
    EXPECT_EQ(b2->caption(), c.caption2);
    EXPECT_EQ(form.shapeColor(), c.fill);
}

// Types 0 to 2 show one button, OK, and differ in colour; 3 and 4 ask with TAK and NIE. Type 7 is
// none of these and looks the same as 3.
INSTANTIATE_TEST_SUITE_P(
    Local, TouchBoxTest,
    ::testing::Values(TouchCase{"Information", 0, false, u"TAK"_s, u"OK"_s, 0x6AFFFF},
                      TouchCase{"Note", 1, false, u"TAK"_s, u"OK"_s, 0xFFE6CD},
                      TouchCase{"Error", 2, false, u"TAK"_s, u"OK"_s, 0xB7B7FF},
                      TouchCase{"Question", 3, true, u"TAK"_s, u"NIE"_s, 0xFFFFFF},
                      TouchCase{"QuestionRed", 4, true, u"TAK"_s, u"NIE"_s, 0xB7B7FF},
                      TouchCase{"UnknownKeepsTheDesign", 7, true, u"TAK"_s, u"NIE"_s, 0xFFFFFF}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TouchBox, AnswersByButton)
{
    struct Case
    {
        const char *name;
        qint32 typ;
        const char *button;
        bool answer;
    };
    // The OK of an information box is XiButton2, the button that says NIE in a question, so it
    // answers false.
    const Case cases[] = {{"QuestionTak", 3, "XiButton1", true},
                          {"QuestionNie", 3, "XiButton2", false},
                          {"InformationOk", 0, "XiButton2", false}};
    for (const Case &c : cases) {
        TZR_D_TouchDialogForm form;
        form.typ = c.typ;
        // Starts as the opposite of the expected answer, so a button that leaves d_return alone
        // fails the row.
        form.d_return = !c.answer;
        form.BuildForm();
        runScripted(form, [&](QDialog &) { click(form, QLatin1String(c.button)); });
        EXPECT_EQ(form.d_return, c.answer) << c.name;
    }
}

// --- on-screen keyboard ----------------------------------------------------------------------

class TouchKeyTest : public ::testing::Test
{
protected:
    TZR_D_TouchKey form;
    QLineEdit *edit() { return child<QLineEdit>(form, u"Edit1"_s); }
    // The touch keys are looked up inside the keyboard widget by object name and pressed with the
    // mouse, not through key events.
    void key(const char *name) { click(*child(form, u"TouchKeyboard1"_s), QLatin1String(name)); }
};

TEST_F(TouchKeyTest, EnterKeepsTheTextWithTag1)
{
    form.setWindowTitle(u"Kod"_s);
    const int tag = runScripted(form, [&](QDialog &d) {
        QTest::keyClicks(edit(), u"abc"_s);
        // Return ends with the form's own TagEnter, where the OK button ends with TagOk; both keep
        // the text.
        QTest::keyClick(edit(), Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(tag, TZR_D_TouchKey::TagEnter);
    EXPECT_EQ(form.text(), u"abc"_s);
}

TEST_F(TouchKeyTest, EscapeClearsWithTag0)
{
    const int tag = runScripted(form, [&](QDialog &d) {
        QTest::keyClicks(edit(), u"abc"_s);
        QTest::keyClick(edit(), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(tag, fw::TagDialog::TagCancel);
    EXPECT_EQ(form.text(), QString());
}

TEST_F(TouchKeyTest, ButtonsOkAndAnuluj)
{
    EXPECT_EQ(runScripted(form, [&](QDialog &) {
                  QTest::keyClicks(edit(), u"x1"_s);
                  click(form, u"XiButton1"_s);
              }),
              fw::TagDialog::TagOk);
    EXPECT_EQ(form.text(), u"x1"_s);

    // The same form is run again after x1 was accepted, so the empty text shows that an earlier
    // entry does not survive a cancelled run.
    EXPECT_EQ(runScripted(form, [&](QDialog &) { click(form, u"XiButton2"_s); }), fw::TagDialog::TagCancel);
    EXPECT_EQ(form.text(), QString());
}

TEST_F(TouchKeyTest, TheTouchKeysTypeIntoTheEdit)
{
    const int tag = runScripted(form, [&](QDialog &) {
        // Traced through: A gives a, Shift makes the next key B, then come 1 and a space; C is
        // typed and removed by Backspace, and after CapsLock the D is a capital. That leaves "aB1
        // D".
        for (const char *k : {"Key_A", "Key_Shift", "Key_B", "Key_1", "Key_Space", "Key_C", "Key_Backspace",
                              "Key_CapsLock", "Key_D"})
            key(k);
        EXPECT_EQ(edit()->text(), u"aB1 D"_s);
        key("Key_Enter");
    });
    EXPECT_EQ(tag, TZR_D_TouchKey::TagEnter);
    EXPECT_EQ(form.text(), u"aB1 D"_s);
}

TEST_F(TouchKeyTest, PasswordShowsHashes)
{
    form.setPasswordMode(true);
    QTest::keyClicks(edit(), u"tajne"_s);
    EXPECT_EQ(edit()->displayText(), u"#####"_s);
    EXPECT_EQ(form.text(), u"tajne"_s);
    form.setPasswordMode(false);
    EXPECT_EQ(edit()->displayText(), u"tajne"_s);
    // Masking is off at this point. Setting a mask character turns it on again without
    // setPasswordMode, and the second call replaces the first character.
    form.setPasswordChar(u'*');
    form.setPasswordChar(u'#');
    EXPECT_EQ(edit()->displayText(), u"#####"_s);
}

TEST(TouchKeyboard, KeysKeepTheirDistanceAndStayInside)
{
    const QSize size(961, 357);
    const QList<QRect> rects = TouchKeyboard::keyRects(size, 2);
    const auto &rows = TouchKeyboard::layoutRows();
    // keyRects gives one flat list, row after row, so at runs on across the rows while i starts
    // again in each.
    qsizetype at = 0;
    for (const auto &row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i, ++at) {
            const QRect r = rects.at(at);
            EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(r)) << at;
            if (i > 0) {
                // QRect::right() is the last column inside the key, hence the - 1: a key ending at
                // 9 and the next starting at 12 leave columns 10 and 11 free, a gap of 2.
                EXPECT_EQ(r.left() - rects.at(at - 1).right() - 1, 2) << at;
            }
        }
        // at already points past the row, so at - 1 is its last key. With a width of 961 its right
        // edge must reach at least 958, two short of the last column, 960.
        EXPECT_GE(rects.at(at - 1).right(), size.width() - 3) << "rows span the width";
    }
}

} // namespace
