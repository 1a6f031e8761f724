// The dialog facade end to end: each operation opens the forms library's real dialog (or the
// program's local form), the test answers it like a user and checks what the facade returns.
#include "framework/core/tzrconfig.h"
#include "framework/core/formslibrarybinding.h"
#include "framework/dialogs/formslibrarydialog.h"
#include "framework/dialogs/formslibrarylogwindows.h"
#include "framework/dialogs/htmlchecklist.h"
#include "framework/helpers/tinifile.h"
#include "framework/widgets/htmllabel.h"
#include "framework/dialogs/tzr_d_touchdialogform.h"
#include "framework/widgets/tdtselector.h"
#include "framework/widgets/tmultiedit.h"
#include "framework/widgets/txibutton.h"
#include "tests/support/scopedenv.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Answers the windows a facade call opens, in order: it waits for the next modal window or popup
// menu, records "objectName|title", and runs the next step on it. A window with no step left is
// recorded and cancelled, so a test never hangs on an unexpected dialog.
class DialogAnswerer
{
public:
    using Step = std::function<void(QWidget &)>;

    // The timer starts here, so an answerer must exist before the facade call it serves: that call
    // blocks in its own event loop, and only the timer gets code to run inside it. The
    // connection's context is the timer itself, a member, so polling ends with the answerer.
    explicit DialogAnswerer(QList<Step> steps = {}) : m_steps(std::move(steps))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { poll(); });
        m_timer.start();
    }

    // Holds one entry per window in the order they opened, including those that were cancelled for
    // want of a step. Comparing the whole list therefore also proves that no extra window
    // appeared.
    const QStringList &seen() const { return m_seen; }
    bool allStepsTaken() const { return m_steps.isEmpty(); }

private:
    // Handles at most one window per tick. The window is remembered and recorded before anything
    // is done to it, because a step usually closes it and it may not be usable afterwards.
    void poll()
    {
        // A popup menu can be open on top of a modal dialog, so the popup is asked for first and
        // the modal window only when there is none.
        QWidget *w = QApplication::activePopupWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        // Waits for a later tick while nothing is open, while the window already handled is still
        // up, or while a new one is not yet visible. Without the second test one dialog would use
        // up the steps meant for the next ones.
        if (!w || w == m_current || !w->isVisible())
            return;
        // A QPointer turns null when its window is destroyed, so a later window that happens to
        // get the same address is still seen as new.
        m_current = w;
        m_seen << w->objectName() + u'|' + w->windowTitle();
        if (m_steps.isEmpty()) {
            // A dialog is rejected so that its caller gets the cancelled result. A menu is no
            // QDialog and can only be closed.
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
            else
                w->close();
            return;
        }
        // The step is taken off the list before it runs, so each step serves exactly one window.
        const Step step = m_steps.takeFirst();
        step(*w);
    }

    QList<Step> m_steps;
    QStringList m_seen;
    QPointer<QWidget> m_current;
    QTimer m_timer;
};

// Looks the widget up by object name and by type, at any depth. A widget of that name but another
// class gives null as well. The failed expectation names the form and lets the test go on, so a
// caller that may meet null has to check for it.
template <class W = QWidget>
W *child(QWidget &form, const char *name)
{
    W *w = form.findChild<W *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << "no " << name << " in " << form.objectName().toStdString();
    return w;
}

// Presses and releases at the widget's centre. When the name is unknown, child has already
// reported it and the click is skipped.
void click(QWidget &form, const char *name)
{
    if (QWidget *w = child(form, name))
        QTest::mouseClick(w, Qt::LeftButton);
}

// Types beyond ASCII too, key by key into the widget.
void typeText(QWidget *w, const QString &text)
{
    // Each character travels as the event's text with an unknown key code, so a letter such as ł
    // needs no key of its own.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Appends to what the edit holds: end(false) puts the cursor last and drops any selection, so
// typing does not replace the old text. With "Zielona" in the edit, typing " łąka" gives "Zielona
// łąka". Use typeOver to replace the value.
void typeInto(QWidget &form, const char *name, const QString &text)
{
    if (auto *edit = child<QLineEdit>(form, name)) {
        edit->setFocus();
        edit->end(false);
        typeText(edit, text);
    }
}

// These two do not fit the keypad calculators, where OK is XiButton20 and giving up is XiButton21.
const DialogAnswerer::Step clickOk = [](QWidget &w) { click(w, "XiButton1"); };
const DialogAnswerer::Step clickCancel = [](QWidget &w) { click(w, "XiButton2"); };

// The real facade whose message and information boxes are also recorded, so a test can read
// the texts the library's labels show.
class RecordingFacade : public FormsLibraryDialog
{
public:
    using FormsLibraryDialog::FormsLibraryDialog;

    // Records first, because the base call blocks until the box is closed. The real box still
    // opens, so a test that gets here needs an answerer.
    void OK_Stop(const QString &I) override
    {
        stops << I;
        FormsLibraryDialog::OK_Stop(I);
    }
    // The colour is written in lower-case hex without a prefix, so 0xB7FFFF is recorded as
    // "b7ffff".
    void InfoBox(const QString &aInfo, const QString &aCaption, qint32 aColor) override
    {
        infos << aInfo + u'|' + aCaption + u'|' + QString::number(aColor, 16);
        FormsLibraryDialog::InfoBox(aInfo, aCaption, aColor);
    }
    // When set, the calculator answers this instead of showing itself.
    std::optional<double> calculatorAnswer;
    // The test is whether an answer is present, not whether it differs from zero, so 0.0 can be
    // given as an answer too. Call reset() to get the real calculator back.
    double VidaCalc(const QString &wn, double aStartValue) override
    {
        return calculatorAnswer ? *calculatorAnswer : FormsLibraryDialog::VidaCalc(wn, aStartValue);
    }

    QStringList stops;
    QStringList infos;
};

class FacadeTest : public ::testing::Test
{
protected:
    // Has to stay above D: members are built in this order and D is constructed from config, and
    // in reverse order config outlives it.
    TZRConfig config;
    RecordingFacade D{config};
};

// ---- messages and questions ---------------------------------------------------------------

struct MessageCase
{
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores.
    const char *name;
    std::function<void(TZR_Dialog &)> call;
};

// GoogleTest finds this overload by the argument's type and prints the name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const MessageCase &c, std::ostream *os)
{
    *os << c.name;
}

class Messages : public FacadeTest, public ::testing::WithParamInterface<MessageCase>
{
};

// Visibility has to be read inside the step, while the box is open; after the call both buttons
// would count as hidden.
TEST_P(Messages, ShowTheLibrarysOkOnlyBox)
{
    bool noHidden = false;
    DialogAnswerer answerer({[&](QWidget &w) {
        noHidden = !child(w, "XiButton2")->isVisible();
        click(w, "XiButton1");
    }});
    GetParam().call(D);
    EXPECT_EQ(answerer.seen(), QStringList{u"ZR_DLL_D_D1|!"_s});
    EXPECT_TRUE(noHidden) << "a message has one button";
}

// The calls go through the TZR_Dialog base and dispatch virtually, so OK_Stop still passes through
// the recording override before the box opens.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Messages,
    ::testing::Values(MessageCase{"OK_Note", [](TZR_Dialog &d) { d.OK_Note(u"Zapisano <b>zmiany</b>"_s); }},
                      MessageCase{"OK_Info", [](TZR_Dialog &d) { d.OK_Info(u"Informacja"_s); }},
                      MessageCase{"OK_Stop", [](TZR_Dialog &d) { d.OK_Stop(u"Błąd zapisu"_s); }},
                      MessageCase{"BoolState_Note", [](TZR_Dialog &d) { d.BoolState_Note(true, u"nie"_s, u"tak"_s); }}),
    [](const auto &info) { return std::string(info.param.name); });

struct YesNoCase
{
    const char *name;
    // Passed on as the second argument of YesNo. Outside touch mode the window name and the
    // meaning of the answers are expected to be the same for both values.
    bool red;
    DialogAnswerer::Step answer;
    bool expected;
};

void PrintTo(const YesNoCase &c, std::ostream *os)
{
    *os << c.name;
}

class YesNo : public FacadeTest, public ::testing::WithParamInterface<YesNoCase>
{
};

