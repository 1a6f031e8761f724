/*
 * Exercises the resource form together with the memo, alert window and helpers that depend on it.
 * Memo commands go in as numbers through ADVMEMOEdit or through the form's popup menu, and the
 * tests read the result back from the memo text, the clipboard or a printed PDF. Static helpers
 * reach the form without being handed it, so some tests destroy it midway to check that those
 * calls then do nothing. The last two tests need no form and check syntax colouring and web
 * address lookup directly.
 */
#include "framework/core/tzr_tools.h"
#include "framework/dialogs/advalertwindow.h"
#include "framework/dialogs/advmemo.h"
#include "framework/widgets/htmllabel.h"
#include "framework/dialogs/memostyler.h"
#include "framework/dialogs/tzr_f_datam.h"
#include "framework/dialogs/tzr_vcl.h"
#include "framework/helpers/clock.h"
#include "framework/widgets/modalrunner.h"
#include "tests/support/printtofile.h"
#include "tests/support/outsidereader.h"
#include "tests/support/tempfolder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QFileInfo>
#include <QMenu>
#include <QPrinter>
#include <QScreen>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class ResourceFormTest : public ::testing::Test
{
protected:
    // Held by pointer so that a test can destroy the form early and see how the static helpers
    // behave without it.
    std::unique_ptr<TZR_F_DataM> dm = std::make_unique<TZR_F_DataM>(u"zasoby"_s);
    AdvMemo memo;
    // A fixed time, 2026-03-04 05:06:07, makes the inserted date and time predictable.
    ManualClock clock{TDateTime::encode(2026, 3, 4, 5, 6, 7)};

    void SetUp() override { dm->setClock(&clock); }

    // Text with the selection from `from` to `to`.
    void select(const QString &text, int from, int to)
    {
        memo.setPlainText(text);
        QTextCursor c = memo.textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        memo.setTextCursor(c);
    }
};

TEST_F(ResourceFormTest, MemoCommands)
{
    struct Case
    {
        const char *name;
        int command;
        QString text;
        int from, to;
        QString result;
    };
    // Marks wrap the selection: positions 2 to 5 of "x abc y" hold "abc", giving "x ^abc^ y". With
    // a bare caret both marks land side by side. In the comment case position 6 lies inside "two",
    // yet the slashes go to the start of that line. Numbers without a command must leave even
    // selected text alone.
    const Case cases[] = {
        {"MarkCaret", 8, u"x abc y"_s, 2, 5, u"x ^abc^ y"_s},
        {"MarkBar", 9, u"abc"_s, 0, 3, u"|abc|"_s},
        {"MarkQuote", 10, u"abc"_s, 0, 3, u"\"abc\""_s},
        {"MarkBrace", 11, u"abc"_s, 0, 3, u"{abc}"_s},
        {"MarkWithoutSelection", 8, u"ab"_s, 1, 1, u"a^^b"_s},
        {"CommentTheCursorsLine", 12, u"one\ntwo\nthree"_s, 6, 6, u"one\n//two\nthree"_s},
        {"Separator", 4, u"ab"_s, 1, 1, u"a"_s + QString(50, u'_') + u"b"_s},
        {"Date", 2, QString(), 0, 0, u"2026-03-04 "_s},
        {"UnknownCommandDoesNothing", 5, u"abc"_s, 0, 3, u"abc"_s},
        {"UnknownCommandAboveDoesNothing", 99, u"abc"_s, 0, 3, u"abc"_s},
    };
    for (const Case &c : cases) {
        // The memo is shared by all cases; replacing its text each time keeps one case from
        // affecting the next.
        select(c.text, c.from, c.to);
        dm->ADVMEMOEdit(c.command, &memo);
        EXPECT_EQ(memo.toPlainText(), c.result) << c.name;
    }
}

TEST_F(ResourceFormTest, DateTimeCommandEndsWithABlank)
{
    select(QString(), 0, 0);
    dm->ADVMEMOEdit(TZR_F_DataM::InsertDateTime, &memo);
    // Date and time are checked separately, so what stands between them is left open; the blank
    // after the seconds is part of the second check.
    EXPECT_TRUE(memo.toPlainText().startsWith(u"2026-03-04"_s)) << memo.toPlainText().toStdString();
    EXPECT_TRUE(memo.toPlainText().contains(u"05:06:07 "_s)) << memo.toPlainText().toStdString();
}

TEST_F(ResourceFormTest, ClipboardCommandsCopyAllAndPaste)
{
    // Nothing is selected here, so the copy has to take the whole text, both lines included.
    memo.setPlainText(u"cały tekst\ndruga"_s);
    dm->ADVMEMOEdit(TZR_F_DataM::CopyAll, &memo);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"cały tekst\ndruga"_s);

    QGuiApplication::clipboard()->setText(u"wklejone"_s);
    select(u"ab"_s, 1, 1);
    dm->ADVMEMOEdit(TZR_F_DataM::PasteClipboard, &memo);
    EXPECT_EQ(memo.toPlainText(), u"awklejoneb"_s);
}

