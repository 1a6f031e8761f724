// The debug helper writing into the real debug window, offscreen: nothing unless debugging is
// on, newest message first, counters, timings, pages, the second monitor and data-set dumps.
#include "framework/core/txzrdebug.h"

#include "framework/core/tzrconfig.h"
#include "framework/dialogs/advmemo.h"
#include "framework/dialogs/tzr_zdebug_form.h"
#include "framework/helpers/clock.h"
#include "framework/sql/dataset.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/testdatabase.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Joins the debug helper to a real window while the clock, the tick count and the monitor list
// come from plain members. A test moves time or plugs in a monitor by assigning to them.
class DebugHelper : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cfg.A.Use_Debug = true;
        // The lambda reads the member at the time of the call, so a screen appended in the middle
        // of a test takes effect at once. The tick source below works the same way.
        window.setScreenList([this] { return screens; });
        // A known position that is no screen corner, so a move to the second monitor shows and
        // staying put can be checked.
        window.move(40, 50);
        debug.setWindow(&window);
        debug.setClock(&clock);
        debug.setTickSource([this] { return ticks; });
    }

    QString memo() const { return window.findChild<AdvMemo *>(u"AdvMemo1"_s)->toPlainText(); }
    // Counters 1 to 3 stand in the labels Panel3 to Panel5, so the panel number is the counter
    // number plus 2.
    QString counter(int panel) const { return window.findChild<QLabel *>(u"Panel%1"_s.arg(panel))->text(); }
    int page() const { return window.findChild<QTabWidget *>(u"PageControl1"_s)->currentIndex(); }
    void click(const QString &name) { QTest::mouseClick(window.findChild<QWidget *>(name), Qt::LeftButton); }

    TZRConfig cfg;
    ScriptedDialog dialog;
    ManualClock clock{TDateTime::encode(2026, 3, 2, 14, 5, 9)};
    qint64 ticks = 0;
    QList<QRect> screens{QRect(0, 0, 1920, 1080)};
    TZR_ZDEBUG_FORM window;
    // Declared last, so it is built after the configuration, clock and window it works with and
    // destroyed before them.
    TXZRDebug debug{cfg, [this]() -> TZR_Dialog & { return dialog; }};
};

TEST_F(DebugHelper, DoesNothingWhileDebuggingIsOffExceptTheWindowList)
{
    cfg.A.Use_Debug = false;
    // With a second monitor present, a message that got through would move the window, which the
    // position check below would notice.
    screens.append(QRect(1920, 0, 1280, 1024));
    debug.SMessage(u"a"_s, false);
    debug.SMessageTime(u"b"_s, true);
    debug.Ticks_Start();
    // Time passes after the start, so an interval measured in spite of the switch would leave
    // tick_stop at 500 and not 0.
    ticks = 500;
    debug.Ticks(u"c"_s);
    debug.IncCount(1);
    debug.UserSL({u"lista"_s});
    debug.SBMP(QImage(4, 4, QImage::Format_RGB32));
    DataSet ds;
    ds.setSelectSql(u"select 1 from rdb$database"_s);
    debug.LogFIBDataSet(ds, false, u"ds"_s);

    EXPECT_TRUE(memo().isEmpty());
    EXPECT_EQ(counter(3), u" 0"_s);
    EXPECT_EQ(debug.tick_count, 0);
    EXPECT_EQ(debug.tick_stop, 0);
    EXPECT_TRUE(window.findChild<QPlainTextEdit *>(u"Memo2"_s)->toPlainText().isEmpty());
    EXPECT_TRUE(window.findChild<QLabel *>(u"Image1"_s)->pixmap().isNull());
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(window.pos(), QPoint(40, 50));
    EXPECT_EQ(page(), 0);

    QObject owner;
    auto *named = new QObject(&owner);
    named->setObjectName(u"DM1"_s);
    auto *timer = new QTimer(&owner);
    timer->setObjectName(u"Timer1"_s);
    auto *form = new QWidget;
    form->setObjectName(u"ZR_F_Main"_s);
    // The list is built from this source even with debugging off. The timer is left out, and the
    // other objects appear as name and class.
    debug.setComponentSource([&] { return QList<QObject *>{named, timer, form}; });
    debug.WindowList();
    // The form has no parent and must be deleted by hand; owner deletes the other two.
    delete form;
    ASSERT_EQ(dialog.callCount(u"StringListView"_s), 1);
    EXPECT_EQ(dialog.lastCall().texts, (QStringList{QString(), u"DM1  class:QObject"_s, u"ZR_F_Main  class:QWidget"_s}));
}

