/*
 * Draws a push button by hand from a table of 25 colours and gives it mouse, keyboard, mnemonic
 * and dialog-key handling. Input handlers change one state through setState, and paint picks its
 * colours and offsets from that state. The ways of pressing the button meet in click(), which
 * closes a surrounding dialog if a result is set and then emits clicked(). For Enter and Esc each
 * button filters its window's key events; watchWindow keeps that filter on the right window when
 * the button moves.
 */
#include "framework/widgets/txibutton.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

#include <cmath>

using namespace Qt::StringLiterals;

TARVO_WIDGETS_BEGIN

namespace {

// Lies outside the range of colour values, which is why the tables use a signed 64-bit type.
constexpr qint64 keep = -1;

// 25 colours per scheme in ColorIndex order; `keep` leaves a colour as it is.
struct Scheme
{
    bool gradient;
    // False for a scheme without colours of its own: choosing it changes the scheme's number and
    // leaves colours and gradient alone.
    bool loads;
    // Four blocks of six for normal, over, down and disabled, each ordered face, gradient, dark,
    // light, border, text; the focus rectangle's colour comes last.
    std::array<qint64, TXiButton::ColorCount> colors;
};

constexpr Scheme kNone{false, false, {}};

// Indexed by TColorScheme.
constexpr std::array<Scheme, 16> kSchemes{{
    // csNeoDesert
    {true, true, {0xC6ECFF, 0x37BEFF, 0x009CE8, 0xB9E7FF, 0x005680, 0x000000,
                  0xB3E7FF, 0x00A3F0, 0x008ED2, 0x95DAFF, 0x005680, 0x000000,
                  0x2BBAFF, 0x77D2FF, 0x8AD9FF, 0x0077B7, 0x0070A6, 0x000000,
                  0xEEEEEE, 0xFFFFFF, 0xD2D2D2, 0xFFFFFF, 0x808080, 0x808080, 0x4080FF}},
    // csNeoSky
    {true, true, {0xFFEEDD, 0xFFB66C, 0xFFA851, 0xFFECD9, 0xB35900, 0x000000,
                  0xFFEBD7, 0xFFA346, 0xFF9E3E, 0xFFE4CA, 0xB35900, 0x000000,
                  0xFFB366, 0xFFCE9D, 0xFFD3A8, 0xFF9E3E, 0xB35900, 0x000000,
                  0xEEEEEE, 0xFFFFFF, 0xD2D2D2, 0xFFFFFF, 0x808080, 0x808080, 0xFFA953}},
    kNone, // csNeoSky2
    // csNeoGrass
    {true, true, {0xDDF9E8, 0x5EDF8E, 0x24B95C, 0xCBF5DB, 0x156F37, 0x000000,
                  0xBFF2D2, 0x3DD877, 0x23B459, 0xB5F0CB, 0x17793D, 0x000000,
                  0x4EDC83, 0x80E6A6, 0x89E7AC, 0x177D3E, 0x167439, 0x000000,
                  0xEEEEEE, 0xFFFFFF, 0xD2D2D2, 0xFFFFFF, 0x808080, 0x808080, 0x24B95C}},
    // csNeoSilver
    {true, true, {0xF3F3F3, 0xBCBCBC, 0xA7A7A7, 0xF7F7F7, 0x626262, 0x000000,
                  0xF0F0F0, 0xA6A6A6, 0xA2A2A2, 0xEEEEEE, 0x757575, 0x000000,
                  0xCACACA, 0xDADADA, 0xE9E9E9, 0x7C7C7C, 0x4E4E4E, 0x000000,
                  0xEEEEEE, 0xFFFFFF, 0xD2D2D2, 0xFFFFFF, 0x808080, 0x808080, 0xADADAD}},
    // csNeoSilver2
    {true, true, {0x808080, 0xBCBCBC, 0xA7A7A7, 0xF7F7F7, 0xFF0000, 0x000000,
                  0x7D7D7D, 0xA6A6A6, 0xA2A2A2, 0xEEEEEE, 0xFF0000, 0x000000,
                  0x595959, 0xDADADA, 0xE9E9E9, 0x7C7C7C, 0xFF0000, 0xE0E0E0,
                  0xEEEEEE, 0xFFFFFF, 0xD2D2D2, 0xFFFFFF, 0xFF0000, 0x808080, 0xADADAD}},
    // csNeoRose
    {true, true, {0xE8E8FF, 0x9595FF, 0x8282FF, 0xDDDDFF, 0x00009D, 0x000000,
                  0xDFDFFF, 0x7777FF, 0x6A6AFF, 0xD7D7FF, 0x00009D, 0x000000,
                  0xA6A6FF, 0xB9B9FF, 0xCECEFF, 0x5E5EFF, 0x00009D, 0x000000,
                  0xEEEEEE, 0xFFFFFF, 0xD2D2D2, 0xFFFFFF, 0x808080, 0x808080, 0x5E5EFF}},
    // csNeoSun
    {true, true, {0xF0FFFF, 0x20D8F9, 0x00BBBB, 0xF2FFFF, 0x006464, 0x000000,
                  0xD5FCFF, 0x05BCDC, 0x00A6A6, 0xCCFFFF, 0x006464, 0x000000,
                  0x05D1F5, 0x66F0FB, 0x66F3FF, 0x008484, 0x006464, 0x000000,
                  0xEEEEEE, 0xFFFFFF, 0xD2D2D2, 0xFFFFFF, 0x808080, 0x808080, 0x00BBBB}},
    // csNeoRed
    {true, true, {0x82FF82, 0x00FF00, 0x8282FF, 0xDDDDFF, 0x0000FF, 0x000000,
                  0x00D900, 0xFFFFFF, 0x6A6AFF, 0xD7D7FF, 0x0000FF, 0x000000,
                  0x82FF82, 0x009300, 0x8888FF, 0x5E5EFF, 0x0000FF, 0x000000,
                  0xE2E2E2, 0xFFFFFF, 0xD8D8D8, 0xEAEAEA, 0xC4C4C4, 0x808080, 0x5E5EFF}},
    // csDesert
    {false, true, {0x95DDFF, keep, 0x009CE8, 0xB9E7FF, 0x005680, 0x000000,
                   0x6FD0FF, keep, 0x008ED2, 0x95DAFF, 0x005680, 0x000000,
                   0x6FD0FF, keep, 0x8AD9FF, 0x0077B7, 0x0070A6, 0x000000,
                   0xE2E2E2, keep, 0xD8D8D8, 0xEAEAEA, 0xC4C4C4, 0x808080, 0x4080FF}},
    // csGrass
    {false, true, {0x98EBB7, keep, 0x24B95C, 0xCBF5DB, 0x156F37, 0x000000,
                   0x68E196, keep, 0x23B459, 0xB5F0CB, 0x17793D, 0x000000,
                   0x4EDC83, keep, 0x89E7AC, 0x177D3E, 0x167439, 0x000000,
                   0xE2E2E2, keep, 0xD8D8D8, 0xEAEAEA, 0xC4C4C4, 0x808080, 0x00A421}},
    // csSky
    {false, true, {0xFFE0C1, keep, 0xFFA953, 0xFFECD9, 0xB35900, 0x000000,
                   0xFFCD9B, keep, 0xFFB164, 0xFFE4CA, 0xB35900, 0x000000,
                   0xFFC082, keep, 0xFFD3A8, 0xFF9122, 0xB35900, 0x000000,
                   0xE2E2E2, keep, 0xD8D8D8, 0xEAEAEA, 0xC4C4C4, 0x808080, 0xDC9B14}},
    // csSun
    {false, true, {0xA8FFFF, keep, 0x00BBBB, 0xF2FFFF, 0x006464, 0x000000,
                   0x66F3FF, keep, 0x00A6A6, 0xCCFFFF, 0x006464, 0x000000,
                   0x22EEFF, keep, 0x66F3FF, 0x008484, 0x006464, 0x000000,
                   0xE2E2E2, keep, 0xD8D8D8, 0xEAEAEA, 0xC4C4C4, 0x808080, 0x008CF4}},
    // csRose
    {false, true, {0xC6C6FF, keep, 0x8282FF, 0xDDDDFF, 0x00009D, 0x000000,
                   0xB0B0FF, keep, 0x6A6AFF, 0xD7D7FF, 0x00009D, 0x000000,
                   0x9F9FFF, keep, 0x8888FF, 0x5E5EFF, 0x00009D, 0x000000,
                   0xE2E2E2, keep, 0xD8D8D8, 0xEAEAEA, 0xC4C4C4, 0x808080, 0x5E5EFF}},
    // csSilver
    {false, true, {0xE0E0E0, keep, 0xAEAEAE, 0xF7F7F7, 0x626262, 0x000000,
                   0xCFCFCF, keep, 0x797979, 0xEEEEEE, 0x757575, 0x000000,
                   0xD3D3D3, keep, 0xE9E9E9, 0x7C7C7C, 0x4E4E4E, 0x000000,
                   0xE2E2E2, keep, 0xD8D8D8, 0xEAEAEA, 0xC4C4C4, 0x808080, 0x8A8A8A}},
    kNone, // csCustom
}};

// Rounded as the original's Round does: halves to the even neighbour.
int channel(int from, int to, int step, int steps)
{
    // The value at `step` of `steps` on a straight line between two channel values. Halfway from 0
    // to 5 is 2.5 and gives 2; halfway from 0 to 7 is 3.5 and gives 4.
    return int(std::nearbyint(from + double(to - from) * step / steps));
}

} // namespace

