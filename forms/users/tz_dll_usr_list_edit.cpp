/*
 * Edits one user row in three modes that share the same widgets. The constructor only creates and
 * connects them; build() then fills the lists, resets the state and loads the source row, so it
 * has to run before okClicked() can gather anything. The password, department and photo handlers
 * keep their results in pass, m_wId and m_photo, because the widgets show only a mask, a phrase or
 * a picture. okClicked() checks the input, collects the rest through fields() and hands it all to
 * UserStore::save(); id_out then carries the written row's id to the caller.
 */
#include "forms/users/tz_dll_usr_list_edit.h"

#include "forms/shell/zr_dll_tools.h"
#include "forms/users/newpassword.h"
#include "forms/users/userphoto.h"
#include "framework/helpers/storedpassword.h"
#include "framework/widgets/filedialog.h"
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/passwordcharstyle.h"
#include "framework/widgets/tmultiedit.h"
#include "framework/widgets/txibutton.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qbn {

namespace {

QLabel *addLabel(QWidget *parent, const QString &caption, const QRect &geometry)
{
    auto *label = new QLabel(caption, parent);
    label->setGeometry(geometry);
    return label;
}

// The caption takes the 16 pixels directly above y: for y = 76 it covers 60 to 76 and the box 76
// to 100. With rows 46 pixels apart this leaves a gap of 6 before the next caption.
QLineEdit *addEdit(QWidget *parent, const char *name, const QString &caption, int y, int width = 300)
{
    addLabel(parent, caption, QRect(12, y - 16, 300, 16));
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(12, y, width, 24);
    return edit;
}

} // namespace

// The position of a name is the status number kept in the row, so reordering the entries or
// inserting one in the middle would change what stored rows mean.
const QStringList TZ_DLL_USR_List_Edit::statusNames = {u"PRACUJE"_s, u"CZASOWO ZABLOKOWANY"_s, u"NIE PRACUJE"_s};
const QString TZ_DLL_USR_List_Edit::noPasswordText = u"hasło niezdefiniowane !!"_s;

