// The settings dialogs driven headless through their exports: the ini editor's missing file,
// questions, read-only wish and unwritable target; the connection-error report's memo, unlock box,
// masked report to a file and the clipboard; the crash-report settings' defaults, question and
// protected password; the mail accounts' tabs.
#include "forms/shell/qbnforms.h"

#include "formdriver.h"
#include "forms/settings/tzr_dll_d_dberror1.h"
#include "forms/settings/tzr_dll_d_iniedit.h"
#include "forms/settings/tzr_dll_log_eurekaset.h"
#include "forms/settings/tzr_mail_setform.h"
#include "framework/helpers/protectedvalue.h"
#include "framework/helpers/tinifile.h"
#include "framework/widgets/htmllabel.h"
#include "framework/widgets/txibutton.h"
#include "tests/support/scopedenv.h"
#include "tests/support/tempfolder.h"

#include <QCheckBox>
#include <QClipboard>
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <deque>
#include <memory>

using namespace formtest;
using namespace Qt::StringLiterals;

namespace {

// Answers the library's questions in order ("Tak" for true) and confirms its messages, keeping
// their texts; every other form goes to `form`.
struct Script
{
    // Used up from the front, one for each question. Once the queue is empty a further question is
    // answered with "Nie", so a script that expects no question can leave this unset.
    std::deque<bool> answers;
    QStringList questions;
    QStringList messages;
    // Must be set before a dialog other than the question and message box opens, since calling an
    // empty std::function throws.
    std::function<void(QDialog &)> form;
    int forms = 0;

    void operator()(QDialog &d)
    {
        if (d.objectName() == u"ZR_DLL_D_D1"_s) {
            const QString text = labelText(d);
            // Questions and messages share this one form. A visible second button means there is a
            // choice to make; with it hidden there is just a text to confirm.
            if (child<qbn::TXiButton>(d, "XiButton2")->isVisible()) {
                questions << text;
                const bool yes = !answers.empty() && answers.front();
                if (!answers.empty())
                    answers.pop_front();
                click(d, yes ? "XiButton1" : "XiButton2");
            } else {
                messages << text;
                click(d, "XiButton1");
            }
            return;
        }
        ++forms;
        form(d);
    }
};

// The returned driver keeps a reference to the script, so the script must outlive it. The tests
// declare the Script first and the driver after it, and locals are destroyed in reverse order.
FormDriver drive(Script &script)
{
    return FormDriver([&script](QDialog &d) { script(d); });
}

class SettingsDialogs : public ::testing::Test
{
protected:
    TempFolder folder;
    TempFolder config;
    // Declared after `config` because members are initialised in declaration order and this one
    // needs config.path(). On destruction it goes first, while the folder still exists.
    ScopedEnv xdg{"XDG_CONFIG_HOME", config.path()};

