// The message and prompt dialogs driven headless through their exports: OK, cancel and key
// paths, texts, captions and the sizes that follow the message.
#include "forms/shell/qbnforms.h"

#include "formdriver.h"
#include "forms/dialogs/tzr_dll_d_d1.h"
#include "forms/dialogs/tzr_dll_d_infobox.h"
#include "forms/shell/gradientpanel.h"
#include "framework/widgets/htmllabel.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/txibutton.h"
#include "tests/support/qstringprinter.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QWindow>

#include <functional>
#include <stdexcept>

using namespace formtest;

namespace {

// What the user does to end a form.
enum class Act { Button1, Button2, Enter, Escape, Border };

// Turns an act into input on the form. The two buttons are found by object name, so Button1 suits
// only forms that have an "XiButton1". Enter and Escape go to the form as key presses, and Border
// uses close(), which takes neither button's path.
void perform(QDialog &form, Act act)
{
    switch (act) {
    case Act::Button1: click(form, "XiButton1"); break;
    case Act::Button2: click(form, "XiButton2"); break;
    case Act::Enter: key(form, Qt::Key_Return); break;
    case Act::Escape: key(form, Qt::Key_Escape); break;
    case Act::Border: form.close(); break;
    }
}

qbn::TXiButton *button(QDialog &form, const char *name)
{
    return child<qbn::TXiButton>(form, name);
}

// ---- ZDLLdialog1 ------------------------------------------------------------------------

struct Dialog1Answer
{
    const char *name;
    // Held in 64 bits because the field it fills, i1, may carry more than the dialog uses; one row
    // sets bit 32 to cover this.
    std::int64_t kind;
    Act act;
    std::int32_t expected;
};

class Dialog1Answers : public ::testing::TestWithParam<Dialog1Answer>
{
};

// The driver must exist before ZDLLdialog1 is called: the call opens the form, the lambda acts on
// it, and the answer is known only once the form has ended. The lambda captures by reference, so
// the case and the driver must outlive the call.
TEST_P(Dialog1Answers, GiveOneForYesAndZeroOtherwise)
{
    const Dialog1Answer &c = GetParam();
    FormDriver driver([&](QDialog &d) { perform(d, c.act); });
    TDLL_Params p;
    p.s1 = "Czy zapisać?";
    p.i1 = c.kind;
    EXPECT_EQ(ZDLLdialog1(p), c.expected);
}

// "Nie", Esc and the border all give 0, so a caller cannot tell a refusal from a closed window.
// Esc gives 0 on an OK-only message too, where no "Nie" is visible. Kind 9 lies above the known
// kinds and still answers 1 for the first button, and (1 << 32) | 3 has 3 in its low 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Answers, Dialog1Answers,
    ::testing::Values(Dialog1Answer{"Tak", 0, Act::Button1, 1}, Dialog1Answer{"Nie", 0, Act::Button2, 0},
                      Dialog1Answer{"Enter", 0, Act::Enter, 1}, Dialog1Answer{"Esc", 0, Act::Escape, 0},
                      Dialog1Answer{"Border", 1, Act::Border, 0}, Dialog1Answer{"InformationOk", 3, Act::Button1, 1},
                      Dialog1Answer{"InformationEnter", 3, Act::Enter, 1},
                      Dialog1Answer{"InformationEsc", 3, Act::Escape, 0},
                      Dialog1Answer{"StopOk", 4, Act::Button1, 1}, Dialog1Answer{"KindAboveFourTak", 9, Act::Button1, 1},
                      Dialog1Answer{"KindFromLow32Bits", (std::int64_t(1) << 32) | 3, Act::Button1, 1}),
    [](const auto &info) { return std::string(info.param.name); });

struct Dialog1Look
{
    const char *name;
    std::int64_t kind;
    const char *firstCaption;
    // 105 when "Nie" stands beside the button, 220 when "OK" is alone.
    int firstWidth;
    bool secondVisible;
    const char *picture; // the source picture shown in Image3; nullptr: the form's own
    int gradientStyle;   // -1: the designed look
};

class Dialog1Looks : public ::testing::TestWithParam<Dialog1Look>
{
};

// Reads the whole look while the form is open, without ending it, so the answer of ZDLLdialog1 is
// ignored here. The message carries <b> tags on purpose: the label text must come back as "Zapisać
// zmiany?", with the tags taken as markup and not shown.
TEST_P(Dialog1Looks, FollowTheKind)
{
    const Dialog1Look &c = GetParam();
    // A fresh panel supplies the designed start colour, so the "above four" row can be checked
    // without writing that colour into the test.
    qbn::GradientPanel designed;
    const auto designedFrom = designed.colorFrom();
    FormDriver driver([&](QDialog &d) {
        EXPECT_EQ(button(d, "XiButton1")->caption(), QString::fromUtf8(c.firstCaption));
        EXPECT_EQ(button(d, "XiButton1")->width(), c.firstWidth);
        EXPECT_EQ(button(d, "XiButton2")->isVisible(), c.secondVisible);
        if (c.secondVisible) {
            EXPECT_EQ(button(d, "XiButton2")->caption(), QStringLiteral("Nie"));
        }
        const QImage shown = child<QLabel>(d, "Image3")->pixmap().toImage();
        if (c.picture) {
            EXPECT_EQ(shown, child<QLabel>(d, c.picture)->pixmap().toImage());
        } else {
            // A form's own picture has no source label to compare with, so the check is that
            // Image3 does not show the picture of the information kind.
            EXPECT_NE(shown, child<QLabel>(d, "Image4")->pixmap().toImage());
        }
        // The expected colours come from running SetGradientStyle on a second panel. For style -1
        // this panel is left untouched, and its gradientStyle() is then the designed one the form
        // must still have.
        qbn::GradientPanel expected;
        if (c.gradientStyle >= 0)
            qbn::SetGradientStyle(expected, c.gradientStyle);
        auto *panel = child<qbn::GradientPanel>(d, "AbGradient1");
        EXPECT_EQ(panel->colorFrom(), c.gradientStyle >= 0 ? expected.colorFrom() : designedFrom);
        EXPECT_EQ(panel->gradientStyle(), expected.gradientStyle());
        EXPECT_EQ(labelText(d), QStringLiteral(u"Zapisać zmiany?"));
    });
    TDLL_Params p;
    p.s1 = "Zapisać <b>zmiany</b>?";
    p.i1 = c.kind;
    ZDLLdialog1(p);
}

