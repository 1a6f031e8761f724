/*
 * Builds rows of buttons and turns each press into key events for one target widget. Character
 * keys go through typeCharacter, which applies and then clears the one-shot Shift and Pl states;
 * Backspace, Space and @ call sendKey directly and leave those states as they are. The captions
 * are redrawn from the same two flags, so the keys show what the next press will type.
 */
#include "forms/dialogs/touchkeyboard.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace qbn {

namespace {
const QString &letterRows()
{
    // The order of the rows matters to the constructor: row 0 gets Backspace at its end and row 3
    // gets Shift at its start.
    static const QString rows = QStringLiteral("1234567890-\nqwertyuiop\nasdfghjkl\nzxcvbnm,.");
    return rows;
}

// The letter a Polish keyboard gives with AltGr, or the letter itself.
QChar polishOf(QChar c)
{
    // The two strings pair up by position: z gives ż and x gives ź. Only lower-case letters are
    // listed, so a letter must be looked up before it is made upper case.
    static const QString plain = QStringLiteral("acelnoszx");
    static const QString polish = QStringLiteral(u"ąćęłńóśżź");
    const qsizetype at = plain.indexOf(c);
    return at < 0 ? c : polish.at(at);
}

QString keyName(QChar base)
{
    return QStringLiteral("key_") + base.toUpper();
}
} // namespace

TouchKeyboard::TouchKeyboard(QWidget *parent) : QWidget(parent)
{
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(3);
    const QStringList letters = letterRows().split(QLatin1Char('\n'));
    for (qsizetype r = 0; r < letters.size(); ++r) {
        auto *row = new QHBoxLayout;
        row->setSpacing(3);
        if (r == 3) {
            QToolButton *shift = addKey(QStringLiteral("key_Shift"), QStringLiteral("Shift"));
            connect(shift, &QToolButton::clicked, this, [this] {
                m_shift = !m_shift;
                refreshCaptions();
            });
            row->addWidget(shift, 3);
        }
        for (QChar base : letters.at(r)) {
            QToolButton *key = addKey(keyName(base), QString(base));
            // The property marks the keys whose caption changes; refreshCaptions skips those
            // without it, such as Shift and Space.
            key->setProperty("base", QVariant::fromValue(base));
            connect(key, &QToolButton::clicked, this, [this, base] { typeCharacter(base); });
            row->addWidget(key, 2);
        }
        if (r == 0) {
            QToolButton *back = addKey(QStringLiteral("key_Backspace"), QStringLiteral(u"\u2190"));
            connect(back, &QToolButton::clicked, this, [this] { sendKey(Qt::Key_Backspace, QString()); });
            row->addWidget(back, 3);
        }
        rows->addLayout(row);
    }
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(3);
    QToolButton *pl = addKey(QStringLiteral("key_Pl"), QStringLiteral("Pl"));
    connect(pl, &QToolButton::clicked, this, [this] {
        m_polish = !m_polish;
        refreshCaptions();
    });
    QToolButton *space = addKey(QStringLiteral("key_Space"), QString());
    connect(space, &QToolButton::clicked, this, [this] { sendKey(Qt::Key_Space, QStringLiteral(" ")); });
    QToolButton *at = addKey(QStringLiteral("key_At"), QStringLiteral("@"));
    connect(at, &QToolButton::clicked, this, [this] { sendKey(Qt::Key_At, QStringLiteral("@")); });
    bottom->addWidget(pl, 3);
    bottom->addWidget(space, 14);
    bottom->addWidget(at, 3);
    rows->addLayout(bottom);
}

QToolButton *TouchKeyboard::addKey(const QString &name, const QString &caption)
{
    auto *key = new QToolButton(this);
    key->setObjectName(name);
    key->setText(caption);
    // The keys never take the focus, so the edit keeps its cursor and selection.
    key->setFocusPolicy(Qt::NoFocus);
    key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return key;
}

void TouchKeyboard::typeCharacter(QChar base)
{
    // The Polish letter is chosen first and raised afterwards: x with both states on becomes ź,
    // then Ź.
    QChar c = m_polish ? polishOf(base) : base;
    if (m_shift)
        c = c.toUpper();
    // The states are cleared before the key is sent, so code that reacts to the typed character
    // already sees them off. A digit uses up Shift as well, though it looks the same.
    m_shift = false;
    m_polish = false;
    refreshCaptions();
    sendKey(Qt::Key_unknown, QString(c));
}

void TouchKeyboard::sendKey(int key, const QString &text)
{
    // m_target is a QPointer and turns null when the edit is destroyed, so a late press does
    // nothing.
    if (!m_target)
        return;
    m_target->setFocus(Qt::OtherFocusReason);
    // The events can live on the stack because sendEvent delivers them before it returns and does
    // not take ownership. The text, not the key code, carries the typed character.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(m_target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(m_target, &release);
}

void TouchKeyboard::refreshCaptions()
{
    const auto keys = findChildren<QToolButton *>();
    for (QToolButton *key : keys) {
        const QVariant base = key->property("base");
        if (!base.isValid())
            continue;
        QChar c = base.value<QChar>();
        c = m_polish ? polishOf(c) : c;
        key->setText(QString(m_shift ? c.toUpper() : c));
    }
}

} // namespace qbn
