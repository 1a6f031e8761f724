/*
 * Builds an on-screen keyboard from one static table of rows. The constructor makes a button for
 * each key and the geometry code yields rectangles in the same table order, so a shared index
 * pairs them. A click either switches Shift or Caps or sends a key press and release to the target
 * widget, or to the focused one when no target is set, and then signals the click.
 */
#include "framework/dialogs/touchkeyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>

namespace {
using KeyDef = TouchKeyboard::KeyDef;

KeyDef ch(int key, const char *name, const char *text, const char *shifted, double units = 1.0)
{
    return KeyDef{key, QLatin1String(name), QString::fromLatin1(text), QString::fromLatin1(shifted), units};
}

// Expects a lower-case a to z, since the key code and the capital come from the distance to 'a':
// 'c' gives Qt::Key_A + 2 and "C".
KeyDef letter(char c)
{
    const char upper[2] = {char(c - 'a' + 'A'), 0};
    const char lower[2] = {c, 0};
    return KeyDef{Qt::Key_A + (c - 'a'), QLatin1String(upper), QString::fromLatin1(lower), QString::fromLatin1(upper), 1.0};
}

// The text stays empty and the label goes into the shifted field. That empty text is how the
// constructor and press() tell these keys from the ones that type a character.
KeyDef control(int key, const char *name, const QString &label, double units)
{
    return KeyDef{key, QLatin1String(name), QString(), label, units};
}

QList<KeyDef> letters(const char *row)
{
    QList<KeyDef> keys;
    for (const char *p = row; *p; ++p)
        keys.append(letter(*p));
    return keys;
}

// The units of each row must add up to this, or the row falls short of the right edge or runs past
// it. The Caps row has 1.75 + 9 + 2 + 2.25 = 15.
constexpr double RowUnits = 15.0;
} // namespace

const QList<QList<KeyDef>> &TouchKeyboard::layoutRows()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QList<QList<KeyDef>> rows = [] {
        QList<QList<KeyDef>> r;
        r.append({ch(Qt::Key_QuoteLeft, "QuoteLeft", "`", "~"), ch(Qt::Key_1, "1", "1", "!"),
                  ch(Qt::Key_2, "2", "2", "@"), ch(Qt::Key_3, "3", "3", "#"), ch(Qt::Key_4, "4", "4", "$"),
                  ch(Qt::Key_5, "5", "5", "%"), ch(Qt::Key_6, "6", "6", "^"), ch(Qt::Key_7, "7", "7", "&"),
                  ch(Qt::Key_8, "8", "8", "*"), ch(Qt::Key_9, "9", "9", "("), ch(Qt::Key_0, "0", "0", ")"),
                  ch(Qt::Key_Minus, "Minus", "-", "_"), ch(Qt::Key_Equal, "Equal", "=", "+"),
                  control(Qt::Key_Backspace, "Backspace", QStringLiteral("\u2190"), 2.0)});
        QList<KeyDef> row1{control(Qt::Key_Tab, "Tab", QStringLiteral("Tab"), 1.5)};
        row1 += letters("qwertyuiop");
        row1 += {ch(Qt::Key_BracketLeft, "BracketLeft", "[", "{"), ch(Qt::Key_BracketRight, "BracketRight", "]", "}"),
                 ch(Qt::Key_Backslash, "Backslash", "\\", "|", 1.5)};
        r.append(row1);
        QList<KeyDef> row2{control(Qt::Key_CapsLock, "CapsLock", QStringLiteral("Caps"), 1.75)};
        row2 += letters("asdfghjkl");
        row2 += {ch(Qt::Key_Semicolon, "Semicolon", ";", ":"), ch(Qt::Key_Apostrophe, "Apostrophe", "'", "\""),
                 control(Qt::Key_Return, "Enter", QStringLiteral("Enter"), 2.25)};
        r.append(row2);
        QList<KeyDef> row3{control(Qt::Key_Shift, "Shift", QStringLiteral("Shift"), 2.25)};
        row3 += letters("zxcvbnm");
        row3 += {ch(Qt::Key_Comma, "Comma", ",", "<"), ch(Qt::Key_Period, "Period", ".", ">"),
                 ch(Qt::Key_Slash, "Slash", "/", "?"), control(Qt::Key_Delete, "Delete", QStringLiteral("Del"), 2.75)};
        r.append(row3);
        r.append({control(Qt::Key_Left, "Left", QStringLiteral("\u25C0"), 3.0), ch(Qt::Key_Space, "Space", " ", " ", 9.0),
                  control(Qt::Key_Right, "Right", QStringLiteral("\u25B6"), 3.0)});
        return r;
    }();
    return rows;
}

