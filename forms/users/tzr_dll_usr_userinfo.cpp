/*
 * Shows one user as a card to read: load() fetches the row, userInfoMarkup() turns its fields into
 * markup and UserPhoto::image() supplies the picture.
 */
#include "forms/users/tzr_dll_usr_userinfo.h"

#include "forms/users/userphoto.h"
#include "framework/widgets/htmllabel.h"
#include "framework/widgets/txibutton.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace qbn {

// Every value is escaped, since a department called "A<B" would otherwise be taken for the start
// of a tag; the labels are fixed texts and go in unchanged. An empty field still gets its line, so
// the card keeps the same layout for each user.
QString userInfoMarkup(const UserFields &f)
{
    auto line = [](const QString &label, const QString &value) {
        return label + u"<ind=\"70\"><b>"_s + value.toHtmlEscaped() + u"</b><br>"_s;
    };
    return u"<font size=\"14\" color=\"clBlue\"><b>"_s + f.nazwisko.toHtmlEscaped() + u" "_s
           + f.imie.toHtmlEscaped() + u"</b></font><br><br>"_s + line(u"Profil"_s, f.profiln)
           + line(u"Funkcja"_s, f.funkcja) + line(u"Wydział"_s, f.wydzial) + line(u"Kontakt 1"_s, f.k1)
           + line(u"Kontakt 2"_s, f.k2);
}

TZR_DLL_USR_USERINFO::TZR_DLL_USR_USERINFO(QWidget *parent)
    : TagDialog(parent)
{
    setObjectName(u"ZR_DLL_USR_USERINFO"_s);
    useToolWindowLook();
    setWindowTitle(u"Info"_s);
    setClientSize(612, 221);
    centerWhenShown();
    QWidget *photoPanel = addPanel(this, u"Panel1"_s, 185, StoredColor::TColor(0x000080));
    photoPanel->setGeometry(8, 8, 157, 185);
    Image1 = new QLabel(photoPanel);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(0, 0, 157, 185);
    Image1->setAlignment(Qt::AlignCenter);
    HTMLabel1 = new HtmlLabel(this);
    HTMLabel1->setObjectName(u"HTMLabel1"_s);
    HTMLabel1->setGeometry(176, 8, 428, 160);
    TXiButton *ok = addButton(this, u"XiButton1"_s, u"OK"_s, QRect(516, 180, 88, 32));
    connect(ok, &TXiButton::clicked, this, [this] { closeWithTag(TagOk); });
}

// No error text is requested, so a missing user and a failed read look alike: the card stays
// empty. Photo data that gives no picture leaves only the panel blank, as the text is set before.
void TZR_DLL_USR_USERINFO::load(const QString &connectionName, int id)
{
    const std::optional<UserRow> row = UserStore(connectionName).readRow(id);
    if (!row)
        return;
    HTMLabel1->setHTMLText(userInfoMarkup(row->fields));
    const QImage picture = UserPhoto::image(row->photo);
    if (!picture.isNull())
        Image1->setPixmap(QPixmap::fromImage(picture));
}

} // namespace qbn