// Kinds 0 and 1 are questions with two buttons and differ in gradient alone. Kinds 2 to 4 hide the
// second button and copy a source picture into Image3. Kind 5 falls back to the question's buttons
// but gets no gradient style, so it keeps the designed colours.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Dialog1Looks,
    ::testing::Values(Dialog1Look{"Question0", 0, "Tak", 105, true, nullptr, 0},
                      Dialog1Look{"Question1", 1, "Tak", 105, true, nullptr, 1},
                      Dialog1Look{"Note", 2, "OK", 220, false, "Image1", 0},
                      Dialog1Look{"Information", 3, "OK", 220, false, "Image4", 2},
                      Dialog1Look{"Stop", 4, "OK", 220, false, "Image5", 1},
                      Dialog1Look{"AboveFour", 5, "Tak", 105, true, nullptr, -1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Dialog1, MessageSizeSetsClientAndButtonTop)
{
    struct Case
    {
        const char *name;
        QSize label;
        QSize client;
        int buttonTop;
    };
    // Width and height are judged apart. Up to 210 wide the client stays 288, and from 211 it is
    // label + 90, so 211 gives 301. Up to 41 high it stays 95, and from 42 it is label + 60, so 42
    // gives 102. The button top is the client height less 34: 95 gives 61, 160 gives 126.
    const Case cases[] = {
        {"one short line keeps the design", {150, 16}, {288, 95}, 61},
        {"at the limits keeps the design", {210, 41}, {288, 95}, 61},
        {"just over both limits", {211, 42}, {301, 102}, 68},
        {"large message", {400, 100}, {490, 160}, 126},
        {"wide only", {400, 16}, {490, 95}, 61},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto fit = qbn::TZR_DLL_D_D1::fitToMessage(c.label, qbn::TZR_DLL_D_D1::DesignedClient, 90, 34);
        EXPECT_EQ(fit.client, c.client);
        EXPECT_EQ(fit.buttonTop, c.buttonTop);
    }
    // The same function serves the info box with other margins: 400 + 30 = 430 wide, 100 + 60 =
    // 160 high, and the button at 160 - 44 = 116.
    const auto info = qbn::TZR_DLL_D_D1::fitToMessage({400, 100}, qbn::TZR_DLL_D_InfoBox::DesignedClient, 30, 44);
    EXPECT_EQ(info.client, QSize(430, 160));
    EXPECT_EQ(info.buttonTop, 116);
}

TEST(Dialog1, FormFollowsItsMessage)
{
    struct Case
    {
        const char *name;
        const char *message;
    };
    const Case cases[] = {
        {"short", "Zapisano."},
        {"long", "Pierwsza bardzo długa linia komunikatu, która nie mieści się w projekcie<br>druga<br>trzecia"
                 "<br>czwarta<br>piąta"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The label's real size is fed to fitToMessage instead of fixed numbers being expected,
        // because the size of rendered text depends on the fonts of the machine. The sums
        // themselves are checked in the test above.
        FormDriver driver([&](QDialog &d) {
            const QSize label = child<QWidget>(d, "HTMLabel1")->size();
            const auto fit = qbn::TZR_DLL_D_D1::fitToMessage(label, qbn::TZR_DLL_D_D1::DesignedClient, 90, 34);
            EXPECT_EQ(d.size(), fit.client);
            EXPECT_EQ(button(d, "XiButton1")->y(), fit.buttonTop);
            EXPECT_EQ(button(d, "XiButton2")->y(), fit.buttonTop);
            // The gradient leaves a rim of 2 pixels on all four sides, hence 4 less in width and
            // height: a client of 288 x 95 holds a panel of 284 x 91.
            EXPECT_EQ(child<QWidget>(d, "AbGradient1")->geometry(), QRect(QPoint(2, 2), fit.client - QSize(4, 4)));
        });
        TDLL_Params p;
        p.s1 = c.message;
        ZDLLdialog1(p);
    }
}

TEST(Dialog1, CaptionDefaultsToQuestionMark)
{
    QStringList captions;
    // One driver serves several dialogs in a row; its lambda runs for each form opened while it
    // lives, so the captions collect in call order. The three calls cover s2 left unset, empty and
    // filled.
    FormDriver driver([&](QDialog &d) { captions << d.windowTitle(); });
    TDLL_Params p;
    p.s1 = "x";
    ZDLLdialog1(p);
    p.s2 = "";
    ZDLLdialog1(p);
    p.s2 = "Uwaga";
    ZDLLdialog1(p);
    EXPECT_EQ(captions, QStringList({QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("Uwaga")}));
}

TEST(Dialog1, OkOnlyKindsAreCentredWithTheCursorOnTheButton)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    FormDriver driver([&](QDialog &d) {
        // Placed before it is shown, when the form has no frame yet.
        EXPECT_EQ(d.pos(), qbn::centredOnScreenPosition(screen->size(), d.size()));
        // The offset is counted from d.pos(), which in Qt is the corner of the window frame, not
        // of the client area. With the designed button top of 61 it is (10, 51).
        EXPECT_EQ(QCursor::pos(), d.pos() + QPoint(10, button(d, "XiButton1")->y() - 10));
    });
    TDLL_Params p;
    p.s1 = "Informacja";
    p.i1 = 3;
    ZDLLdialog1(p);
}

TEST(Dialog1, DialogsAreChildrenOfTheWindowNamedByDllStart)
{
    // A value no real widget has, so that neither the host nor nullptr can match before the lambda
    // has run.
    QWidget *parentSeen = reinterpret_cast<QWidget *>(1);
    FormDriver driver([&](QDialog &d) { parentSeen = d.parentWidget(); });
    TDLL_Params p;
    p.s1 = "x";
    {
        // The inner block destroys the host while the library still has it as owner. The next
        // dialog must then open without a parent; a kept raw pointer would dangle here.
        QWidget host;
        DLL_Start(&host);
        ZDLLdialog1(p);
        EXPECT_EQ(parentSeen, &host);
    }
    ZDLLdialog1(p);
    EXPECT_EQ(parentSeen, nullptr) << "a closed host leaves the dialogs top-level";
    // The owner is state shared by the whole library, so it is cleared before the next test.
    DLL_Start(nullptr);
}

// A message, a prompt and the quick help belong to the window the user is working in: the
// library's owner stays behind it, and the box shows above that window, not above the owner.
TEST(Dialog1, BoxesBelongToTheWindowTheUserIsWorkingIn)
{
    enum class Working { ModalWindow, ModalOverModal, ActiveWindow, ModalOverActive, Nothing };
    struct Case
    {
        const char *name;
        Working working;
    };
    const Case cases[] = {
        {"a modal window over the owner", Working::ModalWindow},
        {"a modal window opened from another", Working::ModalOverModal},
        {"a window of its own, active", Working::ActiveWindow},
        {"a modal window while another is active", Working::ModalOverActive},
        {"nothing shown: the owner", Working::Nothing},
    };
    struct Box
    {
        const char *name;
        std::function<void()> open;
    };
    // Four exports that take different parameters, wrapped alike so that the loop below can run
    // each of them against each arrangement of windows.
    const Box boxes[] = {
        {"message", [] {
             TDLL_Params p;
             p.s1 = "Zakres dat jest błędny";
             p.i1 = 4;
             ZDLLdialog1(p);
         }},
        {"question", [] { qbn::ZDLLYesNo(QStringLiteral("Skasować wszystkie dane?")); }},
        {"prompt", [] {
             TDLL_Params p;
             p.s2 = "Kod";
             ZDLLdialogGetText(p);
         }},
        {"help", [] {
             TDLL_Params p;
             p.s1 = "Pomoc";
             p.i1 = 2;
             ZDLLd_infobox2(p);
         }},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The windows are built anew for each case. Their order matters: locals are destroyed in
        // reverse, so editor goes before its parent configuration, and configuration before owner.
        // Otherwise a parent would delete a child that lives on the stack.
        QWidget owner;
        owner.setObjectName(QStringLiteral("owner"));
        DLL_Start(&owner);
        QWidget tool;
        tool.setObjectName(QStringLiteral("tool"));
        QDialog configuration(&owner);
        configuration.setObjectName(QStringLiteral("configuration"));
        QDialog editor(&configuration);
        editor.setObjectName(QStringLiteral("editor"));
        // Holds the window the boxes should belong to. The blocks below overwrite it in the order
        // the windows are shown, so the last one shown wins: in ModalOverActive it becomes tool
        // first and then configuration.
        QWidget *expected = &owner;
        // In the Nothing case the owner stays hidden. The boxes must still be its children, but
        // there is no shown window to stand above.
        if (c.working != Working::Nothing) {
            owner.show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
        }
        if (c.working == Working::ActiveWindow || c.working == Working::ModalOverActive) {
            tool.show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&tool));
            expected = &tool;
        }
        if (c.working == Working::ModalWindow || c.working == Working::ModalOverModal
            || c.working == Working::ModalOverActive) {
            // Modality has to be set before show(), since Qt applies it when the window is shown.
            // show() returns at once, unlike exec(), which lets the test go on to open the boxes.
            configuration.setModal(true);
            configuration.show();
            expected = &configuration;
        }
        if (c.working == Working::ModalOverModal) {
            editor.setModal(true);
            editor.show();
            expected = &editor;
        }
        for (const Box &box : boxes) {
            SCOPED_TRACE(box.name);
            // Reset for each box, so that a box that never opened cannot pass with the values of
            // the one before it.
            const QWidget *parent = nullptr;
            const QWindow *above = nullptr;
            FormDriver driver([&](QDialog &d) {
                parent = d.parentWidget();
                // A dialog may have no native window yet, hence the test for a null handle.
                // parentWidget() tells who owns the box, while transientParent() tells which
                // window the system keeps it above; both are needed, as one can be right without
                // the other.
                above = d.windowHandle() ? d.windowHandle()->transientParent() : nullptr;
                d.close();
            });
            box.open();
            EXPECT_EQ(parent ? parent->objectName() : QStringLiteral("<none>"), expected->objectName());
            if (expected->isVisible()) {
                ASSERT_NE(above, nullptr);
                EXPECT_EQ(above, expected->windowHandle()) << "shown above " << above->objectName().toStdString();
            }
        }
        // The topmost modal window is hidden first, so nothing modal is left to block the windows
        // of the next case.
        editor.hide();
        configuration.hide();
    }
    DLL_Start(nullptr);
}

