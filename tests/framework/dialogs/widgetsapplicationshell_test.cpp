/*
 * Runs WidgetsApplicationShell against the live QApplication and checks what it changes there:
 * display name, tooltip palette, window states, and the resource and debug windows. Those two
 * windows exist as long as the shell does, so several tests put the shell in an inner block and
 * look at the global pointers after it ends. The display name and the tooltip palette are
 * process-wide, so the tests that change them save the old value first and put it back at the end.
 */
#include "framework/core/tzr_tools.h"
#include "framework/core/txzrdebug.h"
#include "framework/core/tzrconfig.h"
#include "tests/support/scripteddialog.h"
#include "framework/dialogs/advmemo.h"
#include "framework/widgets/modalrunner.h"
#include "framework/dialogs/tzr_f_datam.h"
#include "framework/dialogs/widgetsapplicationshell.h"
#include "framework/dialogs/tzr_zdebug_form.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(WidgetsApplicationShell, TitleIsTheApplicationsDisplayName)
{
    const QString before = QGuiApplication::applicationDisplayName();
    WidgetsApplicationShell shell;
    shell.setTitle(u"Tarvo Rira VE"_s);
    // The prefix is put before the title read back from the shell, so the title must be readable
    // as soon as it is set.
    shell.setTitle(u"[CM!]"_s + shell.title());
    EXPECT_EQ(shell.title(), u"[CM!]Tarvo Rira VE"_s);
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), u"[CM!]Tarvo Rira VE"_s);
    QGuiApplication::setApplicationDisplayName(before);
}

TEST(WidgetsApplicationShell, HintColourIsTheTooltipBackground)
{
    const QPalette before = QToolTip::palette();
    WidgetsApplicationShell shell;
    shell.setHintColor(0x00FF00);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0, 0xFF, 0));
    // The lowest byte is red: B7 is blue and both FF bytes are green and red, which gives
    // QColor(FF, FF, B7). The green used before reads the same in either byte order, so this value
    // is the one that settles it.
    shell.setHintColor(0xB7FFFF);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0xFF, 0xFF, 0xB7)) << "00BBGGRR";
    QToolTip::setPalette(before);
}

TEST(WidgetsApplicationShell, RestoreUnminimisesAndShows)
{
    QWidget main;
    QWidget other;
    main.setWindowState(Qt::WindowMinimized);
    other.setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    // This window is not handed to the shell, yet it is restored too. Only the minimised flag is
    // removed, so the maximised one beneath it remains.
    other.show();
    WidgetsApplicationShell shell(&main);
    shell.restoreApplication();
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(main.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(other.windowState(), Qt::WindowMaximized) << "a minimised window goes back to its own state";
}

TEST(WidgetsApplicationShell, ResourceFormExistsWithTheShell)
{
    {
        WidgetsApplicationShell shell;
        shell.createResourceForm(u"zasoby"_s);
        ASSERT_NE(shell.resourceForm(), nullptr);
        EXPECT_EQ(TZR_F_DataM::instance(), shell.resourceForm());
        EXPECT_EQ(shell.resourceForm()->windowTitle(), u"zasoby"_s);
        EXPECT_FALSE(shell.resourceForm()->isVisible());
        EXPECT_NE(TZR_Tools::alertWindow(), nullptr);
    }
    // The resource form and the alert window went with the shell, and the global pointers are null
    // again, not left pointing at deleted objects.
    EXPECT_EQ(TZR_F_DataM::instance(), nullptr);
    EXPECT_EQ(TZR_Tools::alertWindow(), nullptr);
}

TEST(WidgetsApplicationShell, DebugWindowShowsTheStartReport)
{
    WidgetsApplicationShell shell;
    shell.createResourceForm(QString());
    shell.showDebugWindow(u"Tarvo"_s, {u"appname: Tarvo"_s, u"temp: /tmp/"_s});
    QWidget *w = shell.debugWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->findChild<QLabel *>(u"Panel1"_s)->text(), u"Tarvo"_s);
    EXPECT_EQ(w->findChild<QPlainTextEdit *>(u"Memo1"_s)->toPlainText(), u"appname: Tarvo\ntemp: /tmp/"_s);
    EXPECT_TRUE(w->findChild<AdvMemo *>(u"AdvMemo1"_s)->hasSyntaxStyles());
}

TEST(WidgetsApplicationShell, DebugHelperWritesIntoTheWindowItMadeAndListsTopLevelWindows)
{
    TZRConfig cfg;
    cfg.A.Use_Debug = true;
    ScriptedDialog dialog;
    // Declared outside the block so that it outlives the shell and its window.
    TXZRDebug helper(cfg, [&]() -> TZR_Dialog & { return dialog; });
    {
        WidgetsApplicationShell shell;
        shell.setDebugHelper(&helper);
        // A message sent before there is a window is dropped; it does not appear in the memo
        // afterwards.
        helper.SMessage(u"before the window"_s, false);
        EXPECT_EQ(helper.window(), nullptr);

        shell.showDebugWindow(u"Tarvo"_s, {});
        ASSERT_EQ(helper.window(), static_cast<TZR_DebugWindow *>(shell.debugWindow()));
        helper.SMessage(u"po starcie"_s, false);
        EXPECT_EQ(shell.debugWindow()->findChild<AdvMemo *>(u"AdvMemo1"_s)->toPlainText(), u"po starcie\n"_s);

        QWidget mainWindow;
        mainWindow.setObjectName(u"ZR_F_Glowne"_s);
        helper.WindowList();
        const QStringList listed = dialog.lastCall().texts;
        // Checked with contains because the list covers the application's top-level windows, and
        // others may be open besides these two.
        EXPECT_TRUE(listed.contains(u"ZR_F_Glowne  class:QWidget"_s)) << listed.join(u'|').toStdString();
        EXPECT_TRUE(listed.contains(u"ZR_F_Debug  class:TZR_ZDEBUG_FORM"_s)) << listed.join(u'|').toStdString();
    }
    EXPECT_EQ(helper.window(), nullptr) << "the window went with the shell";
    // With the window pointer cleared, this call has nowhere to write and simply returns.
    helper.SMessage(u"after"_s, false);
}

TEST(WidgetsApplicationShell, StopMessageGoesToTheHandlerOrAMessageBox)
{
    WidgetsApplicationShell shell;
    QString shown;
    {
        // Stands in for the modal loop: it receives the dialog, inspects it and returns the button
        // code, so the test does not wait for a click.
        fw::ScopedModalRunner runner([&](QDialog &d) {
            // Casting to a reference throws if the dialog is not a message box, so a different
            // kind of dialog cannot pass unnoticed.
            auto &box = dynamic_cast<QMessageBox &>(d);
            shown = box.text();
            EXPECT_EQ(box.icon(), QMessageBox::Critical);
            return int(QMessageBox::Ok);
        });
        shell.showStopMessage(u"Brak katalogu DB: <br>/dane/bazy/"_s);
    }
    EXPECT_TRUE(shown.contains(u"/dane/bazy/"_s));
    EXPECT_FALSE(shown.contains(u"&lt;br&gt;"_s)) << "the message is markup, not text";

    QString handled;
    // Once a handler is set, it gets the message instead of a box.
    shell.setStopMessageHandler([&](const QString &html) { handled = html; });
    shell.showStopMessage(u"Stop"_s);
    EXPECT_EQ(handled, u"Stop"_s);
}

} // namespace