// Centres text and glyph as a pair by pushing them apart from the text's centred place. For a
// control of 75 by 25, text 30 by 13, a 16 by 16 glyph on the left and spacing 4: tx starts at 22,
// the glyph goes to 22 - 8 - 2 = 12 and the text to 22 + 8 + 2 = 32, which leaves 4 pixels between
// them.
TXiButton::FaceLayout TXiButton::faceLayout(QSize control, QSize text, QSize glyph,
                                            TButtonLayout layout, int spacing, bool hasCaption,
                                            bool pressed, bool leftAligned)
{
    const int w = control.width(), h = control.height();
    const int tw = text.width(), th = text.height();
    const int gw = glyph.width(), gh = glyph.height();
    const int s = spacing;
    FaceLayout f;
    f.tx = (w - tw) / 2;
    f.ty = (h - th) / 2;
    // Without a glyph the text stays centred, and leftAligned has no effect.
    if (!glyph.isEmpty()) {
        switch (layout) {
        case blGlyphLeft:
            f.gy = (h - gh) / 2;
            f.gx = f.tx - gw / 2;
            f.tx += gw / 2;
            if (hasCaption) {
                // An odd pixel of spacing goes to the glyph: with 5, the glyph moves 3 and the
                // text 2. Without a caption there is nothing to keep apart, so the spacing is left
                // out.
                f.gx -= s / 2 + s % 2;
                f.tx += s / 2;
            }
            break;
        case blGlyphRight:
            f.gy = (h - gh) / 2;
            f.gx = f.tx + tw - gw / 2;
            // Negated before the division, which rounds towards zero: a glyph 15 wide moves the
            // text by -7.
            f.tx += (-gw) / 2;
            if (hasCaption) {
                f.gx += s / 2 + s % 2;
                f.tx += (-s) / 2;
            }
            break;
        case blGlyphTop:
            f.gx = (w - gw) / 2;
            // The extra pixel for odd heights keeps the glyph off the text: at 15 high it goes up
            // 8 while the text goes down 7.
            f.gy = f.ty - gh / 2 - gh % 2;
            f.ty += gh / 2;
            if (hasCaption) {
                f.gy -= s / 2 + s % 2;
                f.ty += s / 2;
            }
            break;
        case blGlyphBottom:
            f.gx = (w - gw) / 2;
            f.gy = f.ty + th - gh / 2;
            f.ty += (-gh) / 2;
            if (hasCaption) {
                f.gy += s / 2 + s % 2;
                f.ty += (-s) / 2;
            }
            break;
        }
        // Replaces the horizontal places whatever the layout, and keeps the vertical ones. A glyph
        // 16 wide sits at 5 and the text at 26, 5 pixels after it.
        if (leftAligned) {
            f.gx = 5;
            f.tx = 10 + gw;
        }
        if (pressed) {
            ++f.gx;
            ++f.gy;
        }
    }
    // Text and glyph move by the same pixel, so the face seems to sink without changing its
    // layout.
    if (pressed) {
        ++f.tx;
        ++f.ty;
    }
    return f;
}

