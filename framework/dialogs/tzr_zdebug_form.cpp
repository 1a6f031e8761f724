/*
 * Builds the debug window once in the constructor and afterwards only refills it. Messages and
 * dumps meet in prepend, which puts new text on top of one shared log; the user list, the start-up
 * report and the picture each replace what their page held. The three counters live in plain
 * integers that the reset buttons and IncCount change, and the labels are rewritten after each
 * such change. Pages are selected by number, so the order of the addTab calls is part of the
 * contract.
 */
#include "framework/dialogs/tzr_zdebug_form.h"

#include "framework/dialogs/advmemo.h"
#include "framework/widgets/txibutton.h"

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Asked anew each time the window is brought to view, because the constructor stores the function
// and not its result; a monitor connected later is therefore seen.
QList<QRect> systemScreens()
{
    QList<QRect> out;
    for (const QScreen *s : QGuiApplication::screens())
        out.append(s->geometry());
    return out;
}

// Works on a copy, so the widget keeps its family, weight and style and only the size changes.
QFont withPixelSize(QFont f, int pixels)
{
    f.setPixelSize(pixels);
    return f;
}

// The parent owns the button; placing it, by geometry or layout, is left to the caller.
fw::TXiButton *xiButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new fw::TXiButton(parent);
    b->setObjectName(name);
    b->setCaption(caption);
    return b;
}

} // namespace

// Qt::Window keeps this a window of its own even when a parent is given; the parent then only owns
// it.
TZR_ZDEBUG_FORM::TZR_ZDEBUG_FORM(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
    m_screens(systemScreens)
{
    setObjectName(QStringLiteral("ZR_F_Debug"));
    resize(721, 503);

    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("Panel1"));
    m_header->setTextFormat(Qt::PlainText);
    m_header->setAlignment(Qt::AlignCenter);
    m_header->setFixedHeight(21);

    auto *counters = new QWidget(this);
    counters->setObjectName(QStringLiteral("Panel2"));
    counters->setFixedHeight(32);
    for (int i = 0; i < 3; ++i) {
        // Each counter label also carries its reset button: the label is 101 wide and the button
        // takes the last 20, from x = 81. Labels stand 106 apart, so the second starts at 12 + 106
        // = 118.
        auto *panel = new QLabel(counters);
        panel->setObjectName(QStringLiteral("Panel%1").arg(3 + i));
        panel->setGeometry(12 + 106 * i, 4, 101, 23);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setFont(withPixelSize(panel->font(), 15));
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_counters.append(panel);
        fw::TXiButton *reset = xiButton(panel, QStringLiteral("XiButton%1").arg(1 + i), QStringLiteral("X"));
        reset->setGeometry(101 - 20, 0, 20, 23);
        // The index is captured by value, since the loop variable is gone when the click arrives.
        // The reset changes only its own counter, then redraws all three labels.
        connect(reset, &fw::TXiButton::clicked, this, [this, i] {
            (i == 0 ? count1 : i == 1 ? count2 : count3) = 0;
            DisplayCounts();
        });
    }

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));

    // Message page.
    auto *message = new QWidget;
    message->setObjectName(QStringLiteral("TabSheet1"));
    fw::TXiButton *clear = xiButton(message, QStringLiteral("XiButton4"), QStringLiteral("clear"));
    clear->setFixedHeight(19);
    auto *options = new QWidget(message);
    options->setObjectName(QStringLiteral("Panel6"));
    options->setFixedHeight(26);
    m_clearAlways = new QCheckBox(QStringLiteral("Czyść zawsze"), options);
    m_clearAlways->setObjectName(QStringLiteral("CheckBox1"));
    auto *optionsLayout = new QHBoxLayout(options);
    optionsLayout->setContentsMargins(4, 0, 4, 0);
    optionsLayout->addWidget(m_clearAlways);
    optionsLayout->addStretch(1);
    m_messages = new AdvMemo(message);
    m_messages->setObjectName(QStringLiteral("AdvMemo1"));
    m_messages->setFont(withPixelSize(m_messages->font(), 13));
    m_messages->setLineWrapMode(QPlainTextEdit::NoWrap);
    int n = 1;
    // The size is both the caption and the value the click passes on, while n only numbers the
    // object names: size 10 belongs to "Button2".
    for (int size : {8, 10, 12}) {
        auto *b = new QPushButton(QString::number(size), options);
        b->setObjectName(QStringLiteral("Button%1").arg(n++));
        b->setProperty("Tag", size);
        b->setFixedWidth(32);
        optionsLayout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, size] { Button1Click(size); });
    }
    connect(clear, &fw::TXiButton::clicked, m_messages, &QPlainTextEdit::clear);
    auto *messageLayout = new QVBoxLayout(message);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    messageLayout->setSpacing(0);
    messageLayout->addWidget(clear);
    messageLayout->addWidget(options);
    messageLayout->addWidget(m_messages, 1);
    m_pages->addTab(message, QStringLiteral("Message"));

    // The application's own list.
    auto *user = new QWidget;
    user->setObjectName(QStringLiteral("TabSheet4"));
    fw::TXiButton *clearUser = xiButton(user, QStringLiteral("XiButton5"), QStringLiteral("clear"));
    m_userList = new QPlainTextEdit(user);
    m_userList->setObjectName(QStringLiteral("Memo2"));
    m_userList->setFont(withPixelSize(m_userList->font(), 13));
    connect(clearUser, &fw::TXiButton::clicked, m_userList, &QPlainTextEdit::clear);
    auto *userLayout = new QVBoxLayout(user);
    userLayout->setContentsMargins(0, 0, 0, 0);
    userLayout->setSpacing(0);
    userLayout->addWidget(clearUser);
    userLayout->addWidget(m_userList, 1);
    m_pages->addTab(user, QStringLiteral("User SL"));

    // The start-up report.
    auto *config = new QWidget;
    config->setObjectName(QStringLiteral("TabSheet2"));
    m_config = new QPlainTextEdit(config);
    m_config->setObjectName(QStringLiteral("Memo1"));
    m_config->setFont(withPixelSize(m_config->font(), 15));
    m_config->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_config->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_config->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *configLayout = new QVBoxLayout(config);
    configLayout->setContentsMargins(0, 0, 0, 0);
    configLayout->addWidget(m_config);
    m_pages->addTab(config, QStringLiteral("Z+ config"));

    auto *bmp = new QWidget;
    bmp->setObjectName(QStringLiteral("TabSheet3"));
    // The picture label is in no layout, so it stays a 105 x 105 square in the page's corner
    // whatever the window's size. The picture is not scaled to it.
    m_image = new QLabel(bmp);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setGeometry(0, 0, 105, 105);
    m_pages->addTab(bmp, QStringLiteral("bmp"));
    // prependMessage relies on the message page being index 0 and setUserList on the user list
    // being index 1; a page inserted before them would make both select the wrong one.
    m_pages->setCurrentIndex(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(counters);
    layout->addWidget(m_pages, 1);

    // The labels have no text until this call, and it needs all three to be in m_counters already.
    DisplayCounts();
}

