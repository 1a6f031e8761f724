/*
 * Lets the user tick items of a caller's record and writes the ticks back into that same record.
 * The constructor takes the caption and heading from it, the first activation fills the list, and
 * OK copies the marks back and sets accept. Anuluj sets accept to false and leaves the marks in
 * the record as they were. The record is held by reference throughout, so the form keeps no copy
 * of the marks beyond the list itself.
 */
#include "framework/dialogs/tzr_d_checklistform.h"

#include "framework/dialogs/htmlchecklist.h"
#include "framework/widgets/htmllabel.h"
#include "framework/helpers/tmysystem.h"
#include "framework/widgets/txibutton.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The glyph of the stretch button: a double arrow from top to bottom.
QPixmap stretchGlyph()
{
    QPixmap p(15, 15);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
    painter.drawLine(QPointF(7.5, 1), QPointF(7.5, 14));
    painter.drawPolyline(QPolygonF({QPointF(4, 4.5), QPointF(7.5, 1), QPointF(11, 4.5)}));
    painter.drawPolyline(QPolygonF({QPointF(4, 10.5), QPointF(7.5, 14), QPointF(11, 10.5)}));
    return p;
}
} // namespace

TZR_D_CheckListForm::TZR_D_CheckListForm(Tcheck_list_set &set, QWidget *parent) : TagDialog(parent), m_set(set)
{
    setObjectName(QStringLiteral("ZR_D_CheckListForm"));
    useToolWindowLook();
    setWindowTitle(m_set.windowname);

    QWidget *top = addPanel(this, QStringLiteral("Panel1"), 41, StoredColor::clWhite);
    QWidget *margin = addPanel(top, QStringLiteral("Panel3"), -1, StoredColor::clWhite);
    margin->setGeometry(0, 0, 8, 41);
    m_label = new fw::HtmlLabel(top);
    m_label->setObjectName(QStringLiteral("HTMLabel1"));
    m_label->move(8, 4);
    m_label->setHTMLText(m_set.htmltxt);
    // Hiding the panel takes it out of the layout, so without a heading the list starts at the
    // window's top edge.
    top->setVisible(!m_set.htmltxt.isEmpty());

    m_list = new HtmlCheckList(this);
    m_list->setObjectName(QStringLiteral("HTMLCheckList1"));

    QWidget *bottom = addPanel(this, QStringLiteral("Panel2"), 31);
    connect(addButton(bottom, QStringLiteral("XiButton1"), QStringLiteral("OK"), QRect(8, 3, 75, 25)),
            &fw::TXiButton::clicked, this, &TZR_D_CheckListForm::okClick);
    connect(addButton(bottom, QStringLiteral("XiButton2"), QStringLiteral("Anuluj"), QRect(80, 3, 75, 25)),
            &fw::TXiButton::clicked, this, &TZR_D_CheckListForm::cancelClick);
    fw::TXiButton *stretch = addButton(bottom, QStringLiteral("XiButton3"), QString(), QRect(224, 3, 25, 25));
    stretch->setGlyph(stretchGlyph());
    connect(stretch, &fw::TXiButton::clicked, this, &TZR_D_CheckListForm::stretchClick);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(m_list, 1);
    layout->addWidget(bottom);

    setClientSize(400, 523);
    centerWhenShown();
}

int TZR_D_CheckListForm::lastIndex() const
{
    // The record's count is the last index, not the number of items: 4 means the five items 0 to
    // 4, and -1 means none. The bound keeps the loops inside the record's arrays when count is out
    // of range.
    return qBound(-1, int(m_set.count), Tcheck_list_set::MaxIndex);
}

void TZR_D_CheckListForm::activated(bool)
{
    // The parameter is unnamed, so this is the public member. It stops a later activation from
    // adding the items again.
    if (first)
        return;
    first = true;
    for (int i = 0; i <= lastIndex(); ++i)
        m_list->addHtmlItem(m_set.names[size_t(i)], m_set.ch[size_t(i)]);
}

void TZR_D_CheckListForm::okClick()
{
    // Only the items shown are written back; a list never filled leaves the marks as they were.
    for (int i = 0; i <= lastIndex() && i < m_list->count(); ++i)
        m_set.ch[size_t(i)] = m_list->isChecked(i);
    m_set.accept = true;
    closeWithTag(TagOk);
}

void TZR_D_CheckListForm::cancelClick()
{
    m_set.accept = false;
    closeWithTag(TagCancel);
}

void TZR_D_CheckListForm::stretchClick()
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const int taskBar = Tmysystem::GetTaskBarHeight(s->geometry(), s->availableGeometry());
    const int outer = s->geometry().height() - taskBar - 10;
    // The title bar and borders: resize takes the size without them, move takes the position with
    // them.
    const int frame = frameGeometry().height() - height();
    move(x(), s->geometry().top() + 1);
    // On a screen 1080 high with a task bar of 40, outer is 1030; a frame of 30 leaves 1000 for
    // the client. The minimum hint wins on a very low screen.
    resize(width(), qMax(minimumSizeHint().height(), outer - frame));
}