// Only XiButton1 may give true. The cancel button, Escape and closing the window all count as no,
// so a question about deleting something cannot be confirmed by dismissing it.
TEST_P(YesNo, IsTrueOnlyForTak)
{
    bool twoButtons = false;
    DialogAnswerer answerer({[&](QWidget &w) {
        twoButtons = child(w, "XiButton1")->isVisible() && child(w, "XiButton2")->isVisible();
        GetParam().answer(w);
    }});
    EXPECT_EQ(D.YesNo(u"Usunąć zapis?"_s, GetParam().red), GetParam().expected);
    EXPECT_EQ(answerer.seen(), QStringList{u"ZR_DLL_D_D1|?"_s});
    EXPECT_TRUE(twoButtons);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, YesNo,
    ::testing::Values(YesNoCase{"Tak", false, clickOk, true}, YesNoCase{"Nie", false, clickCancel, false},
                      YesNoCase{"RedTak", true, clickOk, true},
                      YesNoCase{"Escape", false, [](QWidget &w) { QTest::keyClick(&w, Qt::Key_Escape); }, false},
                      YesNoCase{"ClosedByBorder", true, [](QWidget &w) { w.close(); }, false}),
    [](const auto &info) { return std::string(info.param.name); });

// The caption travels through to the window title, which is how the answerer's record can check
// it.
TEST_F(FacadeTest, InfoBoxShowsTheCaptionAndOnlyOk)
{
    bool cancelHidden = false;
    DialogAnswerer answerer({[&](QWidget &w) {
        cancelHidden = !child(w, "XiButton2")->isVisible();
        click(w, "XiButton1");
    }});
    D.InfoBox(u"Stan <b>maszyny</b>"_s, u"Informacja o zmianie"_s, 0xB7FFFF);
    EXPECT_EQ(answerer.seen(), QStringList{u"ZR_DLL_D_InfoBox|Informacja o zmianie"_s});
    EXPECT_TRUE(cancelHidden);
}

// The link step emits anchorClick itself and clicks no button, so the signal alone must end the
// dialog. The answer is the link's target in upper case: "dalej" comes back as "DALEJ", in the
// same form as the fixed answers OK and ANULUJ.
TEST_F(FacadeTest, InfoBoxAnchorAnswersOkAnulujOrTheLink)
{
    struct Case
    {
        const char *name;
        DialogAnswerer::Step step;
        QString expected;
    } cases[] = {
        {"ok", clickOk, u"OK"_s},
        {"anuluj", clickCancel, u"ANULUJ"_s},
        {"link", [](QWidget &w) { Q_EMIT child<fw::HtmlLabel>(w, "HTMLabel1")->anchorClick(u"dalej"_s); }, u"DALEJ"_s},
    };
    // Each turn builds its own answerer, so seen holds the window of this case alone.
    for (const Case &c : cases) {
        DialogAnswerer answerer({c.step});
        EXPECT_EQ(D.InfoBoxAnchor(u"<a href=\"dalej\">Dalej</a>"_s, u"Pytanie"_s, true), c.expected) << c.name;
        EXPECT_EQ(answerer.seen(), QStringList{u"ZR_D_AINFO|Pytanie"_s}) << c.name;
    }
}

TEST_F(FacadeTest, BalonWithoutATrayIconShowsNothing)
{
    DialogAnswerer answerer;
    D.Balon(u"Tarvo"_s, u"Koniec zmiany"_s, 3000);
    // The answerer polls every 5 ms, so 20 ms of event loop leaves time to notice a window that
    // should not be there.
    QTest::qWait(20);
    EXPECT_TRUE(answerer.seen().isEmpty());
}

// The tray as the facade reaches it, recording each balloon.
class RecordingTray final : public ApplicationTrayIcon
{
public:
    // Joins title, body and timeout into one entry, so a single list comparison checks all three
    // and the number of balloons.
    void showBalloon(const QString &title, const QString &body, int timeoutMs) override
    {
        balloons << title + u'|' + body + u'|' + QString::number(timeoutMs);
    }
    QStringList balloons;
};

// A shell whose desktop has the tray above (or none).
class TrayShell final : public ApplicationShell
{
public:
    // The icon stays with the test that made it; the shell only hands the pointer on. Null stands
    // for a desktop without a tray.
    explicit TrayShell(ApplicationTrayIcon *icon) : m_icon(icon) {}
    QString title() const override { return {}; }
    void setTitle(const QString &) override {}
    void createResourceForm(const QString &) override {}
    void startFormsLibrary() override {}
    void setHintColor(quint32) override {}
    void showDebugWindow(const QString &, const QStringList &) override {}
    void showStopMessage(const QString &) override {}
    void restoreApplication() override {}
    ApplicationTrayIcon *createTrayIcon() override { return m_icon; }

private:
    ApplicationTrayIcon *m_icon;
};

// A balloon reaches the tray only after SetSimplyTrayIcon has fetched the icon from the shell;
// setting the shell is not enough. That is why "przed" must be absent from the list while the
// later balloon is in it.
TEST_F(FacadeTest, BalonShowsOnTheTrayIconOfSetSimplyTrayIcon)
{
    // Declared before the shell, so the icon outlives the object that hands it out.
    RecordingTray tray;
    TrayShell shell(&tray);
    config.setShell(&shell);
    D.Balon(u"Tarvo"_s, u"przed"_s, 1000);
    config.SetSimplyTrayIcon();
    D.Balon(u"Tarvo"_s, u"Koniec zmiany"_s, 3000);
    EXPECT_EQ(tray.balloons, QStringList{u"Tarvo|Koniec zmiany|3000"_s});

    // A desktop without a tray: the icon is gone and balloons go nowhere.
    TrayShell noTray(nullptr);
    config.setShell(&noTray);
    // A second call replaces the icon fetched earlier, here with null. If the old one were kept,
    // the next balloon would bring the count to 2.
    config.SetSimplyTrayIcon();
    D.Balon(u"Tarvo"_s, u"po"_s, 1000);
    EXPECT_EQ(tray.balloons.size(), 1);
    // Both shells are locals of this test while config belongs to the fixture and lives longer, so
    // the pointer is taken back before they go.
    config.setShell(nullptr);
}

// ---- touch mode ---------------------------------------------------------------------------

TEST_F(FacadeTest, TouchModeAsksThroughTheTouchBox)
{
    // The flag makes the same facade calls open the touch form, and typ tells which kind of box
    // was asked for.
    D.dialog_touch = true;
    {
        // The braces end each answerer before the next one starts. An answerer that has run out of
        // steps keeps polling, and could reject the next window before the new one gets to answer
        // it.
        qint32 shownKind = -1;
        DialogAnswerer answerer({[&](QWidget &w) {
            shownKind = static_cast<TZR_D_TouchDialogForm &>(w).typ;
            click(w, "XiButton1");
        }});
        EXPECT_TRUE(D.YesNo(u"Wyzerować liczniki?"_s, true));
        EXPECT_EQ(shownKind, TZR_D_TouchDialogForm::QuestionRed);
    }
    {
        qint32 shownKind = -1;
        DialogAnswerer answerer({[&](QWidget &w) {
            shownKind = static_cast<TZR_D_TouchDialogForm &>(w).typ;
            click(w, "XiButton2");
        }});
        // Without the second argument the question is the plain kind, where the call above with
        // true gave QuestionRed.
        EXPECT_FALSE(D.YesNo(u"Wyzerować liczniki?"_s));
        EXPECT_EQ(shownKind, TZR_D_TouchDialogForm::Question);
    }
    {
        qint32 shownKind = -1;
        QString shown;
        DialogAnswerer answerer({[&](QWidget &w) {
            shownKind = static_cast<TZR_D_TouchDialogForm &>(w).typ;
            shown = child<fw::HtmlLabel>(w, "HTMLabel1")->plainText();
            // The touch box for an error is closed with XiButton2, while the ordinary message box
            // hides that button and closes with XiButton1.
            click(w, "XiButton2");
        }});
        D.OK_Stop(u"Brak połączenia"_s);
        EXPECT_EQ(shownKind, TZR_D_TouchDialogForm::Error);
        EXPECT_EQ(shown, u"Brak połączenia"_s);
    }
}

