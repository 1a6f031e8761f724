/*
 * Edits the rights of one person as check boxes, four option boxes and a badge code. On first
 * activation the encoded rights are read into klucz, and dekoduj() spreads them over flags and
 * option boxes, from which the check list is ticked. OK runs the other way: koduj() rebuilds klucz
 * from the widgets, the badge is checked, and both are saved in one call. Between those two
 * moments the widgets hold the edited state and klucz still holds what was read.
 */
#include "forms/users/tz_dll_user_uprawnienia.h"

#include "forms/shell/zr_dll_tools.h"
#include "forms/users/rightscatalogue.h"
#include "framework/helpers/rightsstring.h"
#include "framework/helpers/storedpassword.h"
#include "framework/widgets/passwordcharstyle.h"
#include "framework/widgets/txibutton.h"

#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace qbn {

TZ_DLL_User_Uprawnienia::TZ_DLL_User_Uprawnienia(const QString &connectionName, int person, const QString &title,
                                                 QWidget *parent)
    : TagDialog(parent)
    , idu(person)
    , m_store(connectionName)
{
    setObjectName(u"Z_DLL_User_Uprawnienia"_s);
    useLibraryLook();
    setWindowTitle(u"Uprawnienia"_s);
    setFixedSize(520, 674);
    centerWhenShown();

    addButton(this, u"XiButton3"_s, u"skasuj wszystkie"_s, QRect(4, 4, 110, 26));
    addButton(this, u"XiButton4"_s, u"ustaw wszystkie"_s, QRect(118, 4, 110, 26));
    TXiButton *tools = addButton(this, u"XiButton5"_s, u"tools"_s, QRect(232, 4, 60, 26));
    XiButtonInfo = addButton(this, u"XiButton6"_s, u"INFO"_s, QRect(456, 4, 60, 26));

    LabelTitle = new QLabel(title, this);
    LabelTitle->setObjectName(u"LabelTitle"_s);
    LabelTitle->setGeometry(0, 34, 520, 22);
    LabelTitle->setAutoFillBackground(true);
    LabelTitle->setStyleSheet(u"background: black; color: yellow; font-weight: bold;"_s);

    // The first option box shares this panel with its label, so fill() can hide both at once when
    // the catalogue has no entries for it.
    PanelProfil = addPanel(this, u"PanelProfil"_s);
    PanelProfil->setGeometry(0, 58, 520, 30);
    auto *profilLabel = new QLabel(u"Profil"_s, PanelProfil);
    profilLabel->setGeometry(6, 6, 50, 18);
    m_options[0] = new QComboBox(PanelProfil);
    m_options[0]->setGeometry(60, 3, 300, 24);

    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(u"CheckListBox1"_s);
    CheckListBox1->setGeometry(4, 90, 512, 420);

    // The three boxes start at x = 4, 176 and 348. Each is 168 wide, so 4 pixels separate them and
    // the last ends at 516, level with the check list.
    for (int n = 1; n < 4; ++n) {
        m_options[n] = new QComboBox(this);
        m_options[n]->setGeometry(4 + (n - 1) * 172, 514, 168, 24);
    }
    for (int n = 0; n < 4; ++n)
        m_options[n]->setObjectName(u"ComboBox%1"_s.arg(n + 1));

    auto *altLabel = new QLabel(u"Alternatywne hasło logowania (Kod kreskowy)"_s, this);
    altLabel->setGeometry(4, 542, 300, 18);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setGeometry(4, 562, 300, 24);
    // A badge code logs in like a password: it is not shown either.
    PasswordCharStyle::apply(*Edit1, QLatin1Char('#'));
    auto *note1 = new QLabel(u"Uwaga - zmiany uprawnień aktualnie zalogowanego użytkownika"_s, this);
    note1->setGeometry(4, 590, 512, 18);
    auto *note2 = new QLabel(u"obowiązują dopiero po ponownym jego zalogowaniu "_s, this);
    note2->setGeometry(4, 608, 512, 18);
    TXiButton *ok = addButton(this, u"XiButton1"_s, u"OK"_s, QRect(4, 636, 80, 32));
    TXiButton *cancel = addButton(this, u"XiButton2"_s, u"Anuluj"_s, QRect(88, 636, 80, 32));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    QAction *copy = PopupMenu1->addAction(u"Skopiuj uprawnienia do schowka"_s);
    copy->setObjectName(u"Kopiuj"_s);
    QAction *paste = PopupMenu1->addAction(u"Wpisz uprawnienia ze chowka"_s);
    paste->setObjectName(u"Wpisz"_s);

    // These two buttons are looked up by object name, so the names here must match those given to
    // addButton() above.
    connect(findChild<TXiButton *>(u"XiButton3"_s), &TXiButton::clicked, this, [this] { tickAll(false); });
    connect(findChild<TXiButton *>(u"XiButton4"_s), &TXiButton::clicked, this, [this] { tickAll(true); });
    connect(tools, &TXiButton::clicked, this, [this] { PopupMenu1->popup(QCursor::pos()); });
    // Only the check boxes of rights named in the catalogue are copied; the option boxes and the
    // badge code stay out of the buffer. Pasting changes the ticks on screen, and nothing is
    // stored before OK.
    connect(copy, &QAction::triggered, this, [this] {
        const int max = set_upr().max;
        for (int k = 0; k < max && k < CheckListBox1->count(); ++k)
            rightsCopyBuffer()[k] = CheckListBox1->item(k)->checkState() == Qt::Checked;
    });
    connect(paste, &QAction::triggered, this, [this] {
        const int max = set_upr().max;
        for (int k = 0; k < max && k < CheckListBox1->count(); ++k)
            CheckListBox1->item(k)->setCheckState(rightsCopyBuffer()[k] ? Qt::Checked : Qt::Unchecked);
    });
    connect(ok, &TXiButton::clicked, this, &TZ_DLL_User_Uprawnienia::okClicked);
    connect(cancel, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
}

void TZ_DLL_User_Uprawnienia::activated(bool isFirst)
{
    TagDialog::activated(isFirst);
    // The member, not the parameter, decides whether to fill. A later activation therefore leaves
    // the operator's unsaved ticks alone. The flag is set before fill() runs, so an activation
    // arriving meanwhile cannot start a second fill.
    if (!first) {
        first = true;
        fill();
    }
}

void TZ_DLL_User_Uprawnienia::fill()
{
    const TSet_uprawnienia &cat = set_upr();
    const int max = std::min<int>(cat.max, PersonRights::rightCount);
    CheckListBox1->clear();
    XiButtonInfo->setVisible(!cat.htmlinfo.isEmpty());
    // A row is made for every slot of the rights string, whatever the catalogue names, so the row
    // number is also the slot number. With a max of 12, rows 0 to 11 get names and the rest read
    // "Rezerwa".
    for (int k = 0; k < PersonRights::rightCount; ++k) {
        auto *item = new QListWidgetItem(k < max ? cat.name[k] : u"Rezerwa"_s, CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    QString error;
    klucz = m_store.rightsKey(idu, &error);
    if (!error.isEmpty())
        ZDLLInfo(3, error);
    // The badge field starts blank and nothing stored is put into it; text found there at OK was
    // entered in this session.
    Edit1->clear();
    bool anyShown = false;
    for (int n = 0; n < 4; ++n) {
        const QStringList entries = optionEntries(cat.ccoma[n]);
        m_options[n]->clear();
        m_options[n]->addItems(entries);
        QWidget *holder = n == 0 ? PanelProfil : m_options[n];
        holder->setVisible(!entries.isEmpty());
        anyShown = anyShown || !entries.isEmpty();
    }
    CheckListBox1->resize(CheckListBox1->width(), anyShown ? 420 : 484);
    // The option boxes must have their entries by now, because dekoduj() compares each stored
    // index with the number of entries.
    dekoduj();
    for (int k = 0; k < max; ++k)
        CheckListBox1->item(k)->setCheckState(uprawnienia[k] ? Qt::Checked : Qt::Unchecked);
}

// Sets the flags and the option boxes only; ticking the rows is left to fill().
void TZ_DLL_User_Uprawnienia::dekoduj()
{
    const PersonRights r = PersonRights::decode(klucz);
    uprawnienia = r.granted;
    for (int n = 0; n < 4; ++n) {
        QComboBox *box = m_options[n];
        // The first entry is the fallback for a stored index the catalogue no longer offers: index
        // 5 in a box of three entries leaves entry 0 selected. An empty box gets -1, no selection.
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
        if (r.options[n] < box->count())
            box->setCurrentIndex(r.options[n]);
    }
}

void TZ_DLL_User_Uprawnienia::koduj()
{
    PersonRights r;
    for (int k = 0; k < PersonRights::rightCount && k < CheckListBox1->count(); ++k)
        r.granted[k] = CheckListBox1->item(k)->checkState() == Qt::Checked;
    // An empty box reports index -1, which is stored as 0.
    for (int n = 0; n < 4; ++n)
        r.options[n] = std::max(0, m_options[n]->currentIndex());
    klucz = PersonRights::encode(r);
}

void TZ_DLL_User_Uprawnienia::tickAll(bool on)
{
    // Reserve rows past the catalogue's max keep their state. The second bound also covers a list
    // that has not been filled yet.
    const int max = set_upr().max;
    for (int k = 0; k < max && k < CheckListBox1->count(); ++k)
        CheckListBox1->item(k)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TZ_DLL_User_Uprawnienia::okClicked()
{
    koduj();
    const QString badge = StoredPassword::typedText(Edit1->text());
    QString error;
    // A blank badge skips the check and goes to saveRights() as an empty text. A typed one must
    // come back as Free; the other two results return before anything is written, with the form
    // still open.
    if (!badge.isEmpty()) {
        switch (m_store.checkNewPassword(badge, &error, idu, u"UPRAWNIENIA"_s)) {
        case PersonnelStore::PasswordCheck::Taken:
            ZDLLInfo(3, PersonnelStore::passwordTakenText);
            return;
        case PersonnelStore::PasswordCheck::Failed:
            ZDLLInfo(3, error);
            return;
        case PersonnelStore::PasswordCheck::Free:
            break;
        }
    }
    // A failed write says why and keeps the form open with what was chosen.
    if (!m_store.saveRights(idu, klucz, badge, &error)) {
        ZDLLInfo(3, error);
        return;
    }
    closeWithTag(TagOk);
}

} // namespace qbn