TXiButton::TXiButton(QWidget *parent)
    : QWidget(parent)
{
    resize(75, 25);
    setTabStop(true);
    setColorScheme(csNeoDesert);
    // Straight into the fields: the setter would turn the scheme into csCustom.
    m_colors[OverColorGrad] = 0xFFFFFF;
    m_colors[DownColorGrad] = 0xFFFFFF;
    m_colors[DisabledColorGrad] = 0xFFFFFF;
    // The parent may not be in its final window yet; event() checks again when the button is shown
    // or gets a new parent.
    watchWindow();
}

TXiButton::~TXiButton() = default;

void TXiButton::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    // The caption holds the mnemonic, so the grabbed shortcut has to change with it.
    updateMnemonic();
    update();
}

// Changing a single colour makes the scheme csCustom. An index outside the table is ignored.
void TXiButton::setColor(ColorIndex index, TColor colour)
{
    if (index < 0 || index >= ColorCount)
        return;
    m_colors[index] = colour;
    m_colorScheme = csCustom;
    update();
}

// Being disabled outranks the pointer state. The six colours of a state lie side by side in
// m_colors, so the first index is enough to find the others.
TXiButton::StateColors TXiButton::paintColors(TBtnState state) const
{
    int first = ColorFace;
    if (!isEnabled())
        first = DisabledColorFace;
    else if (state == bsOver)
        first = OverColorFace;
    else if (state == bsDown)
        first = DownColorFace;
    return {m_colors[first], m_colors[first + 1], m_colors[first + 2],
            m_colors[first + 3], m_colors[first + 4], m_colors[first + 5]};
}