// In touch mode LCDKey opens ZR_D_TouchKey; without it the same call opens ZR_DLL_D_TOUCHAN, as
// the prompt table further down shows. Its second argument decides whether the typed characters
// are hidden.
TEST_F(FacadeTest, TouchModeKeyboardGivesTheTextOrNothingAfterCancel)
{
    D.dialog_touch = true;
    {
        bool hidden = false;
        DialogAnswerer answerer({[&](QWidget &w) {
            hidden = child<QLineEdit>(w, "Edit1")->echoMode() != QLineEdit::Normal;
            typeInto(w, "Edit1", u"ab12"_s);
            click(w, "XiButton1");
        }});
        EXPECT_EQ(D.LCDKey(u"Podaj Hasło"_s, true), u"ab12"_s);
        EXPECT_EQ(answerer.seen(), QStringList{u"ZR_D_TouchKey|Podaj Hasło"_s});
        EXPECT_TRUE(hidden);
    }
    DialogAnswerer answerer({[&](QWidget &w) {
        // Something is typed before cancelling, so the empty result proves that the entry was
        // dropped and not merely that nothing was entered.
        typeInto(w, "Edit1", u"ab"_s);
        click(w, "XiButton2");
    }});
    EXPECT_EQ(D.LCDKey(u"Podaj Hasło"_s, false), QString());
}

// ---- prompts ------------------------------------------------------------------------------

TEST_F(FacadeTest, GetTextStartsWithTheValueAndGivesTheEditedText)
{
    // The length limit and the starting text are copied before anything is typed, since typing
    // changes the text. Both are checked after the call.
    int maxLength = 0;
    QString start;
    DialogAnswerer answerer({[&](QWidget &w) {
        auto *edit = child<QLineEdit>(w, "Edit1");
        maxLength = edit->maxLength();
        start = edit->text();
        typeInto(w, "Edit1", u" łąka"_s);
        click(w, "XiButton1");
    }});
    EXPECT_EQ(D.GetText(u"Zielona"_s, u"Nazwa maszyny"_s, u"<b>Podaj nazwę</b>"_s, 40, 0, false),
              u"Zielona łąka"_s);
    EXPECT_EQ(answerer.seen(), QStringList{u"ZR_DLL_D_GT|Nazwa maszyny"_s});
    EXPECT_EQ(start, u"Zielona"_s);
    EXPECT_EQ(maxLength, 40);
}

struct PromptCase
{
    const char *name;
    // Every prompt is wrapped to take the facade and return a text, so one table can hold prompts
    // with different parameters.
    std::function<QString(TZR_Dialog &)> call;
    // Written as the answerer records it, the object name, a bar and the window title, so a row
    // fails when the right text came from the wrong form.
    QString form;
    DialogAnswerer::Step answer;
    // An empty QString stands for a cancelled prompt. QString compares null and empty as equal, so
    // these rows do not tell the two apart.
    QString expected;
};

void PrintTo(const PromptCase &c, std::ostream *os)
{
    *os << c.name;
}

class Prompts : public FacadeTest, public ::testing::WithParamInterface<PromptCase>
{
};

// One answerer step is enough for each row: a second window would be cancelled, but it would still
// show up in seen and fail the last check.
TEST_P(Prompts, GiveWhatTheUserEntered)
{
    DialogAnswerer answerer({GetParam().answer});
    EXPECT_EQ(GetParam().call(D), GetParam().expected);
    EXPECT_EQ(answerer.seen(), QStringList{GetParam().form});
}

// These calls are shared by the confirmed and the cancelled rows, so the two rows of a prompt
// differ only in what the user does.
const auto getText = [](TZR_Dialog &d) { return d.GetText(u"x"_s, u"Tekst"_s, QString(), 0, 1, true); };
const auto getPassword = [](TZR_Dialog &d) { return d.GetPassword(QString(), u"Hasło <b>kierownika</b>"_s); };
const auto getBarCode = [](TZR_Dialog &d) { return d.GetBarCode(u"Skanuj kod"_s); };
const auto lcdKey = [](TZR_Dialog &d) { return d.LCDKey(u"Klawiatura"_s, false); };
const auto getNewPass = [](TZR_Dialog &d) { return d.GetNewPass(); };