TEST(DllStart, MakesPolishTheDefaultLocaleOfTheLibrarysDialogs)
{
    const QLocale before;
    // The C locale is set first so that Polish can only come from DLL_Start. The default locale
    // belongs to the whole process, so the earlier one is put back at the end.
    QLocale::setDefault(QLocale::c());
    DLL_Start(nullptr);
    EXPECT_EQ(QLocale().language(), QLocale::Polish);
    QLocale::setDefault(before);
}

TEST(Dialog1, LibraryQuestionsAndMessagesGoThroughIt)
{
    struct Seen
    {
        QString caption, text, firstButton;
    };
    QList<Seen> seen;
    // The lambda reads the form before it sends Return, which ends it. Return counts as the first
    // button, so ZDLLYesNo gives true.
    FormDriver driver([&](QDialog &d) {
        seen.append({d.windowTitle(), labelText(d), button(d, "XiButton1")->caption()});
        key(d, Qt::Key_Return);
    });
    EXPECT_TRUE(qbn::ZDLLYesNo(QStringLiteral(u"Usunąć?")));
    qbn::ZDLLInfo(4, QStringLiteral("Stop"));
    // An ASSERT, because the lines below index both entries and would read past the list if a
    // dialog had not opened.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].caption, QStringLiteral("?"));
    EXPECT_EQ(seen[0].text, QStringLiteral(u"Usunąć?"));
    EXPECT_EQ(seen[0].firstButton, QStringLiteral("Tak"));
    EXPECT_EQ(seen[1].firstButton, QStringLiteral("OK"));
}