void TXiButton::setColorScheme(TColorScheme scheme)
{
    m_colorScheme = scheme;
    loadScheme(scheme);
    update();
    // Set a second time because loadScheme goes through setColor, which has turned the scheme into
    // csCustom by now.
    m_colorScheme = scheme;
}

void TXiButton::loadScheme(TColorScheme scheme)
{
    if (scheme < 0 || scheme >= int(kSchemes.size()))
        return;
    const Scheme &s = kSchemes[scheme];
    if (!s.loads)
        return;
    for (int i = 0; i < ColorCount; ++i) {
        // Entries marked `keep` retain the colour from before, so the result can depend on the
        // scheme that was loaded earlier.
        if (s.colors[i] != keep)
            setColor(ColorIndex(i), TColor(s.colors[i]));
    }
    setGradient(s.gradient);
}

void TXiButton::setstyl(int styl)
{
#if TARVO_WIDGETS_FORMS_COPY
    constexpr TColorScheme seventh = csNeoRed;
#else
    constexpr TColorScheme seventh = csNeoRose;
#endif
    // Position is the style number, 0 to 7; numbers 3 and 5 share a scheme, and 7 depends on which
    // copy of the library is built. Other numbers change nothing.
    constexpr std::array<TColorScheme, 8> byStyle{csNeoSilver, csNeoSilver2, csNeoSky, csNeoDesert,
                                                  csNeoSun,    csNeoDesert,  csNeoGrass, seventh};
    if (styl >= 0 && styl < int(byStyle.size()))
        setColorScheme(byStyle[styl]);
}

// Writes the colours as assignment lines, group by group. "OverColorDark" is group 1 with offset
// 2, so it reads m_colors[8].
QStringList TXiButton::GetColorScheme() const
{
    static constexpr std::array<QLatin1StringView, 4> groups{""_L1, "Over"_L1, "Down"_L1, "Disabled"_L1};
    // The listing writes Light before Dark, unlike the index order.
    static constexpr std::array<std::pair<QLatin1StringView, int>, 6> names{{
        {"ColorFace"_L1, 0}, {"ColorGrad"_L1, 1}, {"ColorLight"_L1, 3},
        {"ColorDark"_L1, 2}, {"ColorBorder"_L1, 4}, {"ColorText"_L1, 5}}};
    QStringList lines;
    for (int g = 0; g < int(groups.size()); ++g) {
        for (const auto &[name, offset] : names)
            lines << groups[g] + name + ":= "_L1 + StoredColor::toString(m_colors[g * 6 + offset]) + u';';
    }
    lines << "ColorFocusRect:=  "_L1 + StoredColor::toString(m_colors[ColorFocusRect]) + u';';
    return lines;
}

void TXiButton::setCtl3D(bool on)
{
    m_ctl3D = on;
    update();
}

void TXiButton::setButtonLayout(TButtonLayout layout)
{
    m_layout = layout;
    update();
}

void TXiButton::setGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    update();
}

void TXiButton::setTransparentGlyph(bool on)
{
    m_transparentGlyph = on;
    update();
}