TEST_F(DebugHelper, MessagesStandNewestFirstAndClearWhenAskedOrAlways)
{
    window.findChild<AdvMemo *>(u"AdvMemo1"_s)->setPlainText(u"earlier"_s);
    // Switches to page 1 first, so that finding page 0 after the message proves that the message
    // switched back.
    debug.UserSL({u"x"_s});
    debug.SMessage(u"a"_s, false);
    EXPECT_EQ(page(), 0) << "a message shows its page";
    debug.SMessage(u"b"_s, false);
    EXPECT_EQ(memo(), u"b\na\nearlier"_s);
    EXPECT_TRUE(window.isVisible());

    debug.SMessageTime(u"c"_s, true);
    // Clearing comes before the new line is put in front, so the message and its line break are
    // all that is left.
    EXPECT_EQ(memo(), u"14:05:09>> c\n"_s);

    // With the box ticked the memo is cleared even though the call passes false. Once it is
    // unticked, older lines stay again.
    window.findChild<QCheckBox *>(u"CheckBox1"_s)->setChecked(true);
    debug.SMessage(u"d"_s, false);
    EXPECT_EQ(memo(), u"d\n"_s);
    window.findChild<QCheckBox *>(u"CheckBox1"_s)->setChecked(false);
    debug.SMessage(u"e"_s, false);
    EXPECT_EQ(memo(), u"e\nd\n"_s);

    click(u"XiButton4"_s);
    EXPECT_TRUE(memo().isEmpty());
}

