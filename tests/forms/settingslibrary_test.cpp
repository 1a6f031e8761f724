// The settings dialogs' passwords through the built libQBN_Forms.so: typed and plain passwords go
// to the file only protected and come back in the edits; a stored password the dialog cannot open
// survives "OK"; a read-only settings file is refused with a message while the form stays open.
#include "forms/shell/qbnforms.h"

#include "framework/helpers/protectedvalue.h"
#include "framework/helpers/tinifile.h"
#include "tests/forms/modalanswerer.h"
#include "tests/support/scopedenv.h"
#include "tests/support/tempfolder.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Answers the library's modal windows as they open, in order, by a step each; a window with no
// step left is closed by its border. The library runs its own modal loops, so the answers come
// from a timer inside them.
class LibraryAnswerer
{
public:
    using Step = std::function<void(QWidget &)>;

    // The steps answer windows in opening order, so their list must follow the order in which the
    // tested calls open them.
    explicit LibraryAnswerer(QList<Step> steps) : m_steps(std::move(steps))
    {
        m_timer.setInterval(5);
        // The timer is its own context object, so the connection ends with this member and no tick
        // reaches a destroyed answerer.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { poll(); });
        m_timer.start();
    }
    const QStringList &seen() const { return m_seen; }

private:
    // A window answered once is left alone when it becomes the active one again (after its own
    // question closes). The step runs outside the timer's slot, so that the timer keeps firing
    // inside the modal loop of a question the step opens.
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        // A QPointer turns null when its window is destroyed, so a later window at the same
        // address is not taken for an answered one.
        for (const QPointer<QWidget> &done : m_handled) {
            if (done == w)
                return;
        }
        // The window is marked before its step runs. The step waits for the event loop, and a tick
        // in between must not take a second step for the same window.
        m_handled << w;
        // Windows closed for want of a step are recorded too, so comparing seen() with the
        // expected names also exposes an unexpected message box.
        m_seen << w->objectName();
        QPointer<QWidget> target = w;
        Step step = m_steps.isEmpty() ? Step([](QWidget &x) { x.close(); }) : m_steps.takeFirst();
        QTimer::singleShot(0, &m_timer, [target, step] {
            if (target)
                step(*target);
        });
    }

    QList<Step> m_steps;
    QStringList m_seen;
    QList<QPointer<QWidget>> m_handled;
    QTimer m_timer;
};

using formtest::clickNow;
using formtest::named;

// Gives null when the widget found is not a QLineEdit. The tests use the result unchecked, so the
// name must be that of a line edit.
QLineEdit *edit(QWidget &form, const char *name)
{
    return qobject_cast<QLineEdit *>(named(form, name));
}

class SettingsThroughTheLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a dialog.
        // RTLD_NODELETE keeps the library mapped after dlclose, so its code and static data stay
        // in place from one test to the next.
        handle = dlopen(QBN_FORMS_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        ASSERT_NE(handle, nullptr) << dlerror();
        // decltype takes the signature from the header, so the pointer follows a change of the
        // declaration. The lookup itself is by the plain, unmangled name.
        mailSet = reinterpret_cast<decltype(ZDLLMAILSETINI) *>(dlsym(handle, "ZDLLMAILSETINI"));
        eurekaSet = reinterpret_cast<decltype(ZDLLLOG_EUREKASET) *>(dlsym(handle, "ZDLLLOG_EUREKASET"));
        ASSERT_TRUE(mailSet && eurekaSet);
    }
    void TearDown() override
    {
        // TearDown runs after a failed SetUp as well, when the handle can still be null.
        if (handle)
            dlclose(handle);
    }

    std::int32_t mail()
    {
        // The settings path travels in s2 as a raw pointer into iniUtf8, a member that outlives
        // the call. The tests expect 1 after a saved form and 0 after a cancelled one.
        TDLL_Params p;
        p.s2 = iniUtf8.constData();
        return mailSet(p);
    }
    bool eureka() { return eurekaSet(iniUtf8.constData()); }

    // The marker default tells an absent key from a key stored with an empty value.
    QString read(const QString &section, const QString &key) const
    {
        return TIniFile(ini).ReadString(section, key, u"<none>"_s);
    }
    QString secret(const QString &section, const QString &key) const
    {
        const ProtectedValue::Result r = ProtectedValue().readSecret(TIniFile(ini), section, key);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        // The text alone does not show how it was stored; this check does.
        EXPECT_FALSE(r.wasPlain) << key.toStdString();
        return r.text;
    }
    QString fileText() const { return QString::fromUtf8(folder.read(u"sets.ini"_s)); }

    // Members are initialized in the order of declaration: config must come before xdg, and folder
    // before ini and iniUtf8, since each later one is built from the earlier.
    TempFolder folder;
    TempFolder config;
    ScopedEnv xdg{"XDG_CONFIG_HOME", config.path()};
    const QString ini = folder.filePath(u"sets.ini"_s);
    const QByteArray iniUtf8 = ini.toUtf8();
    void *handle = nullptr;
    decltype(ZDLLMAILSETINI) *mailSet = nullptr;
    decltype(ZDLLLOG_EUREKASET) *eurekaSet = nullptr;
};