void TXiButton::setGradient(bool on)
{
    m_gradient = on;
    update();
}

void TXiButton::setSpacing(int pixels)
{
    m_spacing = pixels;
    update();
}

void TXiButton::setCancel(bool on)
{
    m_cancel = on;
    watchWindow();
}

void TXiButton::setDefault(bool on)
{
    m_default = on;
    watchWindow();
}

void TXiButton::setDrrect(bool on)
{
    m_drrect = on;
    update();
}

// The glyph is replaced only if the stored index fits the new list; otherwise the one already
// shown stays.
void TXiButton::setImages(const QList<QPixmap> &images)
{
    m_images = images;
    // The index may have been set before the list.
    if (m_imageIndex > -1 && m_imageIndex < m_images.size())
        m_glyph = m_images.at(m_imageIndex);
    update();
}

void TXiButton::setImageIndex(int index)
{
    // Stored even when it fits no picture, so that a list set later can still use it. Until then,
    // and for -1, the present glyph remains.
    m_imageIndex = index;
    if (!m_images.isEmpty() && index > -1 && index < m_images.size())
        m_glyph = m_images.at(index);
    update();
}

void TXiButton::setPopUpGo(bool on)
{
    m_popUpGo = on;
    update();
}

QMenu *TXiButton::popupMenu() const
{
    return m_popupMenu;
}

void TXiButton::setPopupMenu(QMenu *menu)
{
    // The former menu must be cut off first, or its closing would still reset this button's
    // pressed state.
    if (m_popupMenu)
        disconnect(m_popupMenu, nullptr, this, nullptr);
    m_popupMenu = menu;
    if (menu) {
        // The menu takes the release of the press that opened it; without this the button
        // would stay pressed and show bsDown at the next pointer entry.
        connect(menu, &QMenu::aboutToHide, this, [this] {
            m_clicked = false;
            setState(bsNormal);
        });
    }
}

// Also decides whether a mouse press takes the focus, see mousePressEvent.
void TXiButton::setTabStop(bool on)
{
    m_tabStop = on;
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

#if !TARVO_WIDGETS_FORMS_COPY
void TXiButton::setLeftA(bool on)
{
    m_leftA = on;
    update();
}
#endif

// Draws the button into any rectangle of any painter, in the state asked for. Later steps cover
// earlier ones: face, gradient, glyph, caption, border, edges, focus rectangle. The painter is
// saved and restored, so the caller's settings survive.
void TXiButton::paint(QPainter &painter, const QRect &rect, TBtnState state) const
{
    const int w = rect.width(), h = rect.height();
    const StateColors c = paintColors(state);
    const QColor face = StoredColor::toQColor(c.face);

    painter.save();
    painter.translate(rect.topLeft());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(QRect(0, 0, w, h));
    painter.fillRect(QRect(0, 0, w, h), face);

    if (m_gradient && h > 0) {
        const QColor grad = StoredColor::toQColor(c.grad);
        // Row 0 has the plain face colour. In a button 25 high the last visible row, 24, is 24/25
        // of the way to the gradient colour; row 25 falls outside the clip.
        for (int y = 0; y <= h; ++y) {
            const QColor row(channel(face.red(), grad.red(), y, h),
                             channel(face.green(), grad.green(), y, h),
                             channel(face.blue(), grad.blue(), y, h));
            painter.fillRect(QRect(0, y, w, 1), row);
        }
    }

    painter.setFont(font());
    const QFontMetrics fm = painter.fontMetrics();
    const QSize text(fm.horizontalAdvance(m_caption), fm.height());
    const bool pressed = state == bsDown;
#if TARVO_WIDGETS_FORMS_COPY
    const bool leftAligned = false;
#else
    const bool leftAligned = m_leftA;
#endif
    const FaceLayout f = faceLayout(QSize(w, h), text, m_glyph.size(), m_layout, m_spacing,
                                    !m_caption.isEmpty(), pressed, leftAligned);

    if (!m_glyph.isNull()) {
        // The fixed format gives 32 bits per pixel, which the cast of the scan lines to QRgb below
        // relies on.
        QImage image = m_glyph.toImage().convertToFormat(QImage::Format_ARGB32);
        if (m_transparentGlyph) {
            // The top left pixel names the transparent colour. Alpha is forced to full on both
            // sides of the comparison, so only red, green and blue count, and matching pixels
            // vanish anywhere in the glyph.
            const QRgb key = image.pixel(0, 0) | 0xFF000000;
            for (int y = 0; y < image.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    if ((line[x] | 0xFF000000) == key)
                        line[x] = 0;
                }
            }
        }
        painter.drawImage(QPoint(f.gx, f.gy), image);
    }

    if (!m_caption.isEmpty()) {
        painter.setPen(StoredColor::toQColor(c.text));
        painter.setBrush(Qt::NoBrush);
        // The width was measured with the mnemonic's ampersand, which is not drawn; centring
        // spreads the difference over both sides.
        painter.drawText(QRect(f.tx, f.ty, text.width(), text.height()),
                         Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip | Qt::TextShowMnemonic,
                         m_caption);
    }

    painter.setPen(QPen(StoredColor::toQColor(c.border), 0));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the size it is given, hence the -1.
    if (w > 0 && h > 0)
        painter.drawRect(0, 0, w - 1, h - 1);

    // The lines leave out their end points, as the platform's line drawing did.
    if (m_ctl3D && w >= 4 && h >= 4) {
        const QColor light = StoredColor::toQColor(c.light), dark = StoredColor::toQColor(c.dark);
        // Light on the left and top, dark on the right and bottom. The dark lines come later and
        // take the shared top right pixel, (73, 1) in a button of 75 by 25, while the bottom one
        // starts at x = 2 and leaves the lower left corner light.
        painter.fillRect(QRect(1, 2, 1, h - 3), light);
        painter.fillRect(QRect(1, 1, w - 2, 1), light);
        painter.fillRect(QRect(w - 2, 1, 1, h - 3), dark);
        painter.fillRect(QRect(2, h - 2, w - 3, 1), dark);
    }

    // The rectangle lies 3 pixels inside the edge; smaller buttons would give it no size.
    if (m_focused && m_drrect && w > 7 && h > 7) {
        painter.setPen(QPen(StoredColor::toQColor(m_colors[ColorFocusRect]), 0));
        painter.drawRect(3, 3, w - 7, h - 7);
    }
    painter.restore();
}

