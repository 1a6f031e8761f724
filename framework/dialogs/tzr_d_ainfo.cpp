/*
 * Shows an HTML message with links and inline pictures and records how the user answered it. The
 * constructor makes the controls and the picture list once; the caller then fills htmli and
 * use_button_anuluj and calls Build, which fits the window around the text. Both buttons and the
 * links end in finish, which stores the answer and closes the form.
 */
#include "framework/dialogs/tzr_d_ainfo.h"

#include "framework/widgets/htmllabel.h"
#include "framework/widgets/txibutton.h"
#include "framework/widgets/windowplacement.h"

#include <QApplication>
#include <QStyle>

using namespace Qt::StringLiterals;

TZR_D_AINFO::TZR_D_AINFO(QWidget *parent) : TagDialog(parent)
{
    setObjectName(u"ZR_D_AINFO"_s);
    useToolWindowLook();
    setFormColor(StoredColor::clWhite);

    // The pictures imgx0..imgx9 stand for: the desktop's standard icons.
    const QStyle::StandardPixmap icons[] = {
        QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
        QStyle::SP_MessageBoxQuestion, QStyle::SP_DialogApplyButton, QStyle::SP_DialogCancelButton,
        QStyle::SP_DialogHelpButton, QStyle::SP_FileIcon, QStyle::SP_DirIcon, QStyle::SP_ComputerIcon};
    // A picture's place in this list is the digit of its imgx word, so reordering the icons
    // changes what existing texts show.
    for (const QStyle::StandardPixmap icon : icons)
        m_images.append(style()->standardIcon(icon).pixmap(16, 16));

    m_label = new fw::HtmlLabel(this);
    m_label->setObjectName(u"HTMLabel1"_s);
    m_label->setImages(m_images);
    m_label->move(8, 8);
    // Upper-casing makes a link named "ok" give the same answer as the OK button.
    connect(m_label, &fw::HtmlLabel::anchorClick, this, [this](const QString &link) { finish(link.toUpper()); });

    m_ok = addButton(this, u"XiButton1"_s, u"OK"_s, QRect(8, 104, 97, 33));
    m_cancel = addButton(this, u"XiButton2"_s, u"Anuluj"_s, QRect(119, 104, 97, 33));
    connect(m_ok, &fw::TXiButton::clicked, this, [this] { finish(u"OK"_s); });
    connect(m_cancel, &fw::TXiButton::clicked, this, [this] { finish(u"ANULUJ"_s); });

    setClientSize(DesignedClient.width(), DesignedClient.height());
}

QString TZR_D_AINFO::expandPictureWords(const QString &html)
{
    QString text = html;
    // Only one digit is matched: "imgx12" becomes the picture 1 followed by a plain "2".
    for (int n = 0; n <= 9; ++n)
        text.replace(u"imgx%1"_s.arg(n), u"<img \"idx:%1\">"_s.arg(n), Qt::CaseInsensitive);
    return text;
}

QSize TZR_D_AINFO::clientSizeFor(QSize label, QSize designed)
{
    QSize client = designed;
    // A label of 300 x 100 gives 330 x 160; one of 200 x 30 keeps the designed size.
    if (label.width() > 210)
        client.setWidth(label.width() + 30);
    if (label.height() > 41)
        client.setHeight(label.height() + 60);
    return client;
}

void TZR_D_AINFO::Build()
{
    // A long line wraps where the window would pass the screen.
    m_label->setWrapWidth(fw::WorkAreaClientLimit().width() - 30);
    m_label->setHTMLText(expandPictureWords(htmli));
    // The window's present size serves as the designed one, so a second Build starts from what the
    // first one left.
    const QSize client = clientSizeFor(m_label->size(), size());
    setClientSize(client.width(), client.height());
    // 44 is the button's height of 33 plus 11 pixels below it.
    m_ok->move(m_ok->x(), client.height() - 44);
    m_cancel->move(m_cancel->x(), client.height() - 44);
    m_cancel->setVisible(use_button_anuluj);
    centerOnScreen();
    Tag = TagCancel;
}

void TZR_D_AINFO::finish(const QString &result)
{
    resultStr = result;
    closeForm();
}