INSTANTIATE_TEST_SUITE_P(
    Answers, Prompts,
    ::testing::Values(
        PromptCase{"GetTextCancelled", getText, u"ZR_DLL_D_GT|Tekst"_s, clickCancel, QString()},
        PromptCase{"GetPassword", getPassword, u"ZR_DLL_D_GPASS|Hasło"_s,
                   [](QWidget &w) {
                       // Passwords come back in upper case: "tajne" is typed and "TAJNE" is
                       // expected. Code that compares the result must reckon with that.
                       typeInto(w, "Edit1", u"tajne"_s);
                       click(w, "XiButton1");
                   },
                   u"TAJNE"_s},
        PromptCase{"GetPasswordCancelled", getPassword, u"ZR_DLL_D_GPASS|Hasło"_s,
                   [](QWidget &w) {
                       typeInto(w, "Edit1", u"tajne"_s);
                       click(w, "XiButton2");
                   },
                   QString()},
        PromptCase{"GetBarCodeEndsWithEnter", getBarCode, u"ZR_DLL_D_BAR|Skanuj kod"_s,
                   [](QWidget &w) {
                       typeInto(w, "Edit1", u"5901234123457"_s);
                       // No button is clicked here: Enter in the edit must end the prompt by
                       // itself and deliver the code.
                       QTest::keyClick(child(w, "Edit1"), Qt::Key_Return);
                   },
                   u"5901234123457"_s},
        PromptCase{"GetBarCodeCancelled", getBarCode, u"ZR_DLL_D_BAR|Skanuj kod"_s, clickCancel, QString()},
        PromptCase{"LCDKey", lcdKey, u"ZR_DLL_D_TOUCHAN|Klawiatura"_s,
                   [](QWidget &w) {
                       typeInto(w, "Edit1", u"Zmiana 2"_s);
                       click(w, "XiButton1");
                   },
                   u"Zmiana 2"_s},
        PromptCase{"LCDKeyCancelled", lcdKey, u"ZR_DLL_D_TOUCHAN|Klawiatura"_s,
                   [](QWidget &w) {
                       typeInto(w, "Edit1", u"Zmiana 2"_s);
                       click(w, "XiButton2");
                   },
                   QString()},
        PromptCase{"GetNewPass", getNewPass, u"ZR_DLL_D_PASS_SET|Nowe Hasło"_s,
                   [](QWidget &w) {
                       // The two entries differ only in case, and the prompt must accept them as
                       // equal. What it returns is the upper-case form, "NOWE1".
                       typeInto(w, "xiEdit1", u"nowe1"_s);
                       typeInto(w, "xiEdit2", u"NOWE1"_s);
                       click(w, "XiButton1");
                   },
                   u"NOWE1"_s},
        PromptCase{"GetNewPassGivenUp", getNewPass, u"ZR_DLL_D_PASS_SET|Nowe Hasło"_s,
                   [](QWidget &w) {
                       // Only the first field is filled before giving up, so the form has to let
                       // the user out even though the two entries do not match.
                       typeInto(w, "xiEdit1", u"nowe1"_s);
                       click(w, "XiButton2");
                   },
                   QString()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FacadeTest, GetFolderGivesTheChosenFolderOrNothing)
{
    TempFolder folder;
    // The result is compared as text, so the expected path is first brought to the absolute form
    // that QDir writes.
    const QString path = QDir(folder.path()).absolutePath();
    {
        DialogAnswerer answerer({[&](QWidget &w) {
            // A cast to a reference throws if the window is of another class, so this step works
            // only with Qt's own file dialog.
            auto &dialog = dynamic_cast<QFileDialog &>(w);
            dialog.setDirectory(path);
            dialog.selectFile(path);
            // QFileDialog declares accept as protected, while in QDialog it is public. Calling
            // through the base compiles, and as the method is virtual the file dialog's own
            // version still runs.
            static_cast<QDialog &>(dialog).accept();
        }});
        EXPECT_EQ(D.GetFolder(path, u"Folder kopii"_s, u"Wybierz folder"_s), path);
        EXPECT_EQ(answerer.seen(), QStringList{u"FolderDialog|Folder kopii"_s});
    }
    DialogAnswerer answerer({[](QWidget &w) { dynamic_cast<QDialog &>(w).reject(); }});
    EXPECT_EQ(D.GetFolder(path, u"Folder kopii"_s, QString()), QString());
}

// ---- settings files --------------------------------------------------------------------------

TEST_F(FacadeTest, IniEditorShowsTheFileAndIsTrueAfterOkOnly)
{
    // The file on disk is compared again at the end: neither OK without an edit nor Anuluj in the
    // editable case may change it.
    TempFolder folder;
    folder.write(u"set.ini"_s, "[a]\nx=1\n");
    const QString file = folder.filePath(u"set.ini"_s);
    struct Case
    {
        const char *name;
        QString path;
        bool readOnly;
        const char *button;
        bool result;
    };
    // The rows vary the read-only wish, the button and whether the file exists. A missing file
    // does not make the call fail: the result depends on the button alone, so OK gives true there
    // as well.
    const Case cases[] = {
        {"read-only wish, OK", file, true, "XiButton1", true},
        {"editable, Anuluj", file, false, "XiButton2", false},
        {"missing file, OK", folder.filePath(u"brak.ini"_s), false, "XiButton1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool memoReadOnly = false;
        QString memoText, shownPath;
        DialogAnswerer answerer({[&](QWidget &w) {
            auto *memo = child<QPlainTextEdit>(w, "AdvMemo1");
            memoReadOnly = memo->isReadOnly();
            memoText = memo->toPlainText();
            shownPath = child<QLineEdit>(w, "Edit1")->text();
            click(w, c.button);
        }});
        EXPECT_EQ(D.IniEdytor(u"<b>Ustawienia</b>"_s, u"Ini"_s, c.path, c.readOnly), c.result);
        EXPECT_EQ(answerer.seen(), QStringList{u"ZR_DLL_D_IniEdit|Ini"_s});
        const bool exists = c.path == file;
        // The memo is locked on request, and also when there is no file to edit. The third row
        // asks for an editable memo and, for want of a file, still gets a read-only one.
        EXPECT_EQ(memoReadOnly, c.readOnly || !exists);
        EXPECT_EQ(memoText, exists ? u"[a]\nx=1\n"_s : QString());
        // For a missing file the path field carries the message instead of the path, and the memo
        // stays empty.
        EXPECT_EQ(shownPath, exists ? file : u"Nie znaleziono pliku [ "_s + c.path + u" ]"_s);
    }
    EXPECT_EQ(folder.read(u"set.ini"_s), QByteArray("[a]\nx=1\n"));
}

TEST_F(FacadeTest, ConnectionErrorShowsWhatFailed)
{
    QString database, iniLine;
    DialogAnswerer answerer({[&](QWidget &w) {
        database = child<QLineEdit>(w, "Edit1")->text();
        iniLine = child<QLineEdit>(w, "Edit2")->text();
        // This form is closed with XiButton3, so neither of the shared click steps would do.
        click(w, "XiButton3");
    }});
    // Nothing exists under this path, so the form's second line has to report the missing INI
    // file, while the database line shows the name passed in.
    D.DBError(u"Błąd"_s, u"localhost:stacja"_s, u"connection lost"_s, u"/nonexistent/set.ini"_s);
    EXPECT_EQ(answerer.seen(), QStringList{u"ZR_DLL_D_DBERROR1|Błąd"_s});
    EXPECT_EQ(database, u"localhost:stacja"_s);
    EXPECT_EQ(iniLine, u"Nie znaleziono pliku INI [ /nonexistent/set.ini ]"_s);
}

TEST(FormsLibraryLogWindows, CrashReportSettingsBoxIsTrueOnceSaved)
{
    TempFolder folder, config;
    // Points the user's configuration folder at an empty temporary one for the length of the test,
    // so settings of the account that runs it play no part.
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path());
    const QString ini = folder.filePath(u"TarvoVidaSVSets.ini"_s);
    FormsLibraryLogWindows windows;
    {
        // The question opens inside the click, so the click runs after the answerer's own poll.
        DialogAnswerer answerer({[](QWidget &w) {
                                     // The form could be gone by the time the delayed click runs.
                                     // The QPointer is null then, and the click is skipped.
                                     QPointer<QWidget> form = &w;
                                     // A zero delay lets poll return first. While its slot is
                                     // still running the timer does not fire again, so a question
                                     // opened directly from the step would wait for an answer that
                                     // never comes.
                                     QTimer::singleShot(0, [form] {
                                         if (form)
                                             click(*form, "XiButton1");
                                     });
                                 },
                                 clickOk});
        EXPECT_TRUE(windows.EurekaSetBox(ini));
        EXPECT_EQ(answerer.seen(), (QStringList{u"ZR_DLL_LOG_EurekaSet|EurekaLog dla oprogramowania Velmar"_s,
                                                u"ZR_DLL_D_D1|?"_s}));
    }
    // The file did not exist before, so the nine keys prove that the confirmed box wrote its whole
    // section.
    EXPECT_EQ(TIniFile(ini).ReadSection(u"EurekaSets"_s).size(), 9);

    // A single step is enough, because cancelling the form leads to no second question.
    DialogAnswerer cancel({clickCancel});
    EXPECT_FALSE(windows.EurekaSetBox(ini));
}

// ---- number, duration, month, year, date and address prompts --------------------------------

// Clears the edit and types text, as a user who deleted the old value first.
void typeOver(QWidget &form, const char *name, const QString &text)
{
    // Selecting everything and pressing Backspace empties the edit, so the new text does not
    // depend on where the cursor was or on what was selected.
    if (auto *edit = child<QLineEdit>(form, name)) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeText(edit, text);
    }
}

// Sets the value directly instead of typing it. QSpinBox limits it to its range, so a number
// outside the range would silently become the nearest bound.
void setSpin(QWidget &form, const char *name, int value)
{
    if (auto *spin = child<QSpinBox>(form, name))
        spin->setValue(value);
}

// Selects the day without clicking a cell, so the month on display does not matter.
void setCalendar(QWidget &form, const char *name, QDate date)
{
    if (auto *calendar = child<QCalendarWidget>(form, name))
        calendar->setSelectedDate(date);
}

TEST_F(FacadeTest, NumberPromptsGiveTheEnteredValueOrTheStartAfterCancel)
{
    {
        DialogAnswerer answerer({[](QWidget &w) {
                                     typeOver(w, "Fedit", u"7"_s);
                                     click(w, "XiButton1");
                                 },
                                 clickOk});
        // The first call takes the typed 7. The second is confirmed untouched and must give back
        // -5, which also shows that a negative start value survives the form.
        EXPECT_EQ(D.GetInteger(u"Ilość"_s, u"sztuk"_s, -5, -10, 10), 7);
        EXPECT_EQ(D.GetInteger(u"Ilość"_s, u"sztuk"_s, -5, -10, 10), -5);
        EXPECT_EQ(answerer.seen(), (QStringList{u"ZR_DLL_D_GetNum|Ilość"_s, u"ZR_DLL_D_GetNum|Ilość"_s}));
    }
    {
        DialogAnswerer answerer({[](QWidget &w) {
            typeOver(w, "Fedit", u"3"_s);
            click(w, "XiButton2");
        }});
        // The 3 typed before cancelling is dropped, and the start value comes back.
        EXPECT_EQ(D.GetInteger(u"Ilość"_s, u"sztuk"_s, -5, -10, 10), -5);
    }
    {
        DialogAnswerer answerer({clickOk});
        // The start value is a float. Widened to double, 0.1f is about 0.1000000015, so a
        // comparison with plain 0.1 would fail.
        EXPECT_EQ(D.GetFloat(u"Waga"_s, u"kg"_s, 0.1f, 0, 10), double(0.1f));
    }
    DialogAnswerer answerer({[](QWidget &w) { w.close(); }});
    // Closing the window counts as cancelling. 2.5 is exact in both float and double, so no cast
    // is needed here.
    EXPECT_EQ(D.GetFloat(u"Waga"_s, u"kg"_s, 2.5f, 0, 10), 2.5);
}

TEST_F(FacadeTest, DurationAndMonthGiveWhatTheFieldsAndTheListShow)
{
    {
        DialogAnswerer answerer({[](QWidget &w) {
            // SpinEdit1 holds the days. The result is 2 * 86400 + 3600 + 120 = 176520 seconds; the
            // 5 odd seconds of the start value have no field and are lost.
            setSpin(w, "SpinEdit1", 2);
            click(w, "XiButton1");
        }});
        // 3725 s shows 1 h 2 min; two days are added.
        EXPECT_EQ(D.DGMToSec(u"Czas"_s, u"postoju"_s, 3725), 2 * 86400 + 3720);
        EXPECT_EQ(answerer.seen(), QStringList{u"ZR_DLL_D_TIMEC1|Czas"_s});
    }
    {
        DialogAnswerer answerer({[](QWidget &w) { w.close(); }});
        // Closing does not give the start value back. The fields are still read, so 3725 becomes
        // 3720 even though the user changed nothing.
        EXPECT_EQ(D.DGMToSec(u"Czas"_s, u"postoju"_s, 3725), 3720);
    }
    {
        DialogAnswerer answerer({[](QWidget &w) {
            auto *list = child<QListWidget>(w, "HTMListBox1");
            // An item view receives the mouse on its viewport, so the click goes there, at the
            // centre of the row. That one click both chooses the month and closes the form. Row 4
            // counts from zero and is month 5.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(4)).center());
        }});
        EXPECT_EQ(D.GetMc(11), 5);
        EXPECT_EQ(answerer.seen(), QStringList{u"ZR_DLL_D_MC|Mc"_s});
    }
    DialogAnswerer answerer({[](QWidget &w) { w.close(); }});
    // The argument counts months from 0 and the result from 1, so leaving the list untouched turns
    // 11 into 12.
    EXPECT_EQ(D.GetMc(11), 12);
}

TEST_F(FacadeTest, DatePromptsGiveTheChosenDayAndKeepItInDtReturn)
{
    // The 06:00 matters: it shows which prompts drop the time, which replace it and which give it
    // back.
    const TDateTime start = TDateTime::encode(2024, 3, 5, 6, 0);
    {
        DialogAnswerer answerer({[](QWidget &w) {
            setCalendar(w, "Calendar1", QDate(2024, 3, 20));
            click(w, "XiButton1");
        }});
        // A confirmed GetDate gives the bare day; the 06:00 of the start value is gone.
        EXPECT_EQ(D.GetDate(u"Data"_s, start), TDateTime::encodeDate(2024, 3, 20));
        EXPECT_FALSE(D.DT_Return.abort);
        EXPECT_EQ(answerer.seen(), QStringList{u"ZR_DLL_D_DTF1|"_s});
    }
    {
        DialogAnswerer answerer({[](QWidget &w) {
            setSpin(w, "SpinEdit1", 14);
            setSpin(w, "SpinEdit2", 30);
            click(w, "XiButton1");
        }});
        // The calendar was left alone, so the day stays 5 March and only the time changes, from
        // 06:00 to 14:30.
        EXPECT_EQ(D.GetDateTime(u"Data i czas"_s, start), TDateTime::encode(2024, 3, 5, 14, 30));
        EXPECT_EQ(D.DT_Return.startdt, TDateTime::encode(2024, 3, 5, 14, 30));
    }
    DialogAnswerer answerer({clickCancel});
    // After cancelling, the start value returns with its 06:00. It looks like any other answer, so
    // DT_Return.abort is what tells a caller that the user gave up.
    EXPECT_EQ(D.GetDate(u"Data"_s, start), start);
    EXPECT_TRUE(D.DT_Return.abort);
    EXPECT_EQ(D.DT_Return.startdt, start);
}

TEST_F(FacadeTest, RangePromptsGiveBothEndsAndKeepThemInDtReturn)
{
    const TDateTime day = TDateTime::encode(2024, 3, 5, 6, 0);
    const TDateTime later = TDateTime::encode(2024, 3, 5, 14, 0);
    {
        DialogAnswerer answerer({[](QWidget &w) {
            auto *menu = child<QMenu>(w, "PopupMenu1");
            // The entry is found by its text and triggered without opening the menu, so the
            // answerer sees the form as the only window.
            for (QAction *a : menu->actions())
                if (a->text() == u"22 - 06"_s)
                    a->trigger();
            click(w, "XiButton1");
        }});
        const TZR_DTR range = D.GetDateTimeZ(u"Zakres"_s, day, later);
        EXPECT_FALSE(range.abort);
        EXPECT_EQ(range.startdt, TDateTime::encode(2024, 3, 5, 22, 0));
        // The shift runs past midnight, so its end falls on the next day. The end is the last
        // second that still belongs to it, 05:59:59, and not 06:00.
        EXPECT_EQ(range.stopdt, TDateTime::encode(2024, 3, 6, 5, 59, 59));
        EXPECT_EQ(D.DT_Return.stopdt, range.stopdt);
        EXPECT_EQ(answerer.seen(), QStringList{u"ZR_DLL_D_DTF2|"_s});
    }
    {
        DialogAnswerer answerer({[](QWidget &w) {
            setCalendar(w, "Calendar2", QDate(2024, 3, 9));
            click(w, "XiButton1");
        }});
        const TZR_DTR range = D.GetDateZ(u"Zakres"_s, day, later);
        // GetDateZ drops the time at both ends: 06:00 becomes midnight, and the end is the start
        // of 9 March, not the close of that day.
        EXPECT_EQ(range.startdt, TDateTime::encodeDate(2024, 3, 5));
        EXPECT_EQ(range.stopdt, TDateTime::encodeDate(2024, 3, 9));
    }
    DialogAnswerer answerer({clickCancel});
    const TZR_DTR range = D.GetDateTimeZ(u"Zakres"_s, day, later);
    // The ends come back with their times as they were passed in, so only abort separates a
    // cancelled range from a confirmed one.
    EXPECT_TRUE(range.abort);
    EXPECT_EQ(range.startdt, day);
    EXPECT_EQ(range.stopdt, later);
    EXPECT_TRUE(D.DT_Return.abort);
}

TEST_F(FacadeTest, GetFromYearGivesTheMarkedDaysOrClearsThemAfterCancel)
{
    const TDateTime newYear = TDateTime::encodeDate(2020, 1, 1);
    {
        // Nothing marked by the user: the planner of another year answers 1 January.
        DialogAnswerer answerer({clickOk});
        EXPECT_TRUE(D.GetFromYear(2020, true));
        EXPECT_EQ(D.DT_Return.startdt, newYear);
        // With true as the second argument the end is filled in as well. The same answer with
        // false leaves stopdt at an empty TDateTime.
        EXPECT_EQ(D.DT_Return.stopdt, newYear);
        EXPECT_EQ(answerer.seen(), QStringList{u"ZR_DLL_D_YEAR|Rok"_s});
    }
    {
        DialogAnswerer answerer({clickOk});
        EXPECT_TRUE(D.GetFromYear(2020, false));
        EXPECT_EQ(D.DT_Return.startdt, newYear);
        EXPECT_EQ(D.DT_Return.stopdt, TDateTime());
    }
    // A cancelled year clears the dates and d_zero, and leaves abort as it was.
    D.DT_Return = {newYear, newYear, false, true};
    DialogAnswerer answerer({clickCancel});
    // The start state has abort false and d_zero true, so the checks can tell a cleared field from
    // one left alone. Since abort stays false, the returned bool is the only sign here that the
    // user gave up.
    EXPECT_FALSE(D.GetFromYear(2024, true));
    EXPECT_EQ(D.DT_Return.startdt, TDateTime());
    EXPECT_EQ(D.DT_Return.stopdt, TDateTime());
    EXPECT_FALSE(D.DT_Return.d_zero);
    EXPECT_FALSE(D.DT_Return.abort);
}

TEST_F(FacadeTest, GetIEAdressGivesTheTypedAddressOrNothing)
{
    {
        int rows = -1;
        DialogAnswerer answerer({[&](QWidget &w) {
            rows = child<QTableWidget>(w, "sg1")->rowCount();
            typeOver(w, "Edit1", u"HTTP://Intranet/Raport"_s);
            click(w, "XiButton1");
        }});
        // The address keeps its upper and lower case, where the password prompts change theirs.
        EXPECT_EQ(D.GetIEAdress(u"Strony"_s), u"HTTP://Intranet/Raport"_s);
        EXPECT_EQ(answerer.seen(), QStringList{u"ZR_DLL_D_GETIE|Strony"_s});
        EXPECT_EQ(rows, 0) << "no desktop here names its browsers' addresses";
    }
    DialogAnswerer answerer({[](QWidget &w) {
        typeOver(w, "Edit1", u"http://x"_s);
        click(w, "XiButton2");
    }});
    EXPECT_EQ(D.GetIEAdress(u"Strony"_s), QString());
}

TEST_F(FacadeTest, TimeRangeSelectorsCustomEntryAsksForTheRangeThroughTheLibrary)
{
    // A fixed clock makes the selector's own ranges independent of the day the test runs.
    const ManualClock clock(TDateTime::encode(2024, 3, 14, 10, 0));
    QComboBox combo;
    fw::TDTSelector selector(clock);
    selector.setDialog(&D);
    selector.setDateOnly(true);
    selector.Setup(&combo, 0, 0);
    selector.SetBM();
    int changes = 0;
    // Connected only after the set-up calls, so the counter holds nothing but the user's choice.
    QObject::connect(&selector, &fw::TDTSelector::OnChange, &selector, [&] { ++changes; });

    // The user picks entry 15 from the open list.
    const auto pickCustom = [&] {
        combo.showPopup();
        QAbstractItemView *view = combo.view();
        // Makes the row current without choosing it; the Return key that follows is what picks it,
        // as for a user at the open list.
        view->setCurrentIndex(view->model()->index(fw::TimeRangeSelection::Custom, 0));
        QTest::keyClick(view, Qt::Key_Return);
    };
    {
        QString prompt;
        DialogAnswerer answerer({[&](QWidget &w) {
            prompt = child<QLabel>(w, "Label1")->text();
            setCalendar(w, "Calendar1", QDate(2024, 2, 3));
            setCalendar(w, "Calendar2", QDate(2024, 2, 9));
            click(w, "XiButton1");
        }});
        // The range form is modal, so the prompt, the record and the new range are all there when
        // this returns.
        pickCustom();
        EXPECT_EQ(prompt, u"Podaj zakres czasu"_s);
        EXPECT_EQ(answerer.seen(), QStringList{u"ZR_DLL_D_DTF2|"_s});
    }
    const TDateTime start = TDateTime::encodeDate(2024, 2, 3);
    // The dialog hands back 9 February as a bare day. The selector stretches it to the end of that
    // day, so the last day lies within the range.
    const TDateTime stop = fw::TimeRangeSelection::dayEnd(TDateTime::encodeDate(2024, 2, 9));
    EXPECT_EQ(selector.DTStart(), start);
    EXPECT_EQ(selector.DTStop(), stop);
    // Both ends changed, yet listeners are told once and can read the two together.
    EXPECT_EQ(changes, 1);

    // Cancelled, the range stays.
    DialogAnswerer cancelling({clickCancel});
    pickCustom();
    EXPECT_EQ(cancelling.seen(), QStringList{u"ZR_DLL_D_DTF2|"_s});
    // The choice of the custom entry alone must not disturb the range; it may change only once the
    // form is confirmed.
    EXPECT_EQ(selector.DTStart(), start);
    EXPECT_EQ(selector.DTStop(), stop);
}

// ---- keypad calculators ----------------------------------------------------------------------

// Clicks the keypad's keys by object name, in order.
DialogAnswerer::Step keys(QList<const char *> names)
{
    // The names are captured by value, because the step runs long after this function has
    // returned. The texts themselves must be string literals, since only their pointers are kept.
    return [names](QWidget &w) {
        for (const char *name : names)
            click(w, name);
    };
}

TEST_F(FacadeTest, CalculatorsGiveWhatTheKeypadShows)
{
    // Mini calculator: 8 + 2 = then OK; the LCD keypad: +1 then OK, or 1 2 +1 then OK.
    DialogAnswerer answerer({keys({"XiButton9", "XiButton11", "XiButton3", "XiButton12", "XiButton20"}),
                             keys({"XiButton15", "XiButton20"}),
                             keys({"XiButton2", "XiButton3", "XiButton15", "XiButton20"}),
                             keys({"XiButton5", "XiButton21"})});
    EXPECT_EQ(D.VidaCalc(u"Kalkulator"_s, 0), 10.0);
    // The start value stays in place when +1 is the first key, so 3.5 becomes 4.5, although the
    // upper bound passed in is 1.
    EXPECT_EQ(D.LCDCalc(u"Waga"_s, 3.5, 0, 1), 4.5) << "the bounds limit nothing";
    // The first digit replaces the start value: 1 and 2 give 12, not 712, and +1 makes it 13,
    // again above the bound of 10.
    EXPECT_EQ(D.LCDCalcInt(u"Sztuki"_s, 7, 0, 10), 13);
    EXPECT_EQ(D.LCDCalc(u"Waga"_s, 0.1, 0, 10), double(0.1f)) << "cancelled: the start, in single precision";
    EXPECT_EQ(answerer.seen(), (QStringList{u"ZR_DLL_mCalc|Kalkulator"_s, u"ZR_DLL_LCDCalc|Waga"_s,
                                            u"ZR_DLL_LCDCalc|Sztuki"_s, u"ZR_DLL_LCDCalc|Waga"_s}));
}

TEST_F(FacadeTest, ValueEditorsCalculatorButtonOpensTheMiniCalculator)
{
    // Value editors do not know the facade. This call installs the functions their buttons use,
    // and without it the click below could not reach the calculator.
    D.RegisterDialogForComponents();
    QWidget window;
    // The window is the editor's parent and deletes it, so the plain new needs no delete.
    auto *editor = new fw::TMultiEdit(&window);
    editor->setMeMode(fw::meInteger);
    editor->setvInt(6);
    window.show();
    auto *button = editor->findChild<fw::TXiButton *>();
    ASSERT_NE(button, nullptr);
    // x 7 = then OK: the start value is the calculator's running value.
    DialogAnswerer answerer({keys({"XiButton13", "XiButton8", "XiButton12", "XiButton20"})});
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // The 6 set above is passed as the start value, and the keys only add the times 7. The 42
    // shows that the start value went in and the result came back.
    EXPECT_EQ(editor->vInt(), 42);
    EXPECT_EQ(answerer.seen(), QStringList{u"ZR_DLL_mCalc|Kalkulator"_s});
}

// ---- views, memo, check list, popup ----------------------------------------------------------

TEST_F(FacadeTest, ViewsShowTheLinesTheyAreGiven)
{
    TempFolder folder;
    folder.write(u"log.txt"_s, QByteArray("pierwsza\r\ndruga \xB3\xB9ka\r\n"));
    QStringList shown;
    DialogAnswerer answerer({[&](QWidget &w) {
                                 shown << child<QPlainTextEdit>(w, "Memo1")->toPlainText();
                                 click(w, "XiButton1");
                             },
                             [&](QWidget &w) {
                                 shown << child<QPlainTextEdit>(w, "Memo1")->toPlainText();
                                 click(w, "XiButton1");
                             }});
    // Lists and files are shown in the same form. In the file the bytes B3 B9 are read as code
    // page 1250 and appear as "łą", line ends become plain newlines, and the last one adds no
    // empty line.
    D.StringListView(u"Okna"_s, {u"a"_s, u"b"_s});
    D.TxtFileView(folder.filePath(u"log.txt"_s), u"Dziennik"_s);
    // A file that is not there opens no window: two steps serve three calls, and seen lists two
    // windows.
    D.TxtFileView(folder.filePath(u"none.txt"_s), u"Brak"_s);
    EXPECT_EQ(answerer.seen(), (QStringList{u"ZR_D_SLView|Okna"_s, u"ZR_D_SLView|Dziennik"_s}));
    EXPECT_EQ(shown, (QStringList{u"a\nb"_s, u"pierwsza\ndruga łąka"_s}));
}

TEST_F(FacadeTest, MemoGivesTheEditedTextAfterOkOnly)
{
    {
        QSize size;
        DialogAnswerer answerer({[&](QWidget &w) {
            size = w.size();
            auto *memo = child<QPlainTextEdit>(w, "AdvMemo1");
            // The cursor goes to the end first, so the typed text follows "Postój" instead of
            // being put in front of it.
            memo->moveCursor(QTextCursor::End);
            typeText(memo, u" — awaria"_s);
            click(w, "XiButton1");
        }});
        EXPECT_EQ(D.ADVMemoEditEx(u"Postój"_s, u"Komentarz dla M1"_s, 250, 400, true), u"Postój — awaria"_s);
        EXPECT_EQ(answerer.seen(), QStringList{u"ZR_D_AMEMOE|Komentarz dla M1"_s});
        // The numbers are width first, then height, and they are the size of the whole window.
        EXPECT_EQ(size, QSize(250, 400));
    }
    {
        DialogAnswerer answerer({clickCancel});
        // Cancelling gives an empty text, not the "tekst" passed in, so a caller cannot use the
        // result as the unchanged memo.
        EXPECT_EQ(D.ADVMemoEdit(u"tekst"_s), QString());
        EXPECT_EQ(answerer.seen(), QStringList{u"ZR_D_AMEMOE|memo"_s});
    }
    bool readOnly = false;
    DialogAnswerer answerer({[&](QWidget &w) {
        readOnly = child<QPlainTextEdit>(w, "AdvMemo1")->isReadOnly();
        click(w, "XiButton1");
    }});
    D.ADVMemoView(u"select 1"_s, u"SQL"_s, 300, 200);
    EXPECT_TRUE(readOnly);
}

TEST_F(FacadeTest, CheckListWritesTheTicksBackAfterOk)
{
    // Here count is the index of the last entry, not the number of entries: 2 shows names[0] to
    // names[2], and the list is expected to hold 3 items.
    D.check_list_set.count = 2;
    D.check_list_set.windowname = u"Grupy"_s;
    D.check_list_set.names[0] = u"Tokarki"_s;
    D.check_list_set.names[1] = u"<b>Frezarki</b>"_s;
    D.check_list_set.names[2] = u"Prasy"_s;
    D.check_list_set.ch[1] = true;
    int items = 0;
    DialogAnswerer answerer({[&](QWidget &w) {
        auto *list = child<HtmlCheckList>(w, "HTMLCheckList1");
        items = list->count();
        // One tick is set and another removed, so writing back must work both ways; the third
        // entry is left alone and has to stay false.
        list->setChecked(0, true);
        list->setChecked(1, false);
        click(w, "XiButton1");
    }});
    EXPECT_TRUE(D.CheckList(400, 500));
    EXPECT_EQ(answerer.seen(), QStringList{u"ZR_D_CheckListForm|Grupy"_s});
    EXPECT_EQ(items, 3);
    EXPECT_TRUE(D.check_list_set.accept);
    EXPECT_TRUE(D.check_list_set.ch[0]);
    EXPECT_FALSE(D.check_list_set.ch[1]);
    EXPECT_FALSE(D.check_list_set.ch[2]);

    // The first answerer is still alive without steps and may reject the box before this one
    // clicks. The outcome is the same either way.
    DialogAnswerer cancelling({clickCancel});
    EXPECT_FALSE(D.CheckList(400, 500));
    EXPECT_FALSE(D.check_list_set.accept);
    // After cancelling, accept is cleared but the ticks from the confirmed run stay, so ch must be
    // read together with accept.
    EXPECT_TRUE(D.check_list_set.ch[0]);
}

TEST_F(FacadeTest, TapPopUpOffersTheNonEmptyNamesAndGivesTheChosenIndex)
{
    QStringList offered;
    DialogAnswerer answerer({[&](QWidget &w) {
        auto &menu = dynamic_cast<QMenu &>(w);
        for (const QAction *a : menu.actions())
            offered << a->text();
        // Position 1 is the second entry on show. Empty names are left out of the menu, yet the
        // result counts them: "Trzecia" is second in the menu but has index 2 in the list passed
        // in.
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(menu.actions().at(1)).center());
    }});
    EXPECT_EQ(D.TapPopUp({u"Pierwsza"_s, QString(), u"Trzecia"_s}), 2);
    EXPECT_EQ(offered, (QStringList{u"Pierwsza"_s, u"Trzecia"_s}));

    DialogAnswerer closing({[](QWidget &w) { QTest::keyClick(&w, Qt::Key_Escape); }});
    // No choice gives -1, since 0 is a valid index.
    EXPECT_EQ(D.TapPopUp({u"Pierwsza"_s}), -1);
}