// Reads no user data; the profile and rights lists stay empty until build(). Every widget gets the
// form or one of its panels as parent, so Qt deletes them with the form and the raw pointers need
// no cleanup.
TZ_DLL_USR_List_Edit::TZ_DLL_USR_List_Edit(const QString &connectionName, const UserListSetup &setup, QWidget *parent)
    : TagDialog(parent)
    , DBHandle(connectionName)
    , m_setup(setup)
    , m_store(connectionName)
{
    setObjectName(u"Z_DLL_USR_List_Edit"_s);
    useLibraryLook();
    setWindowTitle(u"Edycja danych użytkownika"_s);
    setClientSize(924, 547);
    centerWhenShown();

    QWidget *header = addPanel(this, u"Panel1"_s, 50, StoredColor::TColor(0xFFFFFF));
    header->setGeometry(0, 0, 924, 50);
    LabelMode = addLabel(header, QString(), QRect(60, 12, 500, 26));
    LabelMode->setObjectName(u"LabelMode"_s);
    QFont big = LabelMode->font();
    big.setPointSize(14);
    big.setBold(true);
    LabelMode->setFont(big);

    Edit1 = addEdit(this, "Edit1", u"Nazwisko"_s, 76);
    Edit2 = addEdit(this, "Edit2", u"Imie"_s, 122);
    Edit3 = addEdit(this, "Edit3", u"Funkcja"_s, 168);
    Edit4 = addEdit(this, "Edit4", u"Dział / wydział"_s, 214, 270);
    TXiButton *deptButton = addButton(this, u"XiButton5"_s, u"..."_s, QRect(286, 214, 26, 24));
    addLabel(this, u"Status"_s, QRect(12, 244, 300, 16));
    MultiEdit1 = new TMultiEdit(this);
    MultiEdit1->setObjectName(u"MultiEdit1"_s);
    MultiEdit1->setMeMode(meStringList);
    MultiEdit1->setVList(statusNames);
    MultiEdit1->setGeometry(12, 260, 300, 24);
    Edit5 = addEdit(this, "Edit5", u"Kontakt 1"_s, 306);
    Edit6 = addEdit(this, "Edit6", u"Kontakt 2"_s, 352);

    addLabel(this, u"Hasło"_s, QRect(12, 382, 300, 16));
    PassDisplay = new QLabel(this);
    PassDisplay->setObjectName(u"PassDisplay"_s);
    PassDisplay->setFrameShape(QFrame::Box);
    PassDisplay->setGeometry(12, 398, 270, 24);
    TXiButton *passButton = addButton(this, u"XiButton3"_s, u"..."_s, QRect(286, 398, 26, 24));
    Edit7 = addEdit(this, "Edit7", u"Alternatywne Hasło (kod kreskowy)"_s, 444);
    // A badge code logs in like a password: it is not shown either.
    PasswordCharStyle::apply(*Edit7, QLatin1Char('#'));

    QWidget *photoPanel = addPanel(this, u"Panel2"_s, 185, StoredColor::TColor(0x000080));
    photoPanel->setGeometry(330, 60, 157, 185);
    Image1 = new QLabel(photoPanel);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(0, 0, 157, 185);
    Image1->setAlignment(Qt::AlignCenter);
    TXiButton *photoButton = addButton(this, u"XiButton6"_s, u"Dodaj / zmień"_s, QRect(330, 250, 100, 26));
    TXiButton *removePhotoButton = addButton(this, u"XiButton7"_s, u"Usuń"_s, QRect(434, 250, 53, 26));
    addLabel(this, u"Uwagi"_s, QRect(330, 290, 157, 16));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setGeometry(330, 306, 157, 162);

    addLabel(this, u"Profil"_s, QRect(504, 60, 400, 16));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->setGeometry(504, 76, 408, 24);
    addLabel(this, u"Dodatkowe uprawnienia (lub ograniczenie uprawnień)"_s, QRect(504, 108, 408, 16));
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(u"CheckListBox1"_s);
    CheckListBox1->setGeometry(504, 124, 408, 344);

    TXiButton *ok = addButton(this, u"XiButton1"_s, u"OK"_s, QRect(724, 500, 90, 32));
    TXiButton *cancel = addButton(this, u"XiButton2"_s, u"Anuluj"_s, QRect(822, 500, 90, 32));

    // The box opens its list of entries as a menu; any entry chosen from it counts as the
    // operator's pick, the one already shown included.
    connect(MultiEdit1, &TMultiEdit::OnButtonClick, this, [this] {
        // The menu is looked up at each click of the button. Should the same menu be found twice,
        // the second connection only sets the flag to true again.
        if (auto *menu = MultiEdit1->findChild<QMenu *>(u"ListMenu"_s))
            connect(menu, &QMenu::triggered, this, [this] { m_statusPicked = true; });
    });
    connect(passButton, &TXiButton::clicked, this, &TZ_DLL_USR_List_Edit::passwordClicked);
    connect(deptButton, &TXiButton::clicked, this, &TZ_DLL_USR_List_Edit::departmentClicked);
    connect(photoButton, &TXiButton::clicked, this, &TZ_DLL_USR_List_Edit::photoClicked);
    connect(removePhotoButton, &TXiButton::clicked, this, &TZ_DLL_USR_List_Edit::removePhotoClicked);
    connect(ok, &TXiButton::clicked, this, &TZ_DLL_USR_List_Edit::okClicked);
    connect(cancel, &TXiButton::clicked, this, [this] {
        id_out = 0;
        closeWithTag(TagCancel);
    });
}