    QString path(const QString &name) const { return folder.filePath(name); }
    void readOnly(const QString &name) const
    {
        ASSERT_TRUE(QFile::setPermissions(path(name), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }

    // Returns the export's code: the tests expect 1 after OK and 0 after "Anuluj". The parameter
    // block holds raw pointers, so the byte arrays are named locals that live until the call
    // returns.
    std::int32_t iniEditor(const QString &file, bool readOnlyWish = false)
    {
        const QByteArray prompt = "<b>Plik</b> ustawień";
        const QByteArray caption = "Edycja";
        const QByteArray f = file.toUtf8();
        TDLL_Params p;
        p.s1 = prompt.constData();
        p.s2 = caption.constData();
        p.s3 = f.constData();
        p.b1 = readOnlyWish;
        return ZDLLinieditor(p);
    }
};

QPlainTextEdit *memo(QDialog &d)
{
    return child<QPlainTextEdit>(d, "AdvMemo1");
}

// Every text a user reads on the form: labels, buttons, check boxes, combo rows and tabs.
QStringList textsOn(QDialog &form)
{
    QStringList texts;
    // findChildren searches the whole tree and does not look at visibility, so texts on hidden
    // widgets and on tabs not in front are collected as well.
    for (const QLabel *l : form.findChildren<QLabel *>())
        texts << l->text();
    for (const QAbstractButton *b : form.findChildren<QAbstractButton *>())
        texts << b->text();
    for (const qbn::TXiButton *b : form.findChildren<qbn::TXiButton *>())
        texts << b->caption();
    for (const QComboBox *c : form.findChildren<QComboBox *>()) {
        for (int i = 0; i < c->count(); ++i)
            texts << c->itemText(i);
    }
    for (const QTabWidget *t : form.findChildren<QTabWidget *>()) {
        for (int i = 0; i < t->count(); ++i)
            texts << t->tabText(i);
    }
    return texts;
}

TEST(SettingsForms, SizesAndTextsAsDesigned)
{
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<QDialog>()> make;
        QSize client;
        QStringList texts;
    };
    // Texts are compared as whole strings, so spaces at the ends count: "Użytkownik " with its
    // trailing space would not match "Użytkownik". A caption changed in a form has to be changed
    // here too.
    const Case cases[] = {
        {"ini editor", [] { return std::make_unique<qbn::TZR_DLL_D_IniEdit>(); }, {736, 504}, {u"OK"_s, u"Anuluj"_s}},
        {"connection error",
         [] { return std::make_unique<qbn::TZR_DLL_D_DBERROR1>(); },
         {706, 530},
         {u"Brak połączenia z bazą danych "_s, u"Program próbował połączyć się z bazą danych o nazwie i adresie"_s,
          u"Zwrócono następujący opis błędu"_s, u"Plik ini z konfiguracją połączenia"_s, u"Odblokuj edycje"_s,
          u"Raport do pliku TXT"_s, u"Raport do schowka"_s, u"OK"_s}},
        {"crash-report settings",
         [] { return std::make_unique<qbn::TZR_DLL_LOG_EurekaSet>(); },
         {528, 387},
         {u" Ustawienia systemu raportowania błędów EurekaLog"_s,
          u"Uwaga - zmiany będą obowiązywać po ponownym uruchomieniu aplikacji"_s,
          u"Miejsce zapisu  plliku logu z błędami"_s, u"Nie zapisuj pliku logu"_s, u"W katalogu danych aplikacji"_s,
          u"W katalogu aplikacji"_s, u"W katalogu Moje Dokumenty"_s, u"W katalogu wskazanym niżej"_s,
          u"Wysyłanie listu E-Mail z raportem"_s, u"Nie wysyłaj"_s, u"Wyślij do producenta"_s,
          u"Wyślij na mój adres - sam wyśle do producenta"_s, u"Mój adres pod który należy wysłać  raport"_s,
          u"Parametry konta z którego należy wysłać raport"_s, u"Adres Mail"_s, u"Host"_s, u"Port"_s, u"Login"_s,
          u"Hasło"_s, u"OK"_s, u"Anuluj"_s}},
        {"mail accounts",
         [] { return std::make_unique<qbn::TZR_Mail_SetForm>(); },
         {426, 251},
         {u"Konto 1"_s, u"Konto 2"_s, u"Konto 3"_s, u"Nazwa konta"_s, u"Nazwa serwera"_s, u"Użytkownik "_s,
          u"Hasło użytkownika"_s, u"Widoczny adres"_s, u"Port serwera"_s, u"Wymagana autoryzacja SMTP"_s, u"i"_s,
          u"OK"_s, u"Anuluj"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QDialog> form = c.make();
        EXPECT_EQ(form->size(), c.client);
        const QStringList shown = textsOn(*form);
        // Membership is tested, not the full list, so order, repeats and further texts on the form
        // do not fail the case. EXPECT carries on after a failure, which lets one run name several
        // missing texts.
        for (const QString &t : c.texts)
            EXPECT_TRUE(shown.contains(t)) << "missing \"" << t.toStdString() << "\"";
    }
}

// ---- the ini editor ------------------------------------------------------------------------

TEST_F(SettingsDialogs, IniEditorOnAMissingFileShowsThePathAndReturnsOneWithoutCreatingIt)
{
    Script s;
    s.form = [&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), u"Edycja"_s);
        EXPECT_EQ(labelText(d), u"Plik ustawień"_s);
        EXPECT_EQ(child<QLineEdit>(d, "Edit1")->text(), u"Nie znaleziono pliku [ "_s + path(u"brak.ini"_s) + u" ]"_s);
        EXPECT_TRUE(memo(d)->isReadOnly());
        // Typing into the read-only memo must change nothing. If "a=1" got in, OK would count as
        // leaving a changed text, a question would be recorded and the last check would fail.
        QTest::keyClicks(memo(d), "a=1");
        click(d, "XiButton1");
    };
    // The driver has to exist before the export is called: the export comes back after the form
    // has closed, so the clicks must come from the driver in the meantime.
    auto driver = drive(s);
    EXPECT_EQ(iniEditor(path(u"brak.ini"_s)), 1);
    EXPECT_FALSE(QFile::exists(path(u"brak.ini"_s)));
    EXPECT_TRUE(s.questions.isEmpty());
}

// The rows cover the ways out: OK untouched, OK with "Tak", OK with "Nie", and "Anuluj". The
// result tells OK from "Anuluj", not saved from unsaved: the declined row still returns 1.
TEST_F(SettingsDialogs, IniEditorAsksOnlyAfterAChangeAndSavesOnlyOnYes)
{
    struct Case
    {
        const char *name;
        bool type;
        std::deque<bool> answers;
        const char *button;
        std::int32_t result;
        QByteArray file;
        int questions;
    };
    // The second row traced: "[a]\nx=1\n" gets "y=2" and Return typed at its end, OK asks one
    // question, the answer is true, and the file reads "[a]\nx=1\ny=2\n". With "Anuluj" the same
    // typing leads to no question and the old bytes.
    const Case cases[] = {
        {"nothing changed", false, {}, "XiButton1", 1, "[a]\nx=1\n", 0},
        {"changed, saved", true, {true}, "XiButton1", 1, "[a]\nx=1\ny=2\n", 1},
        {"changed, declined", true, {false}, "XiButton1", 1, "[a]\nx=1\n", 1},
        {"changed, Anuluj", true, {}, "XiButton2", 0, "[a]\nx=1\n", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew in each round, since the saved row leaves "y=2" behind and the rows after
        // it expect the original text.
        folder.write(u"plik.ini"_s, "[a]\nx=1\n");
        Script s;
        s.answers = c.answers;
        s.form = [&](QDialog &d) {
            EXPECT_EQ(child<QLineEdit>(d, "Edit1")->text(), path(u"plik.ini"_s));
            EXPECT_EQ(memo(d)->toPlainText(), u"[a]\nx=1\n"_s);
            EXPECT_FALSE(memo(d)->isReadOnly());
            if (c.type) {
                // Keys go in at the cursor. Moving it to the end puts "y=2" after the last line
                // break, and Return then supplies the closing one.
                memo(d)->moveCursor(QTextCursor::End);
                QTest::keyClicks(memo(d), "y=2");
                QTest::keyClick(memo(d), Qt::Key_Return);
            }
            click(d, c.button);
        };
        auto driver = drive(s);
        EXPECT_EQ(iniEditor(path(u"plik.ini"_s)), c.result);
        EXPECT_EQ(folder.read(u"plik.ini"_s), c.file);
        EXPECT_EQ(s.questions.size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(s.questions.front(), u"Zapisać zmiany w pliku ini ?"_s);
        }
    }
}

TEST_F(SettingsDialogs, IniEditorHonoursTheReadOnlyWish)
{
    folder.write(u"plik.ini"_s, "x=1\n");
    Script s;
    s.form = [&](QDialog &d) {
        EXPECT_TRUE(memo(d)->isReadOnly());
        EXPECT_EQ(memo(d)->toPlainText(), u"x=1\n"_s);
        QTest::keyClicks(memo(d), "zmiana");
        click(d, "XiButton1");
    };
    auto driver = drive(s);
    EXPECT_EQ(iniEditor(path(u"plik.ini"_s), true), 1);
    EXPECT_TRUE(s.questions.isEmpty());
    EXPECT_EQ(folder.read(u"plik.ini"_s), QByteArray("x=1\n"));
}

TEST_F(SettingsDialogs, IniEditorOnAReadOnlyFileSaysSoAndStaysOpen)
{
    // The message names the file as it is, markup characters and all.
    const QString name = u"plik & <kopia>.ini"_s;
    folder.write(name, "x=1\n");
    readOnly(name);
    Script s;
    s.answers = {true};
    bool openAfterMessage = false;
    s.form = [&](QDialog &d) {
        QTest::keyClicks(memo(d), "y=2");
        QTest::keyClick(memo(d), Qt::Key_Return);
        // A whole chain runs inside this click: OK asks, the script says "Tak", the save fails,
        // the message is confirmed, and control comes back here with the form still open.
        click(d, "XiButton1");
        openAfterMessage = d.isVisible();
        click(d, "XiButton2");
    };
    auto driver = drive(s);
    EXPECT_EQ(iniEditor(path(name)), 0);
    EXPECT_TRUE(openAfterMessage);
    ASSERT_EQ(s.messages.size(), 1);
    // The path must appear literally: were "<kopia>" taken for a tag, the user would be told a
    // file name that does not exist.
    EXPECT_TRUE(s.messages[0].contains(path(name))) << s.messages[0].toStdString();
    EXPECT_EQ(folder.read(name), QByteArray("x=1\n"));
}

// ---- the connection-error report -------------------------------------------------------------

class ConnectionError : public SettingsDialogs
{
protected:
    std::int32_t report(const QString &ini)
    {
        const QByteArray caption = "Błąd bazy";
        const QByteArray db = "localhost:stacja.fdb";
        // The line break matters: the label must show it as it is, and the written report must
        // split the text into two lines.
        const QByteArray error = "Connection refused\nsecond line";
        const QByteArray i = ini.toUtf8();
        TDLL_Params p;
        p.s1 = caption.constData();
        p.s2 = db.constData();
        p.s3 = error.constData();
        p.s4 = i.constData();
        return ZDLLDBError1(p);
    }
};

TEST_F(ConnectionError, MissingIniIsNamedAndNothingCanBeEdited)
{
    Script s;
    s.form = [&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), u"Błąd bazy"_s);
        EXPECT_EQ(child<QLineEdit>(d, "Edit1")->text(), u"localhost:stacja.fdb"_s);
        EXPECT_EQ(child<QLabel>(d, "Label6")->text(), u"Connection refused\nsecond line"_s);
        EXPECT_EQ(child<QLineEdit>(d, "Edit2")->text(), u"Nie znaleziono pliku INI [ "_s + path(u"brak.ini"_s) + u" ]"_s);
        // With no file there is nothing to unlock, so the box is hidden and the memo stays
        // read-only.
        EXPECT_FALSE(child<QCheckBox>(d, "CheckBox1")->isVisible());
        EXPECT_TRUE(memo(d)->isReadOnly());
        click(d, "XiButton3");
    };
    auto driver = drive(s);
    EXPECT_EQ(report(path(u"brak.ini"_s)), 1);
    EXPECT_EQ(s.forms, 1);
}

TEST_F(ConnectionError, ReportsMaskSecretsWhileTheMemoShowsTheFile)
{
    folder.write(u"serwer.ini"_s, "[baza]\nserwer=localhost\npassword=masterkey\n");
    const QString target = path(u"raport"_s);
    QString memoText;
    Script s;
    // Called for two dialogs: first for the report form, then, nested inside its XiButton1 click,
    // for the save dialog which that click opens.
    s.form = [&](QDialog &d) {
        if (auto *save = qobject_cast<QFileDialog *>(&d)) {
            EXPECT_EQ(save->objectName(), u"SaveDialog1"_s);
            EXPECT_EQ(save->defaultSuffix(), u"txt"_s);
            EXPECT_EQ(save->nameFilters(), QStringList{u"Plik tekstowy (*.txt)"_s});
            // The name has no extension; the default suffix checked above turns it into
            // "raport.txt", the name read back later.
            save->selectFile(target);
            // QFileDialog declares accept() protected while QDialog has it public, so the call
            // goes through the base class. Being virtual, it still runs the file dialog's own
            // version.
            static_cast<QDialog *>(save)->accept();
            return;
        }
        memoText = memo(d)->toPlainText();
        QGuiApplication::clipboard()->clear();
        click(d, "XiButton2");
        click(d, "XiButton1");
        click(d, "XiButton3");
    };
    auto driver = drive(s);
    report(path(u"serwer.ini"_s));
    EXPECT_EQ(memoText, u"[baza]\nserwer=localhost\npassword=masterkey\n"_s);

    const QString clip = QGuiApplication::clipboard()->text();
    const QString file = QString::fromUtf8(folder.read(u"raport.txt"_s));
    EXPECT_EQ(clip, file);
    const QStringList lines = file.split(u'\n');
    const QString dashes(43, u'-');
    // The report has 13 lines, indexes 0 to 12, and a line break after the last gives split() an
    // empty fourteenth. Stopping here on a shorter text keeps the indexing below in range.
    ASSERT_GE(lines.size(), 14) << file.toStdString();
    EXPECT_TRUE(lines[0].startsWith(u"Raport o błędnym połączeniu wygenerowany "_s));
    EXPECT_EQ(lines[2], u"Aplikacja usiłowała podłączyć się do bazy localhost:stacja.fdb"_s);
    EXPECT_EQ(lines.mid(5, 4), (QStringList{dashes, u"Connection refused"_s, u"second line"_s, dashes}));
    EXPECT_EQ(lines[9], u"plik ini: "_s + path(u"serwer.ini"_s));
    EXPECT_EQ(lines.mid(10, 3), (QStringList{u"[baza]"_s, u"serwer=localhost"_s, u"password=*****"_s}));
    EXPECT_FALSE(file.contains(u"masterkey"_s));
    // permissions() can also report the current user's rights as ReadUser and its kin, which would
    // upset an exact comparison. The mask leaves owner, group and others, of which just the
    // owner's read and write may be set.
    constexpr QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                            | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(path(u"raport.txt"_s)) & everyone, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(ConnectionError, CancelledSaveDialogWritesNothing)
{
    folder.write(u"serwer.ini"_s, "a=1\n");
    Script s;
    s.form = [&](QDialog &d) {
        if (auto *save = qobject_cast<QFileDialog *>(&d)) {
            // A name is chosen before rejecting, so the dialog does have a target and the
            // rejection alone must keep the file from being written.
            save->selectFile(path(u"raport.txt"_s));
            save->reject();
            return;
        }
        click(d, "XiButton1");
        click(d, "XiButton3");
    };
    auto driver = drive(s);
    report(path(u"serwer.ini"_s));
    // The report form and the save dialog. A count of one would mean that the dialog had not
    // opened and the empty result proved nothing.
    EXPECT_EQ(s.forms, 2);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{u"serwer.ini"_s});
}

TEST_F(ConnectionError, UnlockedMemoIsSavedOnYesAndAReadOnlyFileKeepsTheFormOpen)
{
    // Both rounds type the same and answer "Tak"; what differs is whether the write works.
    // Writable: the file becomes "a=1\nb=2\n" and the form closes. Read-only: the file stays
    // "a=1\n", one message appears and the form is still visible after OK.
    for (bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "writable" : "read-only");
        folder.write(u"serwer.ini"_s, "a=1\n");
        if (!writable)
            readOnly(u"serwer.ini"_s);
        Script s;
        s.answers = {true};
        bool openAfterOk = false;
        s.form = [&](QDialog &d) {
            auto *unlock = child<QCheckBox>(d, "CheckBox1");
            EXPECT_TRUE(unlock->isVisible());
            // Typed before the box is ticked, so the "x" must not arrive: the memo is locked until
            // the check box is set.
            QTest::keyClicks(memo(d), "x");
            EXPECT_EQ(memo(d)->toPlainText(), u"a=1\n"_s);
            unlock->setChecked(true);
            memo(d)->moveCursor(QTextCursor::End);
            QTest::keyClicks(memo(d), "b=2");
            QTest::keyClick(memo(d), Qt::Key_Return);
            click(d, "XiButton3");
            openAfterOk = d.isVisible();
        };
        auto driver = drive(s);
        EXPECT_EQ(report(path(u"serwer.ini"_s)), 1);
        EXPECT_EQ(s.questions, QStringList{u"Zmieniono plik ini. Zapisać zmiany ?"_s});
        EXPECT_EQ(openAfterOk, !writable);
        EXPECT_EQ(folder.read(u"serwer.ini"_s), writable ? QByteArray("a=1\nb=2\n") : QByteArray("a=1\n"));
        EXPECT_EQ(s.messages.size(), writable ? 0 : 1);
        // Gives the owner write access again, so that writing the same name anew does not depend
        // on the order of the rounds.
        QFile::setPermissions(path(u"serwer.ini"_s), QFile::ReadOwner | QFile::WriteOwner);
    }
}