// ---- quick help ---------------------------------------------------------------------------

TEST_F(FacadeTest, FastHelpShowsTheTopicInAnInformationBox)
{
    TempFolder folder;
    // The help file comes from the Windows installation in code page 1250.
    folder.write(u"tarvominiff.bin"_s,
                 QByteArray("###0012\r\n# uwaga\r\nLinia \xB3\xB9ka<br>\r\nLinia B\r\n###0013\r\nInna\r\n"));
    config.S.FastHelpFile = folder.filePath(u"tarvominiff.bin"_s);
    {
        DialogAnswerer answerer({clickOk});
        D.FastHelp(12, u"Pomoc"_s);
        EXPECT_EQ(answerer.seen(), QStringList{u"ZR_DLL_D_InfoBox|Pomoc"_s});
        // Topic 12 is looked up under "###0012", padded to four digits. The line starting with a
        // single # is skipped, reading stops at the next ### heading, and the lines are joined
        // with nothing between them, so a break must be written as <br> in the file.
        EXPECT_EQ(D.infos, QStringList{u"Linia łąka<br>Linia B|Pomoc|b7ffff"_s});
    }
    DialogAnswerer answerer;
    // A topic that is not in the file is passed over in silence, with neither a box nor an error.
    // The next test shows that an unreadable file is reported.
    D.FastHelp(14, u"Pomoc"_s);
    QTest::qWait(20);
    EXPECT_TRUE(answerer.seen().isEmpty());
    EXPECT_TRUE(D.stops.isEmpty());
}