TEST_F(ResourceFormTest, PrintCommandPrintsTheMemoThroughTheSharedPrintDialog)
{
    TempFolder folder;
    const QString pdf = folder.filePath(u"notatka.pdf"_s);
    memo.setPlainText(u"Przegląd maszyny M1\nwymiana paska"_s);
    bool accept = false;
    QStringList shown;
    // The lambda captures `accept` by reference, so changing it later turns the same runner from
    // cancelling to accepting. A cancelled dialog is still listed in `shown`, hence two entries
    // for one printed file.
    fw::ScopedModalRunner runner(printingTo(pdf, &shown, [&] { return accept; }));
    dm->ADVMEMOEdit(TZR_F_DataM::Print, &memo);
    EXPECT_FALSE(QFileInfo::exists(pdf)) << "printed although the dialog was cancelled";
    accept = true;
    dm->ADVMEMOEdit(TZR_F_DataM::Print, &memo);
    EXPECT_EQ(shown, (QStringList{u"fw::PrintDialog"_s, u"fw::PrintDialog"_s}));
    const QString text = outsidereader::pdfText(pdf);
    EXPECT_TRUE(text.contains(u"Przegląd maszyny M1"_s) && text.contains(u"wymiana paska"_s)) << text.toStdString();
}

TEST_F(ResourceFormTest, PopupMenuItemsRunTheirCommandOnTheMemoTheyOpenedOn)
{
    QMenu *menu = dm->AdvPopupMenu_For_Memo;
    QStringList captions;
    QList<int> tags;
    // Separators are recorded too, so an index in `tags` is also an index in menu->actions(). The
    // lookup of command 8 further down relies on this.
    for (QAction *a : menu->actions()) {
        captions.append(a->isSeparator() ? u"-"_s : a->text());
        tags.append(a->data().toInt());
    }
    EXPECT_EQ(captions.count(u"-"_s), 2);
    EXPECT_TRUE(captions.contains(u"oznacz zaznaczony tekst znacznikami \" \""_s));
    EXPECT_TRUE(captions.contains(u"wstaw // na początku linii"_s));
    EXPECT_TRUE(captions.contains(u"Zapisz całość do schowka"_s));
    for (int tag : {1, 2, 3, 4, 8, 9, 10, 11, 12, 13, 14})
        EXPECT_TRUE(tags.contains(tag)) << tag;

    dm->AdvMemoSet(&memo, true);
    select(u"abc"_s, 0, 3);
    // The menu is never popped up in this test, so the property naming the memo it belongs to is
    // set by hand before the action is triggered.
    menu->setProperty("popupComponent", QVariant::fromValue<QObject *>(&memo));
    QAction *caret = menu->actions().at(tags.indexOf(8));
    caret->trigger();
    EXPECT_EQ(memo.toPlainText(), u"^abc^"_s);
}

TEST_F(ResourceFormTest, MemoSetUpWithAndWithoutTheMenu)
{
    // Turned on first so that the later check shows the set-up really hides the gutter.
    memo.setGutterVisible(true);
    TZR_VCL::ADVMemoSet(&memo);
    EXPECT_EQ(memo.popupMenu(), dm->AdvPopupMenu_For_Memo);
    EXPECT_TRUE(memo.hasSyntaxStyles());
    EXPECT_TRUE(memo.urlsClickable());
    EXPECT_FALSE(memo.gutterVisible());

    // Runs on a memo that already has the menu, so it must take the menu away while keeping the
    // styles and clickable addresses.
    TZR_VCL::ADVMemoSetOnlyStyle(&memo);
    EXPECT_EQ(memo.popupMenu(), nullptr);
    EXPECT_TRUE(memo.hasSyntaxStyles());
    EXPECT_TRUE(memo.urlsClickable());

    // Without the resource form the set-up does nothing.
    AdvMemo other;
    dm.reset();
    TZR_VCL::ADVMemoSet(&other);
    EXPECT_FALSE(other.hasSyntaxStyles());
    EXPECT_EQ(other.popupMenu(), nullptr);
}