void TZR_ZDEBUG_FORM::setHeader(const QString &appName)
{
    m_header->setText(appName);
}

void TZR_ZDEBUG_FORM::setConfigInfo(const QStringList &lines)
{
    m_config->setPlainText(lines.join(u'\n'));
}

void TZR_ZDEBUG_FORM::DisplayCounts()
{
    const qint32 counts[] = {count1, count2, count3};
    for (int i = 0; i < 3; ++i)
        m_counters[i]->setText(u' ' + QString::number(counts[i]));
}

// Sets a point size, which in Qt replaces the pixel size of 13 given in the constructor; the
// buttons' 8, 10 and 12 are therefore points.
void TZR_ZDEBUG_FORM::Button1Click(int tag)
{
    QFont f = m_messages->font();
    f.setPointSize(tag);
    m_messages->setFont(f);
}

// Counters are numbered from 1 and labels from 0: nr 2 raises count2 and rewrites m_counters[1].
// Numbers such as 0 or 4 are ignored without a message.
void TZR_ZDEBUG_FORM::IncCount(quint8 nr)
{
    if (nr < 1 || nr > 3)
        return;
    qint32 &count = nr == 1 ? count1 : nr == 2 ? count2 : count3;
    ++count;
    m_counters[nr - 1]->setText(u' ' + QString::number(count));
}

bool TZR_ZDEBUG_FORM::clearAlways() const
{
    return m_clearAlways->isChecked();
}

void TZR_ZDEBUG_FORM::clearMessages()
{
    m_messages->clear();
}

// Reads the whole log and sets it again, so a call costs more as the log grows. With "b" in the
// log, adding "a" gives "a", line break, "b"; the first text put into an empty log is followed by
// an empty line.
void TZR_ZDEBUG_FORM::prepend(const QString &text)
{
    // Newest first: the memo's line break stands where the message ends.
    m_messages->setPlainText(text + u'\n' + m_messages->toPlainText());
    m_messages->viewport()->update();
}

void TZR_ZDEBUG_FORM::prependMessage(const QString &text)
{
    prepend(text);
    m_pages->setCurrentIndex(0);
}

// Unlike prependMessage, leaves the current page alone, so a dump does not pull the user away from
// the page being read.
void TZR_ZDEBUG_FORM::prependDump(const QString &text)
{
    prepend(text);
}

void TZR_ZDEBUG_FORM::setUserList(const QStringList &lines)
{
    m_userList->setPlainText(lines.join(u'\n'));
    m_pages->setCurrentIndex(1);
}

// A null image gives a null pixmap, which empties the label. The page is not switched.
void TZR_ZDEBUG_FORM::setBitmap(const QImage &bmp)
{
    m_image->setPixmap(QPixmap::fromImage(bmp));
}

void TZR_ZDEBUG_FORM::bringToView()
{
    // An empty function may have been set through setScreenList, and calling it would throw; it
    // counts as no screens. With two screens, the second starting at (1920, 0), the window moves
    // there; with one or none it stays where it is.
    const QList<QRect> screens = m_screens ? m_screens() : QList<QRect>();
    if (screens.size() > 1)
        move(screens.at(1).topLeft());
    show();
    raise();
}

void TZR_ZDEBUG_FORM::changeEvent(QEvent *event)
{
    // Qt sends this event both on gaining and on losing activation; the second test keeps only the
    // gain. Once set, the flag is not cleared here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Nofirst = true;
    QWidget::changeEvent(event);
}
