/*
 * Shows the description of a filter beside a caption button and an X button that clears it, on a
 * panel that turns light yellow while a filter is shown. set_filtr and ustaw_filtr both end in
 * showFilter, which stores the markup and the id and changes the colours; reset_filtr takes this
 * back. policzpanel derives the other positions from the first button's width, so it must follow
 * each change of that width or of the control's own. The stored markup, not the label, answers
 * whether a filter is on.
 */
#include "framework/widgets/tmultifiltr.h"

#include "framework/helpers/storedcolor.h"
#include "framework/helpers/housemarkup.h"
#include "framework/widgets/txibutton.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>

using namespace Qt::StringLiterals;

TARVO_WIDGETS_BEGIN

namespace {

constexpr StoredColor::TColor kFilterOnColor = 0xAAFFFF; // light yellow
constexpr StoredColor::TColor kFilterOffColor = 0xFFFFFF;
constexpr int kHeight = 20;

} // namespace

TMultiFiltr::TMultiFiltr(QWidget *parent)
    : QWidget(parent)
{
    resize(200, kHeight);
    setFixedHeight(kHeight);

    m_button1 = new TXiButton(this);
    m_button1->setObjectName(u"Fbutton1"_s);
    m_button1->setGeometry(1, 0, m_fb1width, kHeight);
    m_button1->setCaption(u"....."_s);
    m_button1->setColorScheme(csNeoDesert);
    m_button1->setTabStop(false);

    m_button2 = new TXiButton(this);
    m_button2->setObjectName(u"Fbutton2"_s);
    // The x positions given here are provisional; policzpanel at the end of the constructor works
    // them out from the first button.
    m_button2->setGeometry(76, 0, 17, kHeight);
    m_button2->setCaption(u"X"_s);
    m_button2->setToolTip(u"Usuń filtr"_s);
    m_button2->setColorScheme(csNeoDesert);
    m_button2->setTabStop(false);

    m_shape = new QFrame(this);
    m_shape->setObjectName(u"fshape"_s);
    m_shape->setGeometry(93, 0, 108, kHeight);
    m_shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_shape->setLineWidth(1);
    m_shape->setAutoFillBackground(true);
    setFrameColor(kFilterOffColor);

    m_label = new QLabel(this);
    m_label->setObjectName(u"flabel1"_s);
    m_label->setTextFormat(Qt::RichText);
    m_label->setOpenExternalLinks(false);
    m_label->setAutoFillBackground(false);
    m_label->move(95, 3);
    m_label->adjustSize();

    connect(m_button1, &TXiButton::clicked, this, [this] { emit OnB1Click(this); });
    connect(m_button2, &TXiButton::clicked, this, [this] {
        // Cleared before the signal, so a slot already finds filtr_on() false.
        reset_filtr();
        emit OnB2Click(this);
    });

    policzpanel();
}

QString TMultiFiltr::FCaption() const
{
    return m_button1->caption();
}

void TMultiFiltr::setFCaption(const QString &caption)
{
    m_button1->setCaption(caption);
    policzpanel();
}

void TMultiFiltr::setFWidth(int width)
{
    m_fb1width = width;
    m_button1->resize(width, m_button1->height());
    policzpanel();
}

void TMultiFiltr::set_filtr(const QString &s, int fidd)
{
    // Empty text with id 0 leaves the present filter standing; clearing is done by reset_filtr.
    if (s.isEmpty() && fidd == 0)
        return;
    showFilter(s, fidd);
#if !TARVO_WIDGETS_FORMS_COPY
    m_label->setToolTip(m_label->text());
#endif
}

// Mode 1 shows the filter; mode 2 also locks both buttons, so the user can neither change nor
// clear it; other modes do nothing. The lock outlasts reset_filtr and is lifted by SetEnable.
void TMultiFiltr::ustaw_filtr(quint8 mode, const QString &s, int sidd)
{
#if !TARVO_WIDGETS_FORMS_COPY
    if (sidd == 0)
        return;
#endif
    if (mode != 1 && mode != 2)
        return;
    showFilter(s, sidd);
    if (mode == 2) {
        m_button1->setEnabled(false);
        m_button2->setEnabled(false);
    }
}

void TMultiFiltr::reset_filtr()
{
    m_markup.clear();
    m_label->clear();
    m_label->adjustSize();
    m_idd = 0;
    setFrameColor(kFilterOffColor);
    m_button2->setColorScheme(csNeoDesert);
}

bool TMultiFiltr::filtr_on() const
{
    // Judged by the plain text: markup that leaves no text counts as no filter, whatever the id.
    return !filtr_txt().isEmpty();
}

QString TMultiFiltr::filtr_txt() const
{
    return HouseMarkup::plainText(m_markup);
}

void TMultiFiltr::SetEnable()
{
    const bool own = !testAttribute(Qt::WA_Disabled);
    m_button1->setEnabled(own);
    m_button2->setEnabled(own);
}

// With a width of 200 and a first button of 75, the X button goes to 75, the frame to 91 with a
// width of 108, and the label to 94.
void TMultiFiltr::policzpanel()
{
    const int w1 = m_button1->width();
    m_button2->move(w1, m_button2->y());
    m_shape->setGeometry(w1 + 16, m_shape->y(), width() - w1 - 17, m_shape->height());
    m_label->move(m_shape->x() + 3, m_label->y());
    update();
}

void TMultiFiltr::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    policzpanel();
}

void TMultiFiltr::showFilter(const QString &s, int id)
{
    m_markup = s;
    m_label->setText(HouseMarkup::toQtRichText(s));
    // No layout manages the label, so it has to be resized by hand or longer text would be cut at
    // the old size.
    m_label->adjustSize();
    m_idd = id;
    setFrameColor(kFilterOnColor);
    m_button2->setColorScheme(csNeoRose);
}

void TMultiFiltr::setFrameColor(quint32 colour)
{
    QPalette p = m_shape->palette();
    // Window is the fill, painted through autoFillBackground; WindowText is the colour of the
    // plain box line.
    p.setColor(QPalette::Window, StoredColor::toQColor(colour, QColor(Qt::white)));
    p.setColor(QPalette::WindowText, Qt::black);
    m_shape->setPalette(p);
}

TARVO_WIDGETS_END