// ---- ZDLLd_infobox2 ---------------------------------------------------------------------

TEST(InfoBox, PictureTagsBecomeImageListPictures)
{
    struct Case
    {
        const char *in;
        const char *out;
    };
    // A tag is "imgx" in any letter case followed by exactly one digit. So "imgx10" becomes
    // picture 1 with a plain "0" after it, and "imgx" without a digit stays as it is. Tags may
    // follow each other without a gap.
    const Case cases[] = {
        {"imgx0", "<img \"idx:0\">"},
        {"a IMGX3 b", "a <img \"idx:3\"> b"},
        {"ImGx9imgx1", "<img \"idx:9\"><img \"idx:1\">"},
        {"imgx", "imgx"},
        {"imgx10", "<img \"idx:1\">0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(qbn::TZR_DLL_D_InfoBox::expandPictureTags(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    // The same expansion seen through the open box: a picture inside rich text appears in the
    // plain text as one object replacement character, which proves the tag became a picture and
    // not visible markup.
    QString shown;
    FormDriver driver([&](QDialog &d) { shown = labelText(d); });
    TDLL_Params p;
    p.s1 = "Stan: IMGX3 gotowe";
    ZDLLd_infobox2(p);
    EXPECT_EQ(shown, QStringLiteral("Stan: ") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral(" gotowe"));
}

struct InfoBoxCase
{
    const char *name;
    std::int64_t i1;
    Act act;
    bool cancelShown;
    std::int32_t expected;
};

class InfoBoxAnswers : public ::testing::TestWithParam<InfoBoxCase>
{
};

// The answers run the other way from ZDLLdialog1: here 0 means OK and 1 means the user chose
// "Anuluj".
TEST_P(InfoBoxAnswers, OkIsZeroAnulujIsOne)
{
    const InfoBoxCase &c = GetParam();
    FormDriver driver([&](QDialog &d) {
        EXPECT_EQ(button(d, "XiButton2")->isVisible(), c.cancelShown);
        EXPECT_EQ(button(d, "XiButton1")->caption(), QStringLiteral("OK"));
        perform(d, c.act);
    });
    TDLL_Params p;
    p.s1 = "Informacja";
    p.i1 = c.i1;
    EXPECT_EQ(ZDLLd_infobox2(p), c.expected);
}

// The value 1 comes from "Anuluj" alone, clicked or reached by Esc while it is shown. Esc without
// that button gives 0, and so does the border even with it shown. i1 is compared whole: (1 << 32)
// | 1 is not 1, so "Anuluj" stays hidden, whereas ZDLLdialog1 looks at the low 32 bits of its
// kind.
INSTANTIATE_TEST_SUITE_P(
    Answers, InfoBoxAnswers,
    ::testing::Values(InfoBoxCase{"Ok", 2, Act::Button1, false, 0}, InfoBoxCase{"Anuluj", 1, Act::Button2, true, 1},
                      InfoBoxCase{"EnterIsOk", 1, Act::Enter, true, 0},
                      InfoBoxCase{"EscIsAnulujWhenShown", 1, Act::Escape, true, 1},
                      InfoBoxCase{"EscClosesWithoutAnuluj", 2, Act::Escape, false, 0},
                      InfoBoxCase{"Border", 1, Act::Border, true, 0},
                      InfoBoxCase{"ZeroHidesAnuluj", 0, Act::Button1, false, 0},
                      InfoBoxCase{"WholeValueCounts", (std::int64_t(1) << 32) | 1, Act::Button1, false, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// The quick help shows its topics in this box; the longest one, one line of some 2,000 pixels,
// once pushed the box and its "OK" off both sides of the screen.
TEST(InfoBox, TheLongestHelpTopicWrapsWithinTheScreenAndKeepsOkInReach)
{
    QFile help(QStringLiteral(TARVO_SOURCE_DIR "/data/tarvominiff.bin"));
    ASSERT_TRUE(help.open(QIODevice::ReadOnly | QIODevice::Text));
    QByteArray topic;
    bool inTopic = false;
    // A line starting with "###" opens a topic, and the four characters after it are its number.
    // Lines with fewer leading # signs are skipped. The rest are joined without a break, which
    // makes the topic the single long line this test needs.
    for (const QByteArray &line : help.readAll().split('\n')) {
        if (line.startsWith("###"))
            inTopic = line.mid(3, 4) == "0010";
        else if (inTopic && !line.startsWith('#'))
            topic += line;
    }
    // Without this guard a missing or shortened topic would let the size checks pass on a message
    // that fits anyway.
    ASSERT_GT(topic.size(), 500);

    QRect frame, client, ok;
    int labelWidth = 0;
    // The geometry is copied out while the form is open, because the click on "OK" ends it and the
    // checks run after the export has returned.
    FormDriver driver([&](QDialog &d) {
        frame = d.frameGeometry();
        client = d.rect();
        qbn::TXiButton *b = button(d, "XiButton1");
        // The button's own position is relative to its parent, which need not be the form, so it
        // is mapped to form coordinates before being compared with the form's rectangle.
        ok = QRect(b->mapTo(&d, QPoint(0, 0)), b->size());
        labelWidth = child<qbn::HtmlLabel>(d, "HTMLabel1")->width();
        click(d, "XiButton1");
    });
    TDLL_Params p;
    // The parameter block is given a bare pointer into topic, so topic must stay alive and
    // unchanged until the export returns.
    p.s1 = topic.constData();
    p.s2 = "Pomoc";
    EXPECT_EQ(ZDLLd_infobox2(p), 0) << "OK must be reachable to close the box";
    // The available geometry leaves out system bars, and frame includes the window border, so the
    // whole window has to fit and not just its client area.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_TRUE(client.contains(ok));
    EXPECT_LT(labelWidth, area.width());
}

TEST(InfoBox, FormColourAndCaption)
{
    QList<QColor> colours;
    QStringList captions;
    FormDriver driver([&](QDialog &d) {
        colours << d.palette().color(QPalette::Window);
        captions << d.windowTitle();
    });
    TDLL_Params p;
    p.s2 = "Pomoc";
    ZDLLd_infobox2(p);
    // The lowest byte of a TColor is red, so 0x0000FF shows as red and not as blue. With c1 left
    // unset the box is white.
    p.c1 = 0x0000FF;
    ZDLLd_infobox2(p);
    EXPECT_EQ(colours, QList<QColor>({QColor(Qt::white), QColor(Qt::red)}));
    EXPECT_EQ(captions, QStringList({QStringLiteral("Pomoc"), QStringLiteral("Pomoc")}));
}

// ---- ZDLLdialogGetPass, ZDLLdialogGetText, ZDLLdialogGetBarCode ---------------------------

struct PromptCase
{
    const char *name;
    Act act;
    // False means an empty result, even though the edit held text when the form closed; the start
    // text is not given back either.
    bool returnsText;
};

const PromptCase promptCases[] = {
    {"Ok", Act::Button1, true},          {"Enter", Act::Enter, true}, {"Anuluj", Act::Button2, false},
    {"Esc", Act::Escape, false},         {"Border", Act::Border, false},
};

class PromptAnswers : public ::testing::TestWithParam<PromptCase>
{
};

TEST_P(PromptAnswers, GetPassGivesTheUpperCasedTextOnlyAfterOk)
{
    const PromptCase &c = GetParam();
    FormDriver driver([&](QDialog &d) {
        typeText(child<QLineEdit>(d, "Edit1"), QStringLiteral("abc"));
        perform(d, c.act);
    });
    TDLL_Params p;
    p.s1 = "x";
    EXPECT_EQ(str(ZDLLdialogGetPass(p)), c.returnsText ? "ABC" : "") << "typing replaces the selected start text";
}

TEST_P(PromptAnswers, GetTextGivesTheTextOnlyAfterOk)
{
    const PromptCase &c = GetParam();
    FormDriver driver([&](QDialog &d) {
        // End drops a selection and moves the cursor behind "Zając", so the typed text is
        // appended. The blank before "żółw" must survive, and the case is kept, unlike in
        // ZDLLdialogGetPass.
        QTest::keyClick(child<QLineEdit>(d, "Edit1"), Qt::Key_End);
        typeText(child<QLineEdit>(d, "Edit1"), QStringLiteral(u" żółw"));
        perform(d, c.act);
    });
    TDLL_Params p;
    p.s1 = "Zając";
    EXPECT_EQ(str(ZDLLdialogGetText(p)), c.returnsText ? "Zając żółw" : "");
}

INSTANTIATE_TEST_SUITE_P(Keys, PromptAnswers, ::testing::ValuesIn(promptCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The start text is upper-cased too, so "tajne" appears as "TAJNE" and is masked with one # per
// character. Of 60 typed letters 50 are kept, and they come back as capitals.
TEST(GetPass, EditIsUpperCaseHashMaskedAndFiftyLong)
{
    FormDriver driver([&](QDialog &d) {
        auto *edit = child<QLineEdit>(d, "Edit1");
        EXPECT_EQ(edit->text(), QStringLiteral("TAJNE"));
        EXPECT_EQ(edit->displayText(), QStringLiteral("#####"));
        EXPECT_EQ(d.focusWidget(), edit);
        edit->clear();
        typeText(edit, QString(60, QLatin1Char('k')));
        perform(d, Act::Button1);
    });
    TDLL_Params p;
    p.s1 = "tajne";
    EXPECT_EQ(str(ZDLLdialogGetPass(p)), std::string(50, 'K'));
}

struct PromptLayoutCase
{
    const char *name;
    const char *prompt;
    int buttonTop;
    int clientHeight;
};

// A null prompt and an empty one count the same. Both move the buttons and the lower edge up by 24
// pixels: 68 to 44 and 108 to 84.
const PromptLayoutCase promptLayouts[] = {
    {"WithPrompt", "Podaj <b>hasło</b>", 68, 108},
    {"EmptyPromptIsCompact", "", 44, 84},
    {"NullPromptIsCompact", nullptr, 44, 84},
};

class PromptLayouts : public ::testing::TestWithParam<PromptLayoutCase>
{
};

TEST_P(PromptLayouts, GetPassAndGetTextShrinkWithoutAPrompt)
{
    const PromptLayoutCase &c = GetParam();
    FormDriver driver([&](QDialog &d) {
        EXPECT_EQ(button(d, "XiButton1")->y(), c.buttonTop);
        EXPECT_EQ(button(d, "XiButton2")->y(), c.buttonTop);
        EXPECT_EQ(d.height(), c.clientHeight);
        EXPECT_EQ(button(d, "XiButton1")->caption(), QStringLiteral("OK"));
        EXPECT_EQ(button(d, "XiButton2")->caption(), QStringLiteral("Anuluj"));
    });
    TDLL_Params p;
    p.s6 = c.prompt;
    ZDLLdialogGetPass(p);
    ZDLLdialogGetText(p);
}

INSTANTIATE_TEST_SUITE_P(Prompts, PromptLayouts, ::testing::ValuesIn(promptLayouts),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Prompts, EmptyCaptionsShowTheirDefaults)
{
    QStringList captions;
    FormDriver driver([&](QDialog &d) { captions << d.windowTitle(); });
    TDLL_Params p;
    ZDLLdialogGetPass(p);
    ZDLLdialogGetText(p);
    ZDLLdialogGetBarCode(p);
    // Both fields are filled with different texts to show which one each export reads: the bar
    // code prompt takes its caption from s1, the other two from s2.
    p.s1 = "Skaner";
    p.s2 = "Tekst";
    ZDLLdialogGetPass(p);
    ZDLLdialogGetText(p);
    ZDLLdialogGetBarCode(p);
    EXPECT_EQ(captions, QStringList({QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("Kod"),
                                     QStringLiteral("Tekst"), QStringLiteral("Tekst"), QStringLiteral("Skaner")}));
}

TEST(GetText, EditWidthFollowsTheMaximumLength)
{
    struct Case
    {
        const char *name;
        std::int64_t maxLength;
        int editWidth;
        int formWidth;
        int editMaxLength;
    };
    // Three widths: 217 for limits up to 30, 300 up to 50, and 553 above; the form is 22 wider
    // than the edit. Zero means no limit and leaves Qt's own maximum of 32767. -1 read as unsigned
    // is larger than 50 and so gives the widest edit, yet sets no limit. (1 << 32) | 20 counts as
    // 20.
    const Case cases[] = {
        {"no limit", 0, 217, 239, 32767},          {"30", 30, 217, 239, 30},
        {"31", 31, 300, 322, 31},                  {"50", 50, 300, 322, 50},
        {"51", 51, 553, 575, 51},                  {"80", 80, 553, 575, 80},
        {"negative compares unsigned", -1, 553, 575, 32767},
        {"high bits ignored", (std::int64_t(1) << 32) | 20, 217, 239, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormDriver driver([&](QDialog &d) {
            auto *edit = child<QLineEdit>(d, "Edit1");
            EXPECT_EQ(edit->width(), c.editWidth);
            EXPECT_EQ(d.width(), c.formWidth);
            EXPECT_EQ(edit->maxLength(), c.editMaxLength);
        });
        TDLL_Params p;
        p.i2 = c.maxLength;
        ZDLLdialogGetText(p);
    }
}

TEST(GetText, SymbolFilterDropsOnlyTheListedCharacters)
{
    struct Case
    {
        const char *name;
        bool filter;
        QString typed;
        QString kept;
    };
    // With the filter on, a listed symbol is dropped and the characters around it stay in order,
    // so "a-b" leaves "ab". The underscore, plus, equals and exclamation mark are not in the list.
    // QString() compares equal to the emptied text.
    const Case cases[] = {
        {"off keeps all", false, QStringLiteral("a-b"), QStringLiteral("a-b")},
        {"on drops the minus", true, QStringLiteral("a-b"), QStringLiteral("ab")},
        {"on drops every listed symbol", true, QStringLiteral(".,/\\@#$%()[]<>?*^{}-:;\""), QString()},
        {"on keeps letters, digits and blanks", true, QStringLiteral(u"Zażółć 1_2+3=!"),
         QStringLiteral(u"Zażółć 1_2+3=!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString shown;
        FormDriver driver([&](QDialog &d) {
            auto *edit = child<QLineEdit>(d, "Edit1");
            typeText(edit, c.typed);
            shown = edit->text();
        });
        TDLL_Params p;
        p.b1 = c.filter;
        ZDLLdialogGetText(p);
        EXPECT_EQ(shown, c.kept);
    }
}

TEST(GetText, StyleZeroAndOneSetTheGradient)
{
    struct Case
    {
        std::int64_t style;
        StoredColor::TColor from;
    };
    // Style 1 has its own colour; 7 is unknown and gets the same one as 0.
    const Case cases[] = {{0, 0xFFEEDD}, {1, 0xA6A6FF}, {7, 0xFFEEDD}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        FormDriver driver([&](QDialog &d) {
            EXPECT_EQ(child<qbn::GradientPanel>(d, "AbGradient1")->colorFrom(), c.from);
            EXPECT_EQ(button(d, "XiButton1")->caption(), QStringLiteral("OK"));
        });
        TDLL_Params p;
        p.i1 = c.style;
        ZDLLdialogGetText(p);
    }
}

struct BarCodeCase
{
    const char *name;
    Act act;
    const char *expected;
};

class BarCodeAnswers : public ::testing::TestWithParam<BarCodeCase>
{
};

// This prompt has no "XiButton1", so Enter is the way to confirm and the table has no row for
// Act::Button1. Leaving by Esc, "Anuluj" or the border gives an empty text even after a full code
// was typed.
TEST_P(BarCodeAnswers, EnterConfirmsTheScannedCode)
{
    const BarCodeCase &c = GetParam();
    FormDriver driver([&](QDialog &d) {
        EXPECT_EQ(d.findChild<QWidget *>(QStringLiteral("XiButton1")), nullptr);
        EXPECT_EQ(button(d, "XiButton2")->caption(), QStringLiteral("Anuluj [Esc]"));
        typeText(child<QLineEdit>(d, "Edit1"), QStringLiteral("5901234123457"));
        perform(d, c.act);
    });
    EXPECT_EQ(str(ZDLLdialogGetBarCode(TDLL_Params())), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BarCodeAnswers,
    ::testing::Values(BarCodeCase{"Enter", Act::Enter, "5901234123457"}, BarCodeCase{"Esc", Act::Escape, ""},
                      BarCodeCase{"Anuluj", Act::Button2, ""}, BarCodeCase{"Border", Act::Border, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- ZDLLtouchkey -----------------------------------------------------------------------

TEST(TouchKey, KeyboardTypesIntoTheEdit)
{
    struct Case
    {
        const char *name;
        std::vector<const char *> keys;
        QString typed;
    };
    // "key_Shift" is spent on the next letter, so A then B gives "Ab". "key_Pl" turns the next
    // letter into its Polish form, and the two combine: Pl, Shift, Z gives "Ż".
    const std::vector<Case> cases = {
        {"letters", {"key_A", "key_B"}, QStringLiteral("ab")},
        {"shift holds for one key", {"key_Shift", "key_A", "key_B"}, QStringLiteral("Ab")},
        {"polish letters", {"key_Pl", "key_A", "key_Pl", "key_Shift", "key_Z"}, QStringLiteral(u"ąŻ")},
        {"backspace", {"key_A", "key_B", "key_Backspace"}, QStringLiteral("a")},
        {"digits and space", {"key_1", "key_Space", "key_2"}, QStringLiteral("1 2")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormDriver driver([&](QDialog &d) {
            for (const char *k : c.keys)
                click(d, k);
            EXPECT_EQ(d.focusWidget(), child<QWidget>(d, "Edit1")) << "the keys leave the focus in the edit";
            perform(d, Act::Button1);
        });
        // The export returns UTF-8 bytes, so they are decoded before comparing; "ą" takes two of
        // them.
        EXPECT_EQ(QString::fromUtf8(ZDLLtouchkey(TDLL_Params())), c.typed);
    }
}

// Unlike the prompts above, closing by the border keeps the typed text here; "Anuluj" is the one
// way out that gives an empty result.
TEST(TouchKey, GivesTheEditWhicheverWayItClosesExceptAnuluj)
{
    struct Case
    {
        const char *name;
        std::vector<Act> acts;
        const char *expected;
    };
    const std::vector<Case> cases = {
        {"OK", {Act::Button1}, "ab"},
        {"Anuluj empties the edit", {Act::Button2}, ""},
        {"border", {Act::Border}, "ab"},
        {"Enter and Esc do nothing", {Act::Enter, Act::Escape, Act::Border}, "ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormDriver driver([&](QDialog &d) {
            click(d, "key_A");
            click(d, "key_B");
            for (Act act : c.acts) {
                // Checked just before the closing act, so that an Enter or Esc that ended the form
                // too early is noticed: the text alone would be "ab" either way.
                if (act == Act::Border) {
                    EXPECT_TRUE(d.isVisible()) << "still open before the border closes it";
                }
                perform(d, act);
            }
        });
        EXPECT_EQ(str(ZDLLtouchkey(TDLL_Params())), c.expected);
    }
}

// The mask affects the display and not the result, and the letters keep their case, where
// ZDLLdialogGetPass would return capitals.
TEST(TouchKey, PasswordModeShowsHashes)
{
    QString shown;
    FormDriver driver([&](QDialog &d) {
        click(d, "key_X");
        click(d, "key_Y");
        shown = child<QLineEdit>(d, "Edit1")->displayText();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("PIN"));
    });
    TDLL_Params p;
    p.s1 = "PIN";
    p.b1 = true;
    EXPECT_EQ(str(ZDLLtouchkey(p)), "xy");
    EXPECT_EQ(shown, QStringLiteral("##"));
}

// ---- DLLpassset -------------------------------------------------------------------------

// Types into the two password edits and presses "OK"; records the messages the form shows.
struct PassSetScript
{
    QStringList messages;
    QStringList messageCaptions;
    QStringList messageButtons;

    // Called from the driver's lambda for the message that opens over the password form. It reads
    // everything first, since Return ends the message and hands control back to the form below.
    void message(QDialog &d)
    {
        messages << labelText(d);
        messageCaptions << d.windowTitle();
        messageButtons << button(d, "XiButton1")->caption();
        key(d, Qt::Key_Return);
    }
};

void type(QDialog &d, const char *edit, const QString &text)
{
    typeText(child<QLineEdit>(d, edit), text);
}

TEST(PassSet, SameWordInEitherCaseGivesItInUpperCase)
{
    FormDriver driver([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral(u"Nowe Hasło"));
        EXPECT_EQ(d.focusWidget(), child<QWidget>(d, "xiEdit1"));
        EXPECT_EQ(button(d, "XiButton2")->caption(), QStringLiteral("Zrezygnuj"));
        type(d, "xiEdit1", QStringLiteral("haslo"));
        type(d, "xiEdit2", QStringLiteral("HASLO"));
        EXPECT_EQ(child<QLineEdit>(d, "xiEdit1")->displayText(), QStringLiteral("#####"));
        click(d, "XiButton1");
    });
    EXPECT_EQ(str(DLLpassset()), "HASLO");
}

TEST(PassSet, DifferentWordsAreRefusedAndMayBeTypedAgain)
{
    PassSetScript script;
    bool emptiedAfterMessage = false;
    bool openAfterMessage = false;
    FormDriver driver([&](QDialog &d) {
        // The lambda is entered again for the message while the click on "OK" in the outer call is
        // still running, so the object name decides which form it has been given.
        if (d.objectName() == QStringLiteral("ZR_DLL_D_D1")) {
            script.message(d);
            return;
        }
        type(d, "xiEdit1", QStringLiteral("jeden"));
        type(d, "xiEdit2", QStringLiteral("dwa"));
        click(d, "XiButton1");
        // The click returns after the message has been answered, so these lines see the password
        // form as the refusal left it: both edits emptied, and the form open for a second try.
        emptiedAfterMessage = child<QLineEdit>(d, "xiEdit1")->text().isEmpty()
            && child<QLineEdit>(d, "xiEdit2")->text().isEmpty();
        openAfterMessage = d.isVisible();
        type(d, "xiEdit1", QStringLiteral("trzy"));
        type(d, "xiEdit2", QStringLiteral("trzy"));
        click(d, "XiButton1");
    });
    EXPECT_EQ(str(DLLpassset()), "TRZY");
    EXPECT_EQ(script.messages, QStringList({QStringLiteral(u"Hasła nie są takie same  ")}));
    EXPECT_EQ(script.messageCaptions, QStringList({QStringLiteral("?")}));
    EXPECT_EQ(script.messageButtons, QStringList({QStringLiteral("OK")}));
    EXPECT_TRUE(emptiedAfterMessage);
    EXPECT_TRUE(openAfterMessage);
}

TEST(PassSet, NothingButOkWithMatchingWordsGivesAPassword)
{
    struct Case
    {
        const char *name;
        std::vector<Act> acts;
    };
    const std::vector<Case> cases = {
        {"Zrezygnuj", {Act::Button2}},
        {"border", {Act::Border}},
        {"Enter and Esc do nothing", {Act::Enter, Act::Escape, Act::Border}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Matching words are typed in each case, so an empty result can only come from the way the
        // form was left and not from a mismatch.
        FormDriver driver([&](QDialog &d) {
            type(d, "xiEdit1", QStringLiteral("tajne"));
            type(d, "xiEdit2", QStringLiteral("tajne"));
            for (Act act : c.acts) {
                if (act == Act::Border) {
                    EXPECT_TRUE(d.isVisible());
                }
                perform(d, act);
            }
        });
        EXPECT_EQ(str(DLLpassset()), "");
    }
}

TEST(PassSet, OkWithAnEmptyFirstEditDoesNothing)
{
    int messages = 0;
    bool stillOpen = false;
    FormDriver driver([&](QDialog &d) {
        if (d.objectName() == QStringLiteral("ZR_DLL_D_D1")) {
            ++messages;
            return;
        }
        // The first edit stays empty, so the two words differ, yet no message about that may
        // appear. The form remains open after "OK", which is why the lambda has to close it
        // itself.
        type(d, "xiEdit2", QStringLiteral("cokolwiek"));
        click(d, "XiButton1");
        stillOpen = d.isVisible();
        d.close();
    });
    EXPECT_EQ(str(DLLpassset()), "");
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(messages, 0);
}

// ---- every export ----------------------------------------------------------------------

TEST(MessageExports, AFailureInsideGivesTheNeutralResult)
{
    // Replaces the step that runs a form with one that throws, so each export meets an exception
    // and must catch it before it reaches the caller. The texts must be empty and not null:
    // EXPECT_STREQ tells the two apart. The neutral 0 equals "Nie" in ZDLLdialog1 but "OK" in
    // ZDLLd_infobox2.
    qbn::ScopedModalRunner failing([](QDialog &) -> int { throw std::runtime_error("zepsute"); });
    TDLL_Params p;
    p.s1 = "x";
    EXPECT_EQ(ZDLLdialog1(p), 0);
    EXPECT_EQ(ZDLLd_infobox2(p), 0);
    EXPECT_STREQ(ZDLLdialogGetPass(p), "");
    EXPECT_STREQ(ZDLLdialogGetText(p), "");
    EXPECT_STREQ(ZDLLdialogGetBarCode(p), "");
    EXPECT_STREQ(ZDLLtouchkey(p), "");
    EXPECT_STREQ(DLLpassset(), "");
}

} // namespace
