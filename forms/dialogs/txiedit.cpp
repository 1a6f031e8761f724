/*
 * Gives a line edit one colour pair for rest and another for when it has the focus. setstyl()
 * copies a row of the style table into the members, and the focus handlers apply them through
 * setColors().
 */
#include "forms/dialogs/txiedit.h"

#include <QColor>
#include <QFocusEvent>
#include <QPalette>

#include <array>

namespace qbn {

namespace {

struct Style
{
    StoredColor::TColor color, colorEnter, fontColor, fontColorEnter;
};

constexpr std::array<Style, 8> kStyles{{
    {0xFFFFFF, 0xCAFFFF, 0x000000, 0x000000},
    {0xEBEBEB, 0xCAFFFF, 0x000000, 0xFF0000},
    {0xFFFFDF, 0xFFFFDF, 0x000000, 0x000080},
    {0xFFFFDF, 0xFFFFDF, 0xFF0000, 0x0000FF},
    {0xBFFFFF, 0x9EFEEB, 0x000000, 0x000000},
    {0xBFFFFF, 0x9EFEEB, 0x000000, 0x800000},
    {0xA6FFA6, 0x79FF79, 0x000000, 0x000000},
    {0x000040, 0x000040, 0x00FF00, 0xFFFF00},
}};

// Focus that leaves for a context menu or another application comes back to the same edit
// without the user moving on, so the colours stay as they are.
bool movesOn(const QFocusEvent *e)
{
    return e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason;
}

} // namespace

TxiEdit::TxiEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setstyl(0);
    m_fstyl = 0;
}

// A number outside 0 to 7 keeps the present colours. Only the resting background is applied at
// once; the text colour waits for the next focus change that counts.
void TxiEdit::setstyl(int styl)
{
    if (styl >= 0 && styl < int(kStyles.size())) {
        const Style &s = kStyles[styl];
        m_fcolor = s.color;
        m_fcolorenter = s.colorEnter;
        m_ffontcolor = s.fontColor;
        m_ffontcolorenter = s.fontColorEnter;
    }
    setColors(m_fcolor, std::nullopt);
}

void TxiEdit::focusInEvent(QFocusEvent *e)
{
    // Only the recolouring is conditional. The base handler must run for every reason, as it looks
    // after the cursor and selection.
    if (movesOn(e))
        setColors(m_fcolorenter, m_ffontcolorenter);
    QLineEdit::focusInEvent(e);
}

void TxiEdit::focusOutEvent(QFocusEvent *e)
{
    if (movesOn(e))
        setColors(m_fcolor, m_ffontcolor);
    QLineEdit::focusOutEvent(e);
}

// Works on a copy of the current palette, so other roles keep their colours; without a text
// colour, the present one stays.
void TxiEdit::setColors(TColor background, std::optional<TColor> text)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, StoredColor::toQColor(background));
    if (text)
        p.setColor(QPalette::Text, StoredColor::toQColor(*text));
    setPalette(p);
}

} // namespace qbn