TEST_F(SettingsThroughTheLibrary, PasswordsRoundTripAndTheFileNeverHoldsThemInClear)
{
    TIniFile(ini).WriteString(u"mail1"_s, u"ServerPassword"_s, u"stare-jawne"_s);
    TIniFile(ini).WriteString(u"EurekaSets"_s, u"pass"_s, u"raport-jawne"_s);

    {
        // The block ends this answerer before the next one is made. With its steps used up, a
        // timer still running could close the second mail form by its border.
        LibraryAnswerer first({
            [](QWidget &w) {
                EXPECT_EQ(edit(w, "EditServerPassword1")->text(), u"stare-jawne"_s);
                QTest::keyClicks(edit(w, "EditServerPassword3"), "trzecie-haslo");
                clickNow(w, "XiButton1");
            },
            [](QWidget &w) {
                EXPECT_EQ(edit(w, "Edit7")->text(), u"raport-jawne"_s);
                clickNow(w, "XiButton1");
            },
            [](QWidget &w) { clickNow(w, "XiButton1"); },
        });
        EXPECT_EQ(mail(), 1);
        EXPECT_TRUE(eureka());
        EXPECT_EQ(first.seen(), (QStringList{u"ZR_Mail_SetForm"_s, u"ZR_DLL_LOG_EurekaSet"_s, u"ZR_DLL_D_D1"_s}));
    }

    for (const char *clear : {"stare-jawne", "trzecie-haslo", "raport-jawne"})
        EXPECT_FALSE(fileText().contains(QLatin1String(clear))) << clear;
    EXPECT_EQ(secret(u"mail1"_s, u"ServerPassword"_s), u"stare-jawne"_s);
    EXPECT_EQ(secret(u"mail3"_s, u"ServerPassword"_s), u"trzecie-haslo"_s);
    // Nothing was typed for the second account: its key is written with an empty value, not
    // protected and not left out.
    EXPECT_EQ(read(u"mail2"_s, u"ServerPassword"_s), QString());
    EXPECT_EQ(secret(u"EurekaSets"_s, u"pass"_s), u"raport-jawne"_s);

    QString shown;
    LibraryAnswerer again({[&](QWidget &w) {
        // The edit is read inside the step, while the form is surely there, and compared after the
        // call returns.
        shown = edit(w, "EditServerPassword3")->text();
        clickNow(w, "XiButton2");
    }});
    EXPECT_EQ(mail(), 0);
    EXPECT_EQ(shown, u"trzecie-haslo"_s);
}