TEST_F(DebugHelper, CountersCountOneToThreeAndAnyNumberShowsTheWindow)
{
    struct Case
    {
        quint8 nr;
        const char *panels[3];
    };
    // The cases build on each other, so their order matters: each row gives the three panels after
    // all calls up to it. Number 3 comes twice and reaches 2, while 0 and 4 change no counter.
    const Case cases[] = {
        {1, {" 1", " 0", " 0"}}, {3, {" 1", " 0", " 1"}}, {3, {" 1", " 0", " 2"}},
        {0, {" 1", " 0", " 2"}}, {4, {" 1", " 0", " 2"}}, {2, {" 1", " 1", " 2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.nr));
        // Hidden before each call, so that visibility afterwards is the work of that call, also
        // for the numbers that count nothing.
        window.hide();
        debug.IncCount(c.nr);
        EXPECT_TRUE(window.isVisible());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(counter(3 + i), QString::fromUtf8(c.panels[i])) << i;
    }
    // The button resets the third counter and its label Panel5; the first counter keeps its 1.
    click(u"XiButton3"_s);
    EXPECT_EQ(window.count3, 0);
    EXPECT_EQ(counter(5), u" 0"_s);
    EXPECT_EQ(counter(3), u" 1"_s);
}

TEST_F(DebugHelper, TicksMeasureOnTheSteadyCountWithALiteralBlankInThePattern)
{
    ticks = 12345;
    // Without a start the interval is measured from zero, so the whole tick value 12345 is
    // reported.
    debug.Ticks(u"bez startu"_s);
    EXPECT_EQ(debug.tick_count, 1);
    EXPECT_EQ(memo(), u"Tick: 1  bez startu 12 345\n"_s);

    // Past the 32-bit millisecond range (49.7 days of uptime) nothing wraps.
    ticks = 5'000'000'000;
    // Starting sets the numbering back, so the next measurement is number 1 again although one was
    // already taken.
    debug.Ticks_Start();
    ticks += 7;
    debug.Ticks(u"krótko"_s);
    ticks += 1'234'567;
    // Each measurement also becomes the start of the next: the result is 1234567 and not 1234574,
    // which would include the 7 before it.
    debug.Ticks(u"długo"_s);
    EXPECT_EQ(debug.tick_count, 2);
    EXPECT_EQ(debug.tick_stop, 1'234'567);
    EXPECT_TRUE(memo().startsWith(u"Tick: 2  długo 1234 567\nTick: 1  krótko 7\nTick start\n"_s)) << memo().toStdString();

    struct Case
    {
        qint64 ms;
        const char *text;
    };
    // A single blank stands before the last three digits and higher groups stay joined, so
    // 4294967296 gives 4294967 296. Below 1000 there is no blank.
    const Case cases[] = {{0, "0"}, {999, "999"}, {1000, "1 000"}, {12345, "12 345"}, {4'294'967'296, "4294967 296"}};
    for (const Case &c : cases)
        EXPECT_EQ(TXZRDebug::formatInterval(c.ms), QString::fromUtf8(c.text)) << c.ms;
}

TEST_F(DebugHelper, MessagesMoveTheWindowToTheSecondMonitorAndTheListDoesNot)
{
    debug.SMessage(u"jeden monitor"_s, false);
    EXPECT_EQ(window.pos(), QPoint(40, 50));

    screens.append(QRect(1920, 0, 800, 600));
    // Even with two monitors, showing a list only turns to page 1 and leaves the window where it
    // is.
    debug.UserSL({u"w1"_s, u"w2"_s});
    EXPECT_EQ(window.pos(), QPoint(40, 50));
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(window.findChild<QPlainTextEdit *>(u"Memo2"_s)->toPlainText(), u"w1\nw2"_s);

    debug.SMessage(u"dwa monitory"_s, false);
    EXPECT_EQ(window.pos(), QPoint(1920, 0));
    // Moved away by hand so that the next two calls can be told apart: counting leaves it here,
    // starting the ticks sends it back to the second monitor.
    window.move(10, 10);
    debug.IncCount(1);
    EXPECT_EQ(window.pos(), QPoint(10, 10)) << "counting does not move it";
    debug.Ticks_Start();
    EXPECT_EQ(window.pos(), QPoint(1920, 0));
}

TEST_F(DebugHelper, DataSetDumpMasksSecretsAndKeepsThePage)
{
    TestDatabase db;
    DataSet ds(db.connectionName());
    ds.setSelectSql(u"select cast(:login as varchar(20)) as LOGIN, cast(:Password as varchar(20)) as P,\n"
                    "cast(:HashValue as varchar(20)) as H, cast(:api_KEY as varchar(20)) as K, cast(:login as varchar(20)) as L2\n"
                    "from rdb$database"_s);
    // The names are set in lower case while the SQL mixes cases, and the dump lists them in lower
    // case.
    ds.setParam(u"login"_s, u"jan"_s);
    ds.setParam(u"password"_s, u"tajne"_s);
    ds.setParam(u"hashvalue"_s, u"abc"_s);
    ds.setParam(u"api_key"_s, u"k123"_s);
    ASSERT_TRUE(ds.open()) << ds.lastError().toStdString();

    debug.UserSL({u"x"_s});
    debug.SMessage(u"wcześniej"_s, false);
    // Leaves page 1 current. The dump goes to the memo on page 0, so a page switch would show.
    debug.UserSL({u"x"_s});
    debug.LogFIBDataSet(ds, false, u"IBDS1"_s);
    EXPECT_EQ(page(), 1) << "the dump leaves the page as it is";
    // The newest block stands on top and closes with its own line, above the earlier message. The
    // SQL is split at its own line breaks, and login is listed once although the SQL uses it
    // twice. Its value is shown, while the other three are replaced by stars because of their
    // names. The last entry is empty because the memo ends in a line break.
    const QStringList expected{
        u"14:05:09>> __ component: IBDS1"_s + QString(40, u'_'),
        u"SQLs:"_s,
        u"select cast(:login as varchar(20)) as LOGIN, cast(:Password as varchar(20)) as P,"_s,
        u"cast(:HashValue as varchar(20)) as H, cast(:api_KEY as varchar(20)) as K, cast(:login as varchar(20)) as L2"_s,
        u"from rdb$database"_s,
        u"Params:"_s,
        u"P:login  V:jan"_s,
        u"P:password  V:*****"_s,
        u"P:hashvalue  V:*****"_s,
        u"P:api_key  V:*****"_s,
        u"Fields:"_s,
        u"LOGIN,P,H,K,L2"_s,
        QString(57, u'_'),
        u"wcześniej"_s,
        QString(),
    };
    EXPECT_EQ(memo().split(u'\n'), expected);
    EXPECT_FALSE(memo().contains(u"tajne"_s));
    EXPECT_FALSE(memo().contains(u"k123"_s));

    // Never opened and without parameters, so both headings are written with nothing beneath them.
    DataSet plain;
    plain.setSelectSql(u"select 1 from rdb$database"_s);
    const QStringList dump = TXZRDebug::dataSetDump(plain, u"q"_s, u"t"_s);
    EXPECT_EQ(dump.indexOf(u"Fields:"_s), dump.indexOf(u"Params:"_s) + 1);
}

TEST_F(DebugHelper, WindowControlsAndPicture)
{
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    const QStringList pages{u"Message"_s, u"User SL"_s, u"Z+ config"_s, u"bmp"_s};
    auto *tabs = window.findChild<QTabWidget *>(u"PageControl1"_s);
    ASSERT_EQ(tabs->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tabs->tabText(i), pages[i]);

    // Each button sets a fixed size and does not step from the current one: after 12, Button1
    // gives 8.
    for (auto [button, size] : {std::pair{"Button2", 10}, std::pair{"Button3", 12}, std::pair{"Button1", 8}}) {
        click(QString::fromLatin1(button));
        EXPECT_EQ(window.findChild<AdvMemo *>(u"AdvMemo1"_s)->font().pointSize(), size) << button;
    }

    debug.UserSL({u"x"_s});
    click(u"XiButton5"_s);
    EXPECT_TRUE(window.findChild<QPlainTextEdit *>(u"Memo2"_s)->toPlainText().isEmpty());

    QImage bmp(6, 5, QImage::Format_RGB32);
    bmp.fill(Qt::red);
    debug.SBMP(bmp);
    // Repainting the source after the call would turn the shown picture blue if the window still
    // drew from the caller's image.
    bmp.fill(Qt::blue);
    const QImage shown = window.findChild<QLabel *>(u"Image1"_s)->pixmap().toImage();
    EXPECT_EQ(shown.size(), QSize(6, 5));
    EXPECT_EQ(QColor(shown.pixel(2, 2)), QColor(Qt::red)) << "the window keeps its own copy";
}

} // namespace