QSize TXiButton::sizeHint() const
{
    return QSize(75, 25);
}

// The dialog gets its result before clicked() goes out, so handlers run with the dialog already
// finished. The signal comes last because a handler may delete the button.
void TXiButton::click()
{
    if (m_modalResult != mrNone) {
        if (auto *dialog = qobject_cast<QDialog *>(window()))
            dialog->done(m_modalResult);
    }
    setState(bsNormal);
    emit clicked();
}

bool TXiButton::event(QEvent *e)
{
    if (e->type() == QEvent::Shortcut) {
        auto *se = static_cast<QShortcutEvent *>(e);
        if (se->shortcutId() == m_shortcutId) {
            // Ambiguous means that several widgets share the mnemonic; the key then moves the
            // focus between them and presses none.
            if (se->isAmbiguous())
                setFocus(Qt::ShortcutFocusReason);
            else if (canFocus())
                click();
            return true;
        }
    } else if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) {
        // An ancestor may have moved into another window since the button was made.
        watchWindow();
    }
    return QWidget::event(e);
}

// Enter and Esc that no control in the window took: the window's buttons get them in the
// order they were created, and the first that acts consumes the key.
bool TXiButton::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_watchedWindow && e->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(e);
        const int key = ke->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            auto *window = static_cast<QWidget *>(watched);
            const QList<TXiButton *> buttons = window->findChildren<TXiButton *>();
            for (TXiButton *b : buttons) {
                // findChildren also descends into dialogs parented to this window, and their
                // buttons must not answer its keys.
                if (b->window() == window && b->dialogKey(key, ke->modifiers()))
                    return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Answers whether this button acts on the key. A cancel button takes Esc wherever the focus is,
// but Enter only while it has the focus itself.
bool TXiButton::dialogKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Enter on the number pad arrives with the keypad modifier, which therefore doesn't count as
    // one.
    const bool noShift = (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool esc = key == Qt::Key_Escape;
    if (((enter && m_focused && m_cancel) || (esc && m_cancel)) && noShift && canFocus()) {
        click();
        return true;
    }
    // Only Enter reaches the default button, and only one the user could press: Esc means
    // "leave without doing it" and must never confirm the dialog.
    if (m_default && enter && noShift && canFocus()) {
        click();
        return true;
    }
    return false;
}

void TXiButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_state);
}