TEST_F(SettingsThroughTheLibrary, AStoredPasswordThatDoesNotOpenSurvivesOk)
{
    TempFolder elsewhere;
    // A value protected with another key file is well formed, but the key the dialogs use does not
    // open it.
    const QString foreign = ProtectedValue(elsewhere.filePath(u"protect.key"_s)).protect(u"cudze"_s).text;
    // Without this check a failed protect() could leave a value that is not protected, and the
    // test would no longer be about an unopenable one.
    ASSERT_TRUE(ProtectedValue::isProtected(foreign));
    TIniFile(ini).WriteString(u"mail2"_s, u"ServerPassword"_s, foreign);
    TIniFile(ini).WriteString(u"EurekaSets"_s, u"pass"_s, foreign);

    bool mailNote = false, eurekaNote = false;
    LibraryAnswerer answers({
        [&](QWidget &w) {
            EXPECT_EQ(edit(w, "EditServerPassword2")->text(), QString());
            // isHidden() looks at the note's own state, whereas isVisible() would also need its
            // parents to be on screen.
            mailNote = !named(w, "PasswordNote2")->isHidden();
            // Another field of the same account changes, so "OK" has to write section mail2 and
            // still leave its password alone.
            QTest::keyClicks(edit(w, "EditAccount2"), "Biuro");
            clickNow(w, "XiButton1");
        },
        [&](QWidget &w) {
            EXPECT_EQ(edit(w, "Edit7")->text(), QString());
            eurekaNote = named(w, "PassNote")->isVisible();
            clickNow(w, "XiButton1");
        },
        [](QWidget &w) { clickNow(w, "XiButton1"); },
    });
    EXPECT_EQ(mail(), 1);
    EXPECT_TRUE(eureka());
    EXPECT_TRUE(mailNote);
    EXPECT_TRUE(eurekaNote);
    EXPECT_EQ(read(u"mail2"_s, u"ServerPassword"_s), foreign);
    EXPECT_EQ(read(u"mail2"_s, u"account"_s), u"Biuro"_s);
    EXPECT_EQ(read(u"EurekaSets"_s, u"pass"_s), foreign);
    // The section held one key before the call; nine now show that the other settings were saved
    // around the kept password.
    EXPECT_EQ(TIniFile(ini).ReadSection(u"EurekaSets"_s).size(), 9);
}

TEST_F(SettingsThroughTheLibrary, AReadOnlySettingsFileIsRefusedWithAMessageAndTheFormStaysOpen)
{
    TIniFile(ini).WriteString(u"mail1"_s, u"account"_s, u"stare"_s);
    ASSERT_TRUE(QFile::setPermissions(ini, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString before = fileText();

    // These must outlive the answerer, whose steps refer to them. A QPointer also tells a
    // destroyed form from an open one.
    QPointer<QWidget> mailForm, eurekaForm;
    bool mailOpen = false, eurekaOpen = false;
    // The message box has one button; the form is still there after it and is then cancelled.
    const auto message = [](QPointer<QWidget> &form, bool &open) {
        // The captures refer to the caller's variables, not to the parameters of this lambda, so
        // they stay valid after it has returned.
        return [&form, &open](QWidget &w) {
            EXPECT_FALSE(named(w, "XiButton2")->isVisible());
            clickNow(w, "XiButton1");
            // The check is posted so that the message box can close first. It also has to cancel
            // the form itself, because the answerer gives no second step to a window it has
            // answered.
            QTimer::singleShot(0, [&form, &open] {
                open = form && form->isVisible();
                if (form)
                    clickNow(*form, "XiButton2");
            });
        };
    };
    LibraryAnswerer answers({
        [&](QWidget &w) {
            mailForm = &w;
            QTest::keyClicks(edit(w, "EditAccount1"), "nowe");
            clickNow(w, "XiButton1");
        },
        message(mailForm, mailOpen),
        [&](QWidget &w) {
            eurekaForm = &w;
            clickNow(w, "XiButton1");
        },
        [](QWidget &w) { clickNow(w, "XiButton1"); },
        message(eurekaForm, eurekaOpen),
    });
    EXPECT_EQ(mail(), 0);
    EXPECT_FALSE(eureka());
    EXPECT_TRUE(mailOpen);
    EXPECT_TRUE(eurekaOpen);
    EXPECT_EQ(answers.seen(), (QStringList{u"ZR_Mail_SetForm"_s, u"ZR_DLL_D_D1"_s, u"ZR_DLL_LOG_EurekaSet"_s,
                                           u"ZR_DLL_D_D1"_s, u"ZR_DLL_D_D1"_s}));
    // Comparing the whole text shows that the refused save left no partial change behind.
    EXPECT_EQ(fileText(), before);
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace
