/*
 * Holds the resources that other windows share and carries out the editing commands of the memo
 * popup menu. The constructor draws the pictures, builds the alert window and the menu, and then
 * registers the form both in g_instance and with TZR_Tools. AdvMemoSet attaches a memo to the
 * shared style and menu; a chosen item passes through aa2Click, which finds the memo concerned and
 * gives the item's tag to ADVMEMOEdit. The alert window, spare memo and menu are children of the
 * form, so pointers to them must not be kept beyond its life.
 */
#include "framework/dialogs/tzr_f_datam.h"

#include "framework/core/tzr_tools.h"
#include "framework/core/tzr_vclstyle.h"
#include "framework/dialogs/advalertwindow.h"
#include "framework/dialogs/advmemo.h"
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/printdialog.h"
#include "framework/helpers/storedcolor.h"
#include "framework/helpers/clock.h"
#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/tmysystem.h"
#include "framework/helpers/tmytime.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QStyle>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {

TZR_F_DataM *g_instance = nullptr;

// The gradient runs from g.from at the top to g.to at the bottom. It covers the whole pixmap, so
// the undefined contents of a new QPixmap need no clearing first.
QPixmap gradientPicture(QSize size, const TZR_VCLStyle::Gradient &g)
{
    QPixmap p(size);
    QPainter painter(&p);
    QLinearGradient lg(0, 0, 0, size.height());
    lg.setColorAt(0, StoredColor::toQColor(g.from));
    lg.setColorAt(1, StoredColor::toQColor(g.to));
    painter.fillRect(p.rect(), lg);
    return p;
}

// A side-panel button picture: a small arrow pointing left (close) or right (open).
QPixmap arrowPicture(bool pointsLeft, QSize size = QSize(9, 40))
{
    QPixmap p(size);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x40, 0x40, 0x40));
    const qreal cy = size.height() / 2.0;
    // With the default 9 x 40 size the triangle spans x 1.5 to 7.5 and y 15 to 25, its tip at
    // mid-height 20; other sizes change the width but keep the 10 pixel height.
    const qreal l = 1.5, r = size.width() - 1.5;
    if (pointsLeft)
        painter.drawPolygon(QPolygonF({QPointF(r, cy - 5), QPointF(l, cy), QPointF(r, cy + 5)}));
    else
        painter.drawPolygon(QPolygonF({QPointF(l, cy - 5), QPointF(r, cy), QPointF(l, cy + 5)}));
    return p;
}

// An alert icon: a filled disc with a sign in it.
QPixmap alertIcon(QColor disc, const QString &sign)
{
    QPixmap p(50, 50);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(disc.darker(140), 2));
    painter.setBrush(disc);
    // The 44 pixel disc starts at 3 and its 2 pixel outline adds one on each side, so the drawing
    // covers 2 to 48 and is not clipped by the 50 pixel picture.
    painter.drawEllipse(QRectF(3, 3, 44, 44));
    QFont f = painter.font();
    f.setPixelSize(30);
    f.setBold(true);
    painter.setFont(f);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 50, 50), Qt::AlignCenter, sign);
    return p;
}

QList<QPixmap> standardIcons(const QStyle *style, std::initializer_list<QStyle::StandardPixmap> icons, int size)
{
    QList<QPixmap> out;
    for (const QStyle::StandardPixmap icon : icons)
        out.append(style->standardIcon(icon).pixmap(size, size));
    return out;
}

void wrapSelection(QPlainTextEdit *memo, const QString &left, const QString &right)
{
    QTextCursor c = memo->textCursor();
    // insertText replaces the selection, so "abc" marked with "^" becomes "^abc^" and the caret
    // ends behind the closing mark. With nothing selected both marks are inserted side by side.
    // Paragraph separators in selectedText turn back into line breaks on insertion, so a selection
    // over several lines keeps them.
    c.insertText(left + c.selectedText() + right);
    memo->setTextCursor(c);
}

} // namespace

TZR_F_DataM::TZR_F_DataM(const QString &caption, QWidget *parent) : QWidget(parent), m_clock(&Clock::system())
{
    setObjectName(u"ZR_F_DataM"_s);
    setWindowTitle(caption);
    // Must precede the alert window's set-up: ImageList2 is empty until makePictures has filled
    // it, and setImages below receives it.
    makePictures();

    AdvAlertWindow2 = new AdvAlertWindow(this);
    AdvAlertWindow2->setObjectName(u"AdvAlertWindow2"_s);
    AdvAlertWindow2->setAutoHideDelay(3000);
    AdvAlertWindow2->setFade(50, 255, 10, 2);
    AdvAlertWindow2->setAutoDelete(false);
    AdvAlertWindow2->setShowDelete(true);
    AdvAlertWindow2->setImages(ImageList2);
    AdvAlertWindow2->setHints(u"Następny"_s, u"Poprzedni"_s, u"zamknij"_s, u"usuń"_s);
    AdvAlertWindow2->setPositionFormat(u" %d of %d"_s);

    AdvMemo1 = new AdvMemo(this);
    AdvMemo1->setObjectName(u"AdvMemo1"_s);
    makePopupMenu();

    // Registration comes last, when the members are ready for use. A form created later takes over
    // both registrations.
    g_instance = this;
    TZR_Tools::setAlertWindow(this);
}

TZR_F_DataM::~TZR_F_DataM()
{
    // Each registration is withdrawn only if it still points here. If form A was replaced by form
    // B, freeing A leaves B registered; freeing B leaves null, as A is not put back.
    if (g_instance == this)
        g_instance = nullptr;
    if (TZR_Tools::alertWindow() == this)
        TZR_Tools::setAlertWindow(nullptr);
}

TZR_F_DataM *TZR_F_DataM::instance()
{
    return g_instance;
}

void TZR_F_DataM::makePictures()
{
    const QSize tab(36, 22);
    image_Tab1_1 = gradientPicture(tab, TZR_VCLStyle::tabPicture(1, 1));
    Image_tab1_2 = gradientPicture(tab, TZR_VCLStyle::tabPicture(1, 2));
    image_Tab2_1 = gradientPicture(tab, TZR_VCLStyle::tabPicture(2, 1));
    image_Tab2_2 = gradientPicture(tab, TZR_VCLStyle::tabPicture(2, 2));
    Image_b_close = arrowPicture(true);
    Image_b_open = arrowPicture(false);
    Image1 = gradientPicture(QSize(16, 16), TZR_VCLStyle::tabPicture(2, 1));
    Image_p_left = arrowPicture(true, QSize(12, 16));
    Image_p_right = arrowPicture(false, QSize(12, 16));

    ImageList2 = {alertIcon(QColor(0x2E, 0x6C, 0xC8), u"i"_s), alertIcon(QColor(0xE8, 0xA8, 0x10), u"!"_s),
                  alertIcon(QColor(0xD0, 0x30, 0x30), u"\u00D7"_s), alertIcon(QColor(0x3A, 0xA0, 0x3A), u"\u2713"_s),
                  alertIcon(QColor(0x70, 0x70, 0x70), u"?"_s)};
    // The remaining lists take their icons from the application's style, so the QApplication must
    // exist before this form is made.
    const QStyle *st = QApplication::style();
    ImageList1 = standardIcons(st,
                               {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
                                QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion,
                                QStyle::SP_DialogApplyButton, QStyle::SP_DialogCancelButton},
                               16);
    ImageList_SF = standardIcons(st, {QStyle::SP_ArrowUp, QStyle::SP_ArrowDown, QStyle::SP_BrowserReload}, 16);
    ImageList_preview = standardIcons(st, {QStyle::SP_FileIcon, QStyle::SP_DirIcon}, 32);
}

void TZR_F_DataM::makePopupMenu()
{
    AdvPopupMenu_For_Memo = new QMenu(this);
    AdvPopupMenu_For_Memo->setObjectName(u"AdvPopupMenu_For_Memo"_s);
    // The tag links an item to its MemoCommand. Tag 0 is no command and marks a separator, which
    // is why the loop tests the tag and not the "-" caption.
    const struct
    {
        int tag;
        QString caption;
    } items[] = {
        {PasteClipboard, u"wklej tekst ze schowka"_s},
        {InsertDate, u"wstaw date"_s},
        {InsertDateTime, u"wstaw date i czas"_s},
        {InsertSeparator, u"wstaw rozdzielacz ____"_s},
        {0, u"-"_s},
        {MarkCaret, u"oznacz zaznaczony tekst znacznikami ^ ^"_s},
        {MarkBar, u"oznacz zaznaczony tekst znacznikami | |"_s},
        {MarkQuote, u"oznacz zaznaczony tekst znacznikami \" \""_s},
        {MarkBrace, u"oznacz zaznaczony tekst znacznikami { }"_s},
        {CommentLine, u"wstaw // na początku linii"_s},
        {0, u"-"_s},
        {Print, u"Drukuj"_s},
        {CopyAll, u"Zapisz całość do schowka"_s},
    };
    for (const auto &item : items) {
        if (item.tag == 0) {
            AdvPopupMenu_For_Memo->addSeparator();
            continue;
        }
        QAction *a = AdvPopupMenu_For_Memo->addAction(item.caption);
        a->setData(item.tag);
    }
    connect(AdvPopupMenu_For_Memo, &QMenu::triggered, this, &TZR_F_DataM::aa2Click);
}