void TXiButton::enterEvent(QEnterEvent *)
{
    // If the left button went down here and is still held, the pointer's return shows the button
    // as pressed again.
    if (m_hotTrack)
        setState(m_clicked ? bsDown : bsOver);
}

void TXiButton::leaveEvent(QEvent *)
{
    // m_clicked is kept, so coming back before the release still counts as a click.
    setState(bsNormal);
}

void TXiButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    // popup() returns at once, so the pressed state below is set while the menu is open and is
    // undone when it hides.
    if (m_popUpGo && m_popupMenu)
        m_popupMenu->popup(QCursor::pos());
    m_clicked = true;
    setState(bsDown);
    if (m_tabStop)
        setFocus(Qt::MouseFocusReason);
}

void TXiButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    const QPoint p = e->position().toPoint();
    const bool wasClicked = m_clicked;
    // Cleared before click(), whose handlers may open a dialog and keep this call waiting for
    // long.
    m_clicked = false;
    if (wasClicked && rect().contains(p)) {
        // A handler may delete the button; the guarded pointer then turns null and no member is
        // touched any more.
        const QPointer<TXiButton> self(this);
        click();
        if (!self)
            return;
    }
    // The first pixel column and row don't count as over the button, so a release there or outside
    // leaves the state as it is.
    if (p.x() >= 1 && p.x() < width() && p.y() >= 1 && p.y() < height())
        setState(m_hotTrack ? bsOver : bsNormal);
}

void TXiButton::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier) {
        // A held key repeats its press (and on X11 its release too); only the first counts.
        if (!e->isAutoRepeat())
            setState(bsDown);
        // Repeats are swallowed as well, so they don't travel on to the parent.
        return;
    }
    // Taken here, Enter on a focused cancel button doesn't propagate to the window, where a
    // default button created earlier would get it first.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_cancel) {
        click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TXiButton::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier) {
        // The click comes with the real release. If the focus moves away while Space is down, the
        // release goes to another widget and no click follows.
        if (!e->isAutoRepeat()) {
            setState(bsNormal);
            click();
        }
        return;
    }
    QWidget::keyReleaseEvent(e);
}

void TXiButton::focusInEvent(QFocusEvent *e)
{
    m_focused = true;
    update();
    QWidget::focusInEvent(e);
}

void TXiButton::focusOutEvent(QFocusEvent *e)
{
    m_focused = false;
    // Resets a button held down with Space, whose release will not arrive here.
    setState(bsNormal);
    update();
    QWidget::focusOutEvent(e);
}

void TXiButton::contextMenuEvent(QContextMenuEvent *e)
{
    if (m_popupMenu)
        m_popupMenu->popup(e->globalPos());
    else
        QWidget::contextMenuEvent(e);
}

void TXiButton::changeEvent(QEvent *e)
{
    // Colours and text size are worked out while painting, so a repaint is all that either change
    // needs.
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(e);
}

void TXiButton::setState(TBtnState state)
{
    if (state == m_state)
        return;
    m_state = state;
    update();
}

void TXiButton::updateMnemonic()
{
    // The old key is given back first, or it would go on pressing the button after the caption
    // changed. "&Save" grabs Alt+S; a caption without a mnemonic leaves the id at 0, which stands
    // for none.
    if (m_shortcutId)
        releaseShortcut(m_shortcutId);
    m_shortcutId = 0;
    const QKeySequence mnemonic = QKeySequence::mnemonic(m_caption);
    if (!mnemonic.isEmpty())
        m_shortcutId = grabShortcut(mnemonic);
}

// Moves the key filter to the window the button is in now, and does nothing if that is the same. A
// button that is itself a window watches none.
void TXiButton::watchWindow()
{
    QWidget *w = window();
    if (w == this)
        w = nullptr;
    if (w == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = w;
    if (w)
        w->installEventFilter(this);
}

// True when the user could press the button: enabled, and with nothing hidden between it and its
// window. The window itself need not be on screen, except that a button which is its own window
// must not be hidden.
bool TXiButton::canFocus() const
{
    const QWidget *w = window();
    return isEnabled() && (w == this ? !isHidden() : isVisibleTo(w));
}

TARVO_WIDGETS_END
