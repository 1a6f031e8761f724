/*
 * Collects one person's fields and password for the caller, which does the saving. The caller may
 * fill the dialog with setValues(), shows it, and after TagOk reads values() and pass. The
 * password is kept apart from the other fields: passwordClicked() asks for a new one, has it
 * checked against those in use and stores it in pass marked as newly typed. okClicked() closes the
 * dialog only when there is a surname and a password.
 */
#include "forms/users/tz_dll_user_form_edit.h"

#include "forms/shell/zr_dll_tools.h"
#include "forms/users/newpassword.h"
#include "framework/widgets/txibutton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace qbn {

namespace {

QLineEdit *addEdit(QWidget *parent, const char *name, const QString &caption, int y)
{
    auto *label = new QLabel(caption, parent);
    label->setGeometry(8, y + 3, 90, 18);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(100, y, 250, 24);
    return edit;
}

} // namespace

TZ_DLL_User_Form_edit::TZ_DLL_User_Form_edit(const QString &caption, QWidget *parent)
    : TagDialog(parent)
{
    setObjectName(u"Z_DLL_User_Form_edit"_s);
    useLibraryLook();
    setWindowTitle(caption);
    setFixedSize(557, 381);

    Edit1 = addEdit(this, "Edit1", u"Nazwisko"_s, 8);
    Edit2 = addEdit(this, "Edit2", u"Imie"_s, 36);
    Edit3 = addEdit(this, "Edit3", u"Funkcja"_s, 64);
    auto *passLabel = new QLabel(u"Hasło"_s, this);
    passLabel->setGeometry(8, 95, 90, 18);
    PassDisplay = new QLabel(this);
    PassDisplay->setObjectName(u"PassDisplay"_s);
    PassDisplay->setFrameShape(QFrame::Box);
    PassDisplay->setGeometry(100, 92, 210, 24);
    TXiButton *passButton = addButton(this, u"XiButton3"_s, u"..."_s, QRect(314, 92, 36, 24));
    Edit4 = addEdit(this, "Edit4", u"Dział"_s, 120);
    addButton(this, u"XiButton4"_s, u"..."_s, QRect(354, 120, 24, 24));
    auto *statusLabel = new QLabel(u"Status"_s, this);
    statusLabel->setGeometry(8, 151, 90, 18);
    Status = new QComboBox(this);
    Status->setObjectName(u"Status"_s);
    // The order of these entries matters: setValues() and values() both take index 1 for blocked,
    // and index 0 is everything else.
    Status->addItems({u"Pracuje"_s, u"Nie pracuje / zablokowany"_s});
    Status->setGeometry(100, 148, 250, 24);
    auto *contactLabel = new QLabel(u"Dane\nkontaktowe"_s, this);
    contactLabel->setGeometry(8, 180, 90, 36);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setGeometry(100, 178, 449, 76);
    auto *remarksLabel = new QLabel(u"Uwagi"_s, this);
    remarksLabel->setGeometry(8, 262, 90, 18);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(u"Memo2"_s);
    Memo2->setGeometry(100, 260, 449, 76);
    TXiButton *ok = addButton(this, u"XiButton1"_s, u"OK"_s, QRect(384, 344, 80, 30));
    TXiButton *cancel = addButton(this, u"XiButton2"_s, u"Anuluj"_s, QRect(468, 344, 80, 30));

    connect(passButton, &TXiButton::clicked, this, &TZ_DLL_User_Form_edit::passwordClicked);
    connect(ok, &TXiButton::clicked, this, &TZ_DLL_User_Form_edit::okClicked);
    connect(cancel, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
}

void TZ_DLL_User_Form_edit::setValues(const PersonFields &f, const QString &storedPassword)
{
    Edit1->setText(f.nazwisko);
    Edit2->setText(f.imie);
    Edit3->setText(f.funkcja);
    Edit4->setText(f.wydzial);
    Status->setCurrentIndex(f.blocked ? 1 : 0);
    Memo1->setPlainText(f.kontakty);
    Memo2->setPlainText(f.opis);
    // The false mark makes storedValue() pass the text through as it is; marked as typed, an
    // already stored value would be converted once more.
    pass = PersonPassword{storedPassword, false};
}

PersonFields TZ_DLL_User_Form_edit::values() const
{
    PersonFields f;
    f.nazwisko = Edit1->text();
    f.imie = Edit2->text();
    f.funkcja = Edit3->text();
    f.wydzial = Edit4->text();
    f.blocked = Status->currentIndex() == 1;
    f.kontakty = Memo1->toPlainText();
    f.opis = Memo2->toPlainText();
    return f;
}

void TZ_DLL_User_Form_edit::activated(bool first)
{
    TagDialog::activated(first);
    // Later activations, such as coming back from the password prompt, must not reset Tag, so the
    // cancel default is set on the first one only.
    if (first) {
        Tag = TagCancel;
        showPassword();
    }
}

// A typed password of five characters shows five "#", while a stored one shows eight whatever its
// length.
void TZ_DLL_User_Form_edit::showPassword()
{
    // A stored value is never shown; its length says nothing either, so a fixed run of "#".
    if (!pass.isSet())
        PassDisplay->clear();
    else
        PassDisplay->setText(QString(pass.newlyTyped ? pass.value.size() : 8, u'#'));
}

void TZ_DLL_User_Form_edit::passwordClicked()
{
    const QString typed = askNewPassword(this);
    // An empty answer keeps the password held so far, so this button can replace a password but
    // not remove it.
    if (typed.isEmpty())
        return;
    QString error;
    // The check runs before pass is touched, so after a refusal or a failed check the earlier
    // password, stored or typed, stays in force. On acceptance nothing is written yet; that is
    // left to the caller's save.
    if (!newPasswordAccepted(PersonnelStore(DBHandle).checkNewPassword(typed, &error, idd), error))
        return;
    pass = PersonPassword{typed, true};
    showPassword();
}

void TZ_DLL_User_Form_edit::okClicked()
{
    if (Edit1->text().isEmpty()) {
        ZDLLInfo(3, u"Pole nazwisko nie może być puste"_s);
        return;
    }
    // A stored password counts as set, so an edited person who has one needs no new one, while a
    // new person can't be accepted without typing one.
    if (!pass.isSet()) {
        ZDLLInfo(3, u"Nie podano hasła !"_s);
        return;
    }
    closeWithTag(TagOk);
}

} // namespace qbn