void TZR_F_DataM::aa2Click(QAction *item)
{
    // One menu serves all attached memos, so the target is looked up at click time in the menu's
    // "popupComponent" property. If that is unset or holds something other than a QPlainTextEdit,
    // the cast gives null and the click has no effect.
    QObject *component = AdvPopupMenu_For_Memo->property("popupComponent").value<QObject *>();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(component))
        ADVMEMOEdit(item->data().toInt(), memo);
}

void TZR_F_DataM::AdvMemoSet(AdvMemo *aMemo, bool use_link)
{
    if (!aMemo)
        return;
    // Has to run before the menu is assigned, because it sets the popup menu to null; in the
    // reverse order the memo would end up without one.
    AdvMemoSetOnlyStyle(aMemo, use_link);
    aMemo->setPopupMenu(AdvPopupMenu_For_Memo);
}

void TZR_F_DataM::AdvMemoSetOnlyStyle(AdvMemo *aMemo, bool use_link)
{
    if (!aMemo)
        return;
    aMemo->setSyntaxStyles(&MemoStyler1);
    aMemo->setPopupMenu(nullptr);
    aMemo->setUrlsClickable(use_link);
    // UniqueConnection keeps one connection per memo when it is set up repeatedly; otherwise a
    // single click would open the link several times. The other branch undoes an earlier call that
    // had use_link true.
    if (use_link)
        connect(aMemo, &AdvMemo::urlClick, this, &TZR_F_DataM::openUrl, Qt::UniqueConnection);
    else
        disconnect(aMemo, &AdvMemo::urlClick, this, &TZR_F_DataM::openUrl);
    aMemo->setGutterVisible(false);
}

void TZR_F_DataM::openUrl(const QString &url)
{
    Tmysystem::odpalwww(url);
}

void TZR_F_DataM::setClock(const Clock *clock)
{
    // Null brings back the system clock, so m_clock can be dereferenced without a check. The clock
    // is not owned and must live as long as it is set here.
    m_clock = clock ? clock : &Clock::system();
}

void TZR_F_DataM::ADVMEMOEdit(int nr, QPlainTextEdit *aMemo)
{
    if (!aMemo)
        return;
    switch (nr) {
    case PasteClipboard:
        aMemo->insertPlainText(QGuiApplication::clipboard()->text());
        break;
    case InsertDate:
        aMemo->insertPlainText(FormatDateTime(formatSettings().shortDateFormat, m_clock->now().datePart()) + u' ');
        break;
    case InsertDateTime:
        aMemo->insertPlainText(Tmytime::CzasToStr(m_clock->now(), 4) + u' ');
        break;
    case InsertSeparator:
        aMemo->insertPlainText(QString(50, u'_'));
        break;
    case MarkCaret:
        wrapSelection(aMemo, u"^"_s, u"^"_s);
        break;
    case MarkBar:
        wrapSelection(aMemo, u"|"_s, u"|"_s);
        break;
    case MarkQuote:
        wrapSelection(aMemo, u"\""_s, u"\""_s);
        break;
    case MarkBrace:
        wrapSelection(aMemo, u"{"_s, u"}"_s);
        break;
    case CommentLine: {
        // The cursor is a copy, so the memo keeps its own selection. StartOfBlock goes to the
        // start of the whole line even if it is wrapped on screen, and with several lines selected
        // only the one holding the caret gets the slashes.
        QTextCursor c = aMemo->textCursor();
        c.clearSelection();
        c.movePosition(QTextCursor::StartOfBlock);
        c.insertText(u"//"_s);
        break;
    }
    case Print: {
        QPrinter printer;
        fw::PrintDialog dialog(&printer, aMemo->window());
        // The output is checked only after the dialog was accepted, and printing needs both to
        // succeed.
        if (fw::runModal(dialog) == QDialog::Accepted && fw::printOutputUsable(printer, aMemo->window()))
            aMemo->print(&printer);
        break;
    }
    case CopyAll:
        // copy() takes the selection, so everything is selected first; the memo stays fully
        // selected afterwards and the operator's earlier selection is lost.
        aMemo->selectAll();
        aMemo->copy();
        break;
    default:
        break;
    }
}

void TZR_F_DataM::AddAlert(const QString &shtml, int iconr, bool shw)
{
    // The message is added even when shw is false, so callers can collect several and display them
    // with one ShowAlerts call.
    AdvAlertWindow2->addMessage(shtml, iconr);
    if (shw)
        AdvAlertWindow2->showAlert();
}

void TZR_F_DataM::ShowAlerts()
{
    AdvAlertWindow2->showAlert();
}