// ---- the crash-report settings ---------------------------------------------------------------

TEST_F(SettingsDialogs, CrashReportSettingsShowDefaultsAskAndWriteTheNineKeys)
{
    const QString ini = path(u"TarvoVidaSVSets.ini"_s);
    const QByteArray iniUtf8 = ini.toUtf8();
    // "Nie" keeps the form open; "Tak" writes and closes.
    Script s;
    s.answers = {false, true};
    bool openAfterNo = false;
    s.form = [&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), u"EurekaLog dla oprogramowania Velmar"_s);
        // The ini file has not been written yet, so these are the defaults: index 1, index 0 and
        // port 25.
        EXPECT_EQ(child<QComboBox>(d, "ComboBox1")->currentIndex(), 1);
        EXPECT_EQ(child<QComboBox>(d, "ComboBox2")->currentIndex(), 0);
        EXPECT_EQ(child<QSpinBox>(d, "SpinEdit1")->value(), 25);
        EXPECT_EQ(child<QLabel>(d, "Image1")->toolTip(), ini);
        child<QComboBox>(d, "ComboBox1")->setCurrentIndex(4);
        typeText(child<QLineEdit>(d, "Edit1"), u"/var/log/stacja"_s);
        typeText(child<QLineEdit>(d, "Edit7"), u"hasło"_s);
        // This OK uses up the `false`, the second one the `true`. Both put the same question,
        // which is why it is expected twice below.
        click(d, "XiButton1");
        openAfterNo = d.isVisible();
        click(d, "XiButton1");
    };
    {
        auto driver = drive(s);
        EXPECT_TRUE(ZDLLLOG_EUREKASET(iniUtf8.constData()));
    }
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(s.questions, (QStringList{u"Zapisać zmiany w ustawieniach ?"_s, u"Zapisać zmiany w ustawieniach ?"_s}));
    const TIniFile file(ini);
    // Three fields were changed, yet nine keys are there: saving writes the whole section,
    // defaults included.
    EXPECT_EQ(file.ReadSection(u"EurekaSets"_s).size(), 9);
    EXPECT_EQ(file.ReadInteger(u"EurekaSets"_s, u"lmode"_s, -1), 4);
    EXPECT_EQ(file.ReadString(u"EurekaSets"_s, u"userpath"_s, {}), u"/var/log/stacja"_s);
    EXPECT_FALSE(QString::fromUtf8(folder.read(u"TarvoVidaSVSets.ini"_s)).contains(u"hasło"_s));
    // A default ProtectedValue finds its key through the configuration folder set by the fixture,
    // the same one the dialog used, so it can open the value.
    EXPECT_EQ(ProtectedValue().readSecret(file, u"EurekaSets"_s, u"pass"_s).text, u"hasło"_s);

    // Shown again with the password, the password edit showing '#'; "Anuluj" answers false.
    Script again;
    again.form = [&](QDialog &d) {
        EXPECT_EQ(child<QLineEdit>(d, "Edit7")->text(), u"hasło"_s);
        EXPECT_EQ(child<QLineEdit>(d, "Edit7")->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(child<QLabel>(d, "PassNote")->isVisible());
        click(d, "XiButton2");
    };
    auto driver = drive(again);
    EXPECT_FALSE(ZDLLLOG_EUREKASET(iniUtf8.constData()));
    EXPECT_TRUE(again.questions.isEmpty());
}

TEST_F(SettingsDialogs, CrashReportPasswordThatCannotBeProtectedIsNotWrittenAndTheFormStaysOpen)
{
    // A key file others may read is refused, so the password cannot be protected.
    config.write(u"TarvoVidaSV/protect.key"_s, QByteArray(32, 'k'));
    ASSERT_TRUE(QFile::setPermissions(config.filePath(u"TarvoVidaSV/protect.key"_s),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    const QByteArray ini = path(u"sets.ini"_s).toUtf8();
    Script s;
    s.answers = {true};
    bool openAfterMessage = false;
    s.form = [&](QDialog &d) {
        typeText(child<QLineEdit>(d, "Edit7"), u"tajne"_s);
        click(d, "XiButton1");
        openAfterMessage = d.isVisible();
        click(d, "XiButton2");
    };
    auto driver = drive(s);
    EXPECT_FALSE(ZDLLLOG_EUREKASET(ini.constData()));
    EXPECT_TRUE(openAfterMessage);
    ASSERT_EQ(s.messages.size(), 1);
    EXPECT_TRUE(s.messages[0].startsWith(u"Hasło (pass w sekcji [EurekaSets]) nie zostało zapisane: "_s))
        << s.messages[0].toStdString();
    // The file did not exist before and still does not: a password that cannot be protected keeps
    // the other keys from being written too.
    EXPECT_FALSE(QFile::exists(path(u"sets.ini"_s)));
}

// ---- the mail accounts -----------------------------------------------------------------------

TEST_F(SettingsDialogs, MailAccountsFillTheTabsAndWriteOnlyOnOk)
{
    const QString ini = path(u"poczta.ini"_s);
    // mail2 gets a server and a plain password, mail3 switches SMTP authentication off, and mail1
    // has no section, so its tab must show the defaults.
    TIniFile(ini).WriteString(u"mail2"_s, u"ServerName"_s, u"smtp.example.org"_s);
    TIniFile(ini).WriteString(u"mail2"_s, u"ServerPassword"_s, u"jawne"_s);
    TIniFile(ini).WriteString(u"mail3"_s, u"SMTPAuthenticationType"_s, u"0"_s);
    const QByteArray iniUtf8 = ini.toUtf8();
    TDLL_Params p;
    p.s2 = iniUtf8.constData();

    // "Anuluj" comes first. That round must leave the bytes untouched, so the OK round starts from
    // the same seeds and the same checks on the form apply to both.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Anuluj");
        const QByteArray before = folder.read(u"poczta.ini"_s);
        Script s;
        s.form = [&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), u"Konta E-Mail"_s);
            auto *tabs = child<QTabWidget>(d, "PageControl1");
            ASSERT_EQ(tabs->count(), 3);
            EXPECT_EQ(tabs->tabText(2), u"Konto 3"_s);
            EXPECT_EQ(child<QLineEdit>(d, "EditServerName2")->text(), u"smtp.example.org"_s);
            EXPECT_EQ(child<QLineEdit>(d, "EditServerPassword2")->text(), u"jawne"_s);
            EXPECT_EQ(child<QSpinBox>(d, "SpinServerPort1")->value(), 25);
            EXPECT_TRUE(child<QCheckBox>(d, "CheckSMTP1")->isChecked());
            EXPECT_FALSE(child<QCheckBox>(d, "CheckSMTP3")->isChecked());
            EXPECT_EQ(child<QLabel>(d, "LabelInfo")->toolTip(), ini);
            typeText(child<QLineEdit>(d, "EditAccount3"), u"Serwis"_s);
            click(d, ok ? "XiButton1" : "XiButton2");
        };
        auto driver = drive(s);
        EXPECT_EQ(ZDLLMAILSETINI(p), ok ? 1 : 0);
        if (!ok) {
            EXPECT_EQ(folder.read(u"poczta.ini"_s), before);
        }
    }
    const TIniFile file(ini);
    EXPECT_EQ(file.ReadString(u"mail3"_s, u"account"_s, {}), u"Serwis"_s);
    // Seven keys in a section that did not exist before: OK also writes an account nobody edited.
    EXPECT_EQ(file.ReadSection(u"mail1"_s).size(), 7);
    // The password was not touched on the form, yet saving replaces the plain text with its
    // protected form.
    EXPECT_FALSE(QString::fromUtf8(folder.read(u"poczta.ini"_s)).contains(u"jawne"_s));
    EXPECT_EQ(ProtectedValue().readSecret(file, u"mail2"_s, u"ServerPassword"_s).text, u"jawne"_s);
}

} // namespace