TEST_F(ResourceFormTest, AlertWindowKeepsMessagesAndShowsAtTheBottomRight)
{
    AdvAlertWindow *w = dm->AdvAlertWindow2;
    TZR_Tools tools;
    // With false as the last argument the message is stored but the window stays hidden. The next
    // call adds a second message, shows the window and makes the newest one current, hence " 2 of
    // 2".
    tools.AlertWindow(u"<b>Pierwszy</b>"_s, 0, false);
    EXPECT_FALSE(w->isVisible());
    tools.AlertWindow(u"Drugi"_s, 2, true);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->hideTimerActive());
    EXPECT_EQ(w->autoHideDelay(), 3000);
    EXPECT_EQ(w->positionText(), u" 2 of 2"_s);
    EXPECT_EQ(w->findChild<fw::HtmlLabel *>(u"HTMLabel1"_s)->HTMLText(), u"Drugi"_s);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The whole frame, not just the contents, must meet the corner of the screen area left free by
    // panels and taskbars.
    EXPECT_EQ(w->frameGeometry().bottomRight(), area.bottomRight());
    EXPECT_EQ(w->findChild<QToolButton *>(u"btnNext"_s)->toolTip(), u"Następny"_s);
    EXPECT_EQ(w->findChild<QToolButton *>(u"btnDelete"_s)->toolTip(), u"usuń"_s);

    w->previous();
    EXPECT_EQ(w->positionText(), u" 1 of 2"_s);
    w->findChild<QToolButton *>(u"btnClose"_s)->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->messages().size(), 2) << "messages stay after display";

    tools.AlertWindowShow();
    EXPECT_TRUE(w->isVisible());
    // Delete removes the current message. Stepping back earlier made that the first one, and
    // closing and reopening kept the position, so only "Drugi" remains.
    w->findChild<QToolButton *>(u"btnDelete"_s)->click();
    ASSERT_EQ(w->messages().size(), 1);
    EXPECT_EQ(w->messages().at(0).html, u"Drugi"_s);
    EXPECT_EQ(w->positionText(), u" 1 of 1"_s);

    // The tools fall silent once the form is gone.
    dm.reset();
    // The window pointer `w` is not used from here on. The last call has no expectation of its
    // own; it passes by returning without the form.
    EXPECT_EQ(TZR_Tools::alertWindow(), nullptr);
    tools.AlertWindow(u"po"_s, 0, true);
}

TEST(MemoStyler, CommentsBoldBlueNumbersBold)
{
    AdvMemo memo;
    const MemoStyler style;
    memo.setSyntaxStyles(&style);
    // The brace opened on the second line closes on the third, so the comment state must carry
    // over the line break: "5 }" is comment, while the 6 after it is a number again. Likewise 34
    // belongs to the comment and is not marked as a number.
    memo.setPlainText(u"x := 12; // 34\n{ blok\n5 } 6"_s);

    struct Span
    {
        int block, from, length;
        bool comment;
    };
    auto formatsOf = [&](int block) { return memo.document()->findBlockByNumber(block).layout()->formats(); };
    // A range must match start and length exactly, so a span split in two or merged with its
    // neighbour fails. Both kinds are bold; only comments may be blue.
    auto has = [&](const Span &s) {
        for (const QTextLayout::FormatRange &r : formatsOf(s.block)) {
            if (r.start == s.from && r.length == s.length) {
                const bool blue = r.format.foreground().color() == QColor(Qt::blue);
                return r.format.fontWeight() == QFont::Bold && blue == s.comment;
            }
        }
        return false;
    };
    EXPECT_TRUE(has({0, 5, 2, false})) << "12";
    EXPECT_TRUE(has({0, 9, 5, true})) << "// 34";
    EXPECT_TRUE(has({1, 0, 6, true})) << "{ blok";
    EXPECT_TRUE(has({2, 0, 3, true})) << "5 }";
    EXPECT_TRUE(has({2, 4, 1, false})) << "6";

    // `style` is declared after `memo` and so is destroyed first; it is detached while both still
    // exist.
    memo.setSyntaxStyles(nullptr);
    EXPECT_FALSE(memo.hasSyntaxStyles());
}

TEST(AdvMemo, WebAddressUnderAColumn)
{
    const QString line = u"patrz www.tarvo.pl, oraz https://a.b/c?d=1."_s;
    struct Case
    {
        int column;
        QString url;
    };
    // The first address covers columns 6 to 17, so both ends are tried and the comma at 18 must
    // give nothing. The second covers 25 to 41, query part included, and the full stop at 42, the
    // last column, is not part of it. The cast is needed because a narrowing conversion inside
    // braces does not compile.
    const Case cases[] = {{0, QString()},
                          {6, u"www.tarvo.pl"_s},
                          {17, u"www.tarvo.pl"_s},
                          {18, QString()},
                          {30, u"https://a.b/c?d=1"_s},
                          {int(line.size()) - 1, QString()}};
    for (const Case &c : cases)
        EXPECT_EQ(AdvMemo::urlAt(line, c.column), c.url) << c.column;
}

} // namespace