QList<QRect> TouchKeyboard::keyRects(QSize size, int distance)
{
    // Every row spans the full width in 15 units; a key's edges sit on unit boundaries, less the
    // distance on its right, so neighbours keep exactly `distance` pixels apart.
    QList<QRect> rects;
    const auto &rows = layoutRows();
    const int rowCount = int(rows.size());
    // The distance is added before dividing so that the gap after the last key falls outside the
    // widget. A width of 598 with distance 2 gives 600 / 15 = 40 per unit: a one-unit key is 38
    // wide and the last one ends at 598.
    const double rowPitch = double(size.height() + distance) / rowCount;
    const double unitPitch = double(size.width() + distance) / RowUnits;
    for (int r = 0; r < rowCount; ++r) {
        const int top = int(r * rowPitch);
        const int bottom = int((r + 1) * rowPitch) - distance;
        double at = 0;
        for (const KeyDef &k : rows.at(r)) {
            // Both edges are rounded from the running sum of units, so rounding errors don't pile
            // up along the row.
            const int left = int(at * unitPitch);
            at += k.units;
            const int right = int(at * unitPitch) - distance;
            // QRect takes its bottom right corner as inclusive, hence the - 1.
            rects.append(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
        }
    }
    return rects;
}

TouchKeyboard::TouchKeyboard(QWidget *parent) : QWidget(parent)
{
    for (const auto &row : layoutRows()) {
        for (const KeyDef &k : row) {
            auto *b = new QToolButton(this);
            b->setObjectName(QStringLiteral("Key_") + k.name);
            // A tap must not take the focus, because press() may send the key to whichever widget
            // has it.
            b->setFocusPolicy(Qt::NoFocus);
            b->setText(k.text.isEmpty() ? k.shifted : k.text.toUpper());
            // Holding one of these keys repeats the click, and with it press().
            if (k.key == Qt::Key_Backspace || k.key == Qt::Key_Left || k.key == Qt::Key_Right)
                b->setAutoRepeat(true);
            if (k.key == Qt::Key_Shift || k.key == Qt::Key_CapsLock)
                b->setCheckable(true);
            // The key is captured by value, so the handler doesn't depend on the loop variable.
            connect(b, &QToolButton::clicked, this, [this, k] { press(k); });
            m_buttons.append(b);
        }
    }
    placeKeys();
}

void TouchKeyboard::setKeyDistance(int pixels)
{
    // A negative distance counts as 0.
    m_distance = qMax(0, pixels);
    placeKeys();
}

void TouchKeyboard::resizeEvent(QResizeEvent *)
{
    placeKeys();
}

void TouchKeyboard::placeKeys()
{
    const QList<QRect> rects = keyRects(size(), m_distance);
    for (int i = 0; i < m_buttons.size() && i < rects.size(); ++i)
        m_buttons.at(i)->setGeometry(rects.at(i));
}

// Brings the two checkable buttons in line with the flags, which also change without a click when
// a typed key uses up Shift. Setting the check state doesn't emit clicked, so press() isn't
// entered again.
void TouchKeyboard::updateCaps()
{
    for (QToolButton *b : std::as_const(m_buttons)) {
        if (b->objectName() == QLatin1String("Key_Shift"))
            b->setChecked(m_shift);
        else if (b->objectName() == QLatin1String("Key_CapsLock"))
            b->setChecked(m_caps);
    }
}

void TouchKeyboard::press(const KeyDef &key)
{
    // Shift and Caps only change state here: no event is sent and keyClicked isn't emitted.
    if (key.key == Qt::Key_Shift) {
        m_shift = !m_shift;
        updateCaps();
        return;
    }
    if (key.key == Qt::Key_CapsLock) {
        m_caps = !m_caps;
        updateCaps();
        return;
    }
    QString text = key.text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (!text.isEmpty()) {
        const bool isLetter = text.at(0).isLetter();
        // Caps affects letters only, and Shift reverses it. With both on, the A key types "a"
        // while the 1 key types "!".
        const bool upper = isLetter ? (m_shift != m_caps) : m_shift;
        if (upper) {
            text = key.shifted;
            modifiers = Qt::ShiftModifier;
        }
    } else if (key.key == Qt::Key_Return) {
        // Return and Tab carry a character besides their key code; the other control keys go out
        // with empty text.
        text = QStringLiteral("\r");
    } else if (key.key == Qt::Key_Tab) {
        text = QStringLiteral("\t");
    }
    // Shift lasts for one key, control keys included, while Caps stays on until it is pressed
    // again.
    if (m_shift) {
        m_shift = false;
        updateCaps();
    }
    // The target may close its window on this key (Enter); keep it guarded.
    QPointer<QWidget> target = m_target ? m_target.data() : QApplication::focusWidget();
    if (target) {
        // sendEvent delivers before it returns, so the event can live on the stack.
        QKeyEvent press(QEvent::KeyPress, key.key, modifiers, text);
        QApplication::sendEvent(target, &press);
    }
    // If the press destroyed the target, the guarded pointer is null by now and the release is
    // skipped.
    if (target) {
        QKeyEvent release(QEvent::KeyRelease, key.key, modifiers, text);
        QApplication::sendEvent(target, &release);
    }
    Q_EMIT keyClicked();
}