// Fills the lists, puts the state members back to the values of a new user and then, for edit and
// clone, overwrites them from the row. The order matters: the profile index and the check marks of
// the row can only be applied once the entries exist.
void TZ_DLL_USR_List_Edit::build(int buildMode, int row)
{
    mode = buildMode;
    idd = row;
    CheckListBox1->clear();
    // Item k stands for right k, and fields() reads the marks back by the same index, so nothing
    // may be sorted or left out here, not even an empty name.
    for (int k = 0; k < UserListSetup::rightCount; ++k) {
        auto *item = new QListWidgetItem(m_setup.listau_n[k], CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        if (m_setup.listau_mode[k])
            item->setForeground(Qt::red);
    }
    ComboBox1->clear();
    ComboBox1->addItems(m_setup.profiles());
    // profil_c may be 0, and the box is still given one visible row.
    ComboBox1->setMaxVisibleItems(std::max(1, m_setup.profil_c));
    static const QString headings[] = {u"Dodaj nowego użytkownika"_s, u"Edytuj użytkownika"_s,
                                       u"Klonuj użytkownika"_s};
    // A mode outside 0 to 2 takes the nearest heading, so 5 shows the one for 2.
    LabelMode->setText(headings[std::clamp(mode, 0, 2)]);

    pass = {};
    m_storedPassa.clear();
    m_storedProfil = 0;
    m_storedProfiln.clear();
    m_storedStatus = 0;
    m_statusPicked = false;
    m_photo.clear();
    m_photoChanged = false;
    resetuj_img = false;
    m_wId = 0;
    MultiEdit1->SetIDSList(0);
    // With no profiles at all the index is -1, and fields() then falls back to the stored profile,
    // which for a new user is 0 with an empty name.
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    if (mode != UserStore::Add) {
        QString error;
        const std::optional<UserRow> r = m_store.readRow(idd, &error);
        if (!error.isEmpty())
            ZDLLInfo(3, error);
        // Without a row the defaults set above stay, and the form still opens.
        if (r) {
            const UserFields &f = r->fields;
            Edit1->setText(f.nazwisko);
            Edit2->setText(f.imie);
            Edit3->setText(f.funkcja);
            Edit4->setText(f.wydzial);
            m_wId = f.wId;
            m_storedStatus = f.status;
            MultiEdit1->SetIDSList(f.status);
            Edit5->setText(f.k1);
            Edit6->setText(f.k2);
            Memo1->setPlainText(f.opis);
            m_storedProfil = f.profil;
            m_storedProfiln = f.profiln;
            // A stored index the list lacks selects nothing: with 5 profiles a stored 7 gives -1,
            // and fields() writes 7 and its stored name back. Choosing entry 0 instead would
            // silently change the user's profile on the next save.
            ComboBox1->setCurrentIndex(f.profil >= 0 && f.profil < ComboBox1->count() ? f.profil : -1);
            for (int k = 0; k < UserListSetup::rightCount; ++k)
                CheckListBox1->item(k)->setCheckState(f.u[k] ? Qt::Checked : Qt::Unchecked);
            m_photo = r->photo;
            if (!m_photo.isEmpty())
                QApplication::beep();
            // Only an edit carries the two stored passwords over. A clone gets the fields and the
            // photo, but its pass stays as reset above, so okClicked() asks for a new one.
            if (mode == UserStore::Edit) {
                pass = PersonPassword{r->pass, false};
                m_storedPassa = r->passa;
            }
        }
    }
    showPassword();
    showPhoto();
}

// The focus is set at the first activation only; later ones, such as the return from a picker,
// leave the cursor where the operator had it.
void TZ_DLL_USR_List_Edit::activated(bool first)
{
    TagDialog::activated(first);
    if (first)
        Edit1->setFocus();
}

// A newly typed password of 5 characters shows as five "#", so the operator can check its length;
// a stored one shows eight, however long it is.
void TZ_DLL_USR_List_Edit::showPassword()
{
    // A stored value is never shown; its length says nothing either, so a fixed run of "#".
    if (!pass.isSet())
        PassDisplay->setText(noPasswordText);
    else
        PassDisplay->setText(QString(pass.newlyTyped ? pass.value.size() : 8, u'#'));
}

// Touches the label only. Data that gives no picture blanks it, yet stays in m_photo, so a clone
// still takes it along.
void TZ_DLL_USR_List_Edit::showPhoto()
{
    const QImage picture = UserPhoto::image(m_photo);
    if (picture.isNull())
        Image1->clear();
    else
        Image1->setPixmap(QPixmap::fromImage(picture));
}

// pass is replaced only after the store's check has been accepted; an empty entry or a refusal
// keeps the former password. An edit passes its row id to the check, the other modes pass 0
// because their row does not exist yet.
void TZ_DLL_USR_List_Edit::passwordClicked()
{
    const QString typed = askNewPassword(this);
    if (typed.isEmpty())
        return;
    QString error;
    if (!newPasswordAccepted(m_store.checkNewPassword(typed, mode == UserStore::Edit ? idd : 0, &error), error))
        return;
    pass = PersonPassword{typed, true};
    showPassword();
}

// Phrase and number are taken over together. An id of 0 means nothing was chosen and leaves both
// as they were.
void TZ_DLL_USR_List_Edit::departmentClicked()
{
    const UserListSetup::Department chosen = m_setup.pickDepartment(DBHandle);
    if (chosen.id != 0) {
        Edit4->setText(chosen.phrase);
        m_wId = static_cast<int>(chosen.id);
    }
}

// Nothing changes until the file has been loaded, so a cancelled dialog or a refused file keeps
// the previous photo. The warning about the size comes after the photo has been taken over and
// does not reject it.
void TZ_DLL_USR_List_Edit::photoClicked()
{
    FileDialog dialog(this);
    dialog.setObjectName(u"OpenPictureDialog1"_s);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(u"Bmp, JPG (*.jpg *.jpeg *.bmp)"_s);
    if (runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const UserPhoto::Loaded loaded = UserPhoto::fromFile(dialog.selectedFiles().constFirst());
    if (!loaded.ok()) {
        ZDLLInfo(loaded.kind, loaded.message);
        return;
    }
    m_photo = loaded.jpeg;
    m_photoChanged = true;
    resetuj_img = false;
    Image1->setPixmap(QPixmap::fromImage(loaded.image));
    if (UserPhoto::largerThanRecommended(Image1->parentWidget()->size(), loaded.image.size()))
        ZDLLInfo(2, UserPhoto::largerThanRecommendedText);
}

// The empty data counts as a change; without the flag okClicked() would leave photo unassigned and
// the removal would not reach save().
void TZ_DLL_USR_List_Edit::removePhotoClicked()
{
    m_photo.clear();
    m_photoChanged = true;
    resetuj_img = true;
    Image1->clear();
}

// Gathers the form into one record for save(). Profile and status can hold stored values that
// their boxes have no entry for; those are passed through instead of being replaced by whatever
// the box shows.
UserFields TZ_DLL_USR_List_Edit::fields() const
{
    UserFields f;
    f.profil = ComboBox1->currentIndex();
    f.profiln = ComboBox1->currentText();
    if (f.profil < 0) {
        // A profile the program no longer lists (or none at all) is kept as stored.
        f.profil = m_storedProfil;
        f.profiln = m_storedProfiln;
    }
    f.nazwisko = Edit1->text();
    f.imie = Edit2->text();
    f.wydzial = Edit4->text();
    f.wId = m_wId;
    f.funkcja = Edit3->text();
    // A negative idd() from the box is written as 0.
    f.status = std::max(0, MultiEdit1->idd());
    // With a stored 7 and idd() at 0, the 7 is written back. If the operator picks the first entry
    // from the menu, idd() is 0 as well, but m_statusPicked is set and 0 is written; without the
    // flag the two cases could not be told apart.
    const bool statusListed = m_storedStatus >= 0 && m_storedStatus < statusNames.size();
    if (!statusListed && !m_statusPicked && MultiEdit1->idd() == 0)
        f.status = m_storedStatus;
    f.k1 = Edit5->text();
    f.k2 = Edit6->text();
    f.opis = Memo1->toPlainText();
    // Needs the items made by build(): item(k) returns null past the end of the list and would be
    // dereferenced here. The rightCount of UserFields therefore must not exceed the one in
    // UserListSetup.
    for (int k = 0; k < UserFields::rightCount; ++k)
        f.u[k] = CheckListBox1->item(k)->checkState() == Qt::Checked;
    return f;
}

// The checks run from the cheapest to the one that asks the store, and each failure returns with
// the form still open. The form closes with TagOk only after save() has returned an id.
void TZ_DLL_USR_List_Edit::okClicked()
{
    if (Edit1->text().isEmpty()) {
        ZDLLInfo(2, u"Pole nazwisko nie może być puste"_s);
        return;
    }
    if (!pass.isSet()) {
        ZDLLInfo(2, u"Nie podano hasła !"_s);
        return;
    }
    // Files are already limited by UserPhoto::fromFile(); this test also covers a stored photo
    // read by build(), even when it was not changed.
    if (m_photo.size() >= UserStore::photoByteLimit) {
        ZDLLInfo(4, UserPhoto::tooManyBytesText);
        return;
    }
    const int edited = mode == UserStore::Edit ? idd : 0;
    // build() does not put the stored alternative password into Edit7, so an empty box means
    // "unchanged" in an edit, and the stored value is passed on. For a new or cloned user the
    // empty box means none.
    PersonPassword passa{mode == UserStore::Edit ? m_storedPassa : QString(), false};
    const QString typedPassa = StoredPassword::typedText(Edit7->text());
    QString error;
    if (!typedPassa.isEmpty()) {
        if (!newPasswordAccepted(m_store.checkNewPassword(typedPassa, edited, &error), error))
            return;
        passa = PersonPassword{typedPassa, true};
    }
    // A clone takes the source's photo along; an edit writes it only when it changed.
    PhotoChange photo;
    if (m_photoChanged || (mode != UserStore::Edit && !m_photo.isEmpty()))
        photo = m_photo;
    // The mode is clamped as in build(), so the row is written in the mode the heading announced.
    const std::optional<int> written =
        m_store.save(static_cast<UserStore::Mode>(std::clamp(mode, 0, 2)), idd, fields(), pass, passa, photo, &error);
    if (!written) {
        // The database's reason; the form stays open with what was typed.
        ZDLLInfo(3, error);
        return;
    }
    id_out = *written;
    closeWithTag(TagOk);
}

} // namespace qbn