TEST_F(FacadeTest, FastHelpWithoutItsFileSaysSo)
{
    TempFolder folder;
    // A missing file and a name that was never set give the same message, the latter with nothing
    // after it. A folder does exist, so it gets past that check and fails only on reading, with a
    // message of its own.
    struct Case
    {
        const char *name;
        QString path;
        QString message;
    } cases[] = {
        {"missing", folder.filePath(u"tarvominiff.bin"_s), u"Brak pliku "_s + folder.filePath(u"tarvominiff.bin"_s)},
        {"not set", QString(), u"Brak pliku "_s},
        {"a folder", folder.path(), u"Nie można odczytać pliku "_s + folder.path()},
    };
    for (const Case &c : cases) {
        // All cases share one facade and its record keeps growing, so it is emptied for each case.
        // The record of information boxes is not, because it must stay empty throughout.
        D.stops.clear();
        config.S.FastHelpFile = c.path;
        DialogAnswerer answerer({clickOk});
        D.FastHelp(1, u"Pomoc"_s);
        EXPECT_EQ(answerer.seen(), QStringList{u"ZR_DLL_D_D1|!"_s}) << c.name;
        EXPECT_EQ(D.stops, QStringList{c.message}) << c.name;
        EXPECT_TRUE(D.infos.isEmpty()) << c.name;
    }
}

TEST_F(FacadeTest, GuideThatIsNotThereIsReportedNotOpened)
{
    TempFolder folder;
    // The guide is looked for in the folder this variable names, so the test decides what is there
    // to be found.
    ScopedEnv home("TARVO_HOME", folder.path());
    const QString cases[] = {u"instrukcja.pdf"_s, QString()};
    for (const QString &guide : cases) {
        D.stops.clear();
        config.S.GuideFileName = guide;
        DialogAnswerer answerer({clickOk});
        D.OdpalPodrecznik();
        // The message joins the home folder and the guide's name. With no guide set that is the
        // bare folder, which exists but must not be opened in its place.
        EXPECT_EQ(D.stops, QStringList{u"Brak pliku "_s + folder.path() + guide}) << guide.toStdString();
    }
}

// ---- multi-edit hooks ---------------------------------------------------------------------

TEST_F(FacadeTest, MultiEditHooksReachTheCalculatorAndTheDateDialog)
{
    D.RegisterDialogForComponents();
    // The hooks belong to the class, not to one editor, so whatever is registered here serves
    // every TMultiEdit in the program.
    const fw::TMultiEditHooks &hooks = fw::TMultiEdit::hooks();
    // Calling an empty std::function throws, so the test stops here if a hook was not installed.
    ASSERT_TRUE(hooks.intCalc && hooks.floatCalc && hooks.date && hooks.dateTime);

    struct Case
    {
        double calculator;
        int expected;
    } rounding[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {7.4, 7}, {1e12, std::numeric_limits<int>::max()},
                    {-1e12, std::numeric_limits<int>::min()}};
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Values too
    // large for an int stop at its limits, so 1e12 gives the largest int; the bound of 10 passed
    // in is not applied.
    for (const Case &c : rounding) {
        D.calculatorAnswer = c.calculator;
        EXPECT_EQ(hooks.intCalc(u"Ilość"_s, 0, 10, 3), c.expected) << c.calculator;
    }
    D.calculatorAnswer = 1.5;
    // The floating-point hook passes the answer on unrounded, even though 1.5 lies above the bound
    // of 1.
    EXPECT_EQ(hooks.floatCalc(u"Waga"_s, 0, 1, 0.5), 1.5);
    // From here on the real calculator opens again, so the next block tests the hook together with
    // the form.
    D.calculatorAnswer.reset();
    {
        DialogAnswerer cancelling({[](QWidget &w) { click(w, "XiButton21"); }});
        EXPECT_EQ(hooks.intCalc(u"Ilość"_s, 0, 10, 3), 3);
        EXPECT_EQ(cancelling.seen(), QStringList{u"ZR_DLL_mCalc|Ilość"_s});
    }

    const TDateTime day = TDateTime::encodeDate(2024, 3, 5);
    DialogAnswerer cancelling;
    // The answerer has no steps and cancels the form by itself, so the hook must return the day it
    // was given.
    EXPECT_EQ(hooks.date(u"Data"_s, day), day);
    EXPECT_TRUE(D.DT_Return.abort);
}

// The hooks are shared by the whole class and lead to one facade. They have to be emptied when it
// is destroyed, or the next click in an editor would call an object that no longer exists.
TEST(FacadeLifetime, HooksGoWithTheFacade)
{
    TZRConfig config;
    {
        FormsLibraryDialog facade(config);
        facade.RegisterDialogForComponents();
        EXPECT_TRUE(bool(fw::TMultiEdit::hooks().date));
    }
    EXPECT_FALSE(bool(fw::TMultiEdit::hooks().date));
}

// ---- the binding --------------------------------------------------------------------------

TEST(FormsLibraryBinding, ExtendedBlockStartsWithTheSharedDefaults)
{
    TDLL_ParamsEx block;
    // Fills the block with a pattern first, so a slot that the initialisation leaves out shows up
    // as a wrong value and cannot pass as zero by luck.
    std::memset(static_cast<void *>(&block), 0xA5, sizeof block);
    // The time slots are stamped with the current time, which cannot be predicted. Reading the
    // clock before and after gives limits that hold on a slow machine too.
    const double before = TDateTime::now().days();
    TDLL_ParamsEx_Init(block);
    const double after = TDateTime::now().days();
    for (int n = 0; n < 65; ++n) {
        ASSERT_NE(block.s[n], nullptr);
        EXPECT_STREQ(block.s[n], "");
        // Compares the pointers themselves, not the characters: all text slots must refer to one
        // and the same empty string.
        EXPECT_EQ(block.s[n], block.s[0]) << "one shared empty text";
        EXPECT_EQ(block.i[n], 0);
        EXPECT_FALSE(block.b[n]);
        EXPECT_EQ(block.c[n], 0xFFFFFF);
    }
    for (int n = 0; n < 17; ++n) {
        // The bits are compared because == also accepts a negative zero. Starting from 1 makes
        // sure that the zero really comes from the copy.
        std::uint64_t bits = 1;
        std::memcpy(&bits, &block.v[n], sizeof bits);
        EXPECT_EQ(bits, 0u);
        EXPECT_GE(block.t[n], before);
        EXPECT_LE(block.t[n], after);
    }
}

TEST(FormsLibraryBinding, TextsGoInAsUtf8AndStayUntilTheCallEnds)
{
    TDLL_CallTexts texts;
    // The library is handed bare pointers, so each text must stay where it is for as long as texts
    // lives. The pointer kept here is read again after a thousand more have been added.
    const TDLL_Text first = texts(u"Zażółć"_s);
    // Many more texts must not move the ones handed out before.
    for (int n = 0; n < 1000; ++n)
        texts(QString::number(n));
    EXPECT_STREQ(first, "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87");
    // A null QString gives a pointer to an empty text, never a null pointer, so the receiver need
    // not tell the two apart.
    EXPECT_STREQ(texts(QString()), "");
    EXPECT_STREQ(texts.database(u"station"_s), "station");

    // The literal is split before the d because a hex escape takes in every hex digit that
    // follows, and d is one of them.
    EXPECT_EQ(TDLL_ResultText("\xC5\x81\xC3\xB3""d\xC5\xBA"), u"Łódź"_s);
    EXPECT_EQ(TDLL_ResultText(nullptr), QString());
}

// The event log's viewer set-up reaches the library's block slot by slot: kind k in s[k], c[k] and
// c[20 + k]; kinds beyond 20 are never written past the colour slots they own.
TEST(FormsLibraryLogWindows, FillsTheViewerBlockKindByKind)
{
    struct Case
    {
        int pozycji;
        int kinds;
    };
    // The rows cover none, some, exactly full, too many and a negative number. 25 is cut to 20 and
    // -3 is raised to 0, so the count can serve as a loop limit without further checks.
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{20, 20}, Case{25, 20}, Case{-3, 0}}) {
        SCOPED_TRACE(c.pozycji);
        TLog1set set;
        set.logname = u"Dziennik zdarzeń"_s;
        set.pozycji = c.pozycji;
        for (int k = 0; k < TLog1set::MaxKinds; ++k) {
            set.name[k] = u"Rodzaj ż%1"_s.arg(k + 1);
            // The two colours of a kind lie in different bytes and grow with k, so a swapped pair
            // or a slot off by one cannot match by accident.
            set.color[k] = 0x010000u * (k + 1);
            set.colorf[k] = 0x000100u * (k + 1);
        }
        TDLL_CallTexts texts;
        TDLL_ParamsEx block;
        FormsLibraryLogWindows::fillViewerBlock(set, texts, block);
        EXPECT_EQ(TDLL_ResultText(block.s[0]), set.logname);
        EXPECT_EQ(block.i[0], c.kinds);
        // The set counts kinds from 0 and the block from 1, because s[0] holds the log's name:
        // name[0] goes to s[1], and its colours go to c[1] and c[21].
        for (int k = 1; k <= 20; ++k) {
            SCOPED_TRACE(k);
            if (k <= c.kinds) {
                EXPECT_EQ(TDLL_ResultText(block.s[k]), u"Rodzaj ż%1"_s.arg(k));
                EXPECT_EQ(block.c[k], qint32(0x010000 * k));
                EXPECT_EQ(block.c[20 + k], qint32(0x000100 * k));
            } else {
                // Slots beyond the count must hold the block's defaults, an empty text and
                // 0xFFFFFF, even though the set has names and colours there.
                EXPECT_EQ(TDLL_ResultText(block.s[k]), QString());
                EXPECT_EQ(block.c[k], 0xFFFFFF);
                EXPECT_EQ(block.c[20 + k], 0xFFFFFF);
            }
        }
    }
}

// LOG.Log1View through the binding opens the library's viewer on the program's own connection,
// under the caption the program set, with the kinds it named.
TEST(FormsLibraryLogWindows, OpensTheLibrarysViewerOnTheProgramsConnection)
{
    TestDatabase db;
    {
        // The braces end the query before the viewer starts to use the same connection.
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.prepare(u"insert into log1 (te, usr, ev, czas) values (1, 'Anna', 'Start programu', ?)"_s));
        q.addBindValue(QDateTime::currentDateTime());
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    TLog1set set;
    set.logname = u"Dziennik stacji"_s;
    set.pozycji = 2;
    set.name[0] = u"Informacja"_s;
    set.name[1] = u"Błąd"_s;

    QStringList kinds;
    // Stays at -1 when the grid is not found, which a failure then shows as something other than
    // an empty grid.
    int rows = -1;
    DialogAnswerer answerer({[&](QWidget &w) {
        if (auto *combo = w.findChild<QComboBox *>(u"ComboBox1"_s))
            for (int i = 0; i < combo->count(); ++i)
                kinds << combo->itemText(i);
        if (auto *grid = w.findChild<QAbstractItemView *>(u"XDBGrid2"_s))
            rows = grid->model()->rowCount();
        static_cast<QDialog &>(w).reject();
    }});
    FormsLibraryLogWindows windows;
    // The connection is passed by its name, so the viewer works on the one the test has open and
    // the row inserted above can be seen there.
    windows.Log1View(db.connectionName(), set, false);

    EXPECT_EQ(answerer.seen(), QStringList{u"ZR_DLL_Log1View|Dziennik stacji"_s});
    // The list starts with an entry for all kinds, followed by the two that pozycji covers, in the
    // order of the set.
    EXPECT_EQ(kinds, (QStringList{u"wszystko"_s, u"Informacja"_s, u"Błąd"_s}));
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(db.db().isOpen()) << "the viewer must never close the program's connection";
}

} // namespace
