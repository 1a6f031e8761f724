/*
 * Combines a frame, a text box and a button into a one-line editor, while a MultiEditValue holds
 * the values and settles the text, colours and read-only state. Setters, typed text, focus changes
 * and clicks go into m_value; its callbacks bring text back to the box and turn changes into
 * signals, and applyLook then copies the colours to the widgets. m_showing separates text the
 * control writes itself from text that counts as typed. The event filter and the click, typing and
 * menu handlers catch exceptions and log them, so none escapes into Qt's event loop.
 */
#include "framework/widgets/tmultiedit.h"

#include "framework/helpers/tinifile.h"
#include "framework/widgets/txibutton.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QtGlobal>

#include <exception>

TARVO_WIDGETS_BEGIN

namespace {

// The lowest byte is red: 0x0000FF gives QColor(255, 0, 0) and 0xFF0000 gives pure blue. Bits
// above the lowest 24 are dropped.
QColor toQColor(quint32 bbggrr)
{
    return QColor(bbggrr & 0xFF, (bbggrr >> 8) & 0xFF, (bbggrr >> 16) & 0xFF);
}

// The set is built at the first call, so setHooks works before any editor exists, even during
// static initialization.
TMultiEditHooks &hookStore()
{
    static TMultiEditHooks hooks;
    return hooks;
}

// The button's 16 x 16 pictures, drawn rather than loaded: the painted glyph's top-left pixel is
// its transparent colour, so every picture leaves that corner empty.
QPixmap picture(const QString &name)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(0x20, 0x20, 0x20);
    p.setPen(ink);
    if (name == QLatin1String("MEBMP_STR")) {
        for (int y : {4, 7, 10, 13})
            p.drawLine(3, y, y == 13 ? 9 : 12, y);
    } else if (name == QLatin1String("MEBMP_DOWN")) {
        QPainterPath arrow;
        arrow.moveTo(3, 6);
        arrow.lineTo(13, 6);
        arrow.lineTo(8, 11);
        arrow.closeSubpath();
        p.fillPath(arrow, ink);
    } else if (name == QLatin1String("MEBMP_CALC")) {
        p.drawRect(3, 1, 10, 14);
        p.fillRect(5, 3, 7, 3, QColor(0x60, 0xA0, 0x60));
        for (int y : {8, 10, 12})
            for (int x : {5, 8, 11})
                p.drawPoint(x, y);
    } else if (name == QLatin1String("MEBMP_CALENDAR")) {
        p.drawRect(2, 3, 12, 11);
        p.fillRect(3, 4, 11, 3, QColor(0xC0, 0x30, 0x30));
        for (int y : {9, 12})
            for (int x : {4, 7, 10, 12})
                p.drawPoint(x, y);
    } else if (name == QLatin1String("MEBMP_CLOCK")) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawEllipse(QRectF(2, 2, 12, 12));
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 9));
    } else if (name == QLatin1String("MEBMP_BOOL")) {
        p.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(QColor(0x10, 0x80, 0x10));
        pen.setWidthF(2.0);
        p.setPen(pen);
        p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(6, 12), QPointF(13, 4)}));
    }
    // A name that matches no branch comes out as a fully transparent picture, not as a null
    // pixmap.
    return pixmap;
}

} // namespace

// The framed area behind the box: its pen marks required and wrong values.
class MultiEditFrame : public QWidget
{
public:
    explicit MultiEditFrame(QWidget *parent) : QWidget(parent) {}

    // applyLook calls this after each keystroke, so a repaint is asked for only when a colour
    // really differs.
    void setColors(quint32 pen, quint32 brush)
    {
        if (pen == m_pen && brush == m_brush)
            return;
        m_pen = pen;
        m_brush = brush;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(toQColor(m_pen));
        p.setBrush(toQColor(m_brush));
        // A one-pixel outline paints its right and bottom edges at x + width and y + height.
        // Taking one off keeps them inside: a 180 x 20 frame runs from 0,0 to 179,19.
        p.drawRect(0, 0, width() - 1, height() - 1);
    }

private:
    quint32 m_pen = MultiEditValue::Black;
    quint32 m_brush = MultiEditValue::White;
};

TMultiEdit::TMultiEdit(QWidget *parent) : TMultiEdit(ThisCopy, parent)
{
}

TMultiEdit::TMultiEdit(Copy copy, QWidget *parent) : QWidget(parent), m_copy(copy)
{
    setFixedHeight(20);
    resize(200, 20);

    // Made before the box and the button: Qt stacks later siblings on top, so the frame stays
    // behind them.
    m_frame = new MultiEditFrame(this);
    m_frame->setObjectName(QStringLiteral("fshape"));

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Fedit"));
    m_edit->setFrame(false);
    // Lets eventFilter see the box's keys and focus changes before the box handles them.
    m_edit->installEventFilter(this);

    m_button = new TXiButton(this);
    m_button->setObjectName(QStringLiteral("Fbutton1"));
    m_button->resize(20, 20);
    m_button->setTabStop(false);
    m_button->setColorScheme(csNeoSky);

    // Goes through showText, not straight to the box, so that text coming from m_value is not
    // handed back to it as typing.
    m_value.onShow = [this](const QString &text) { showText(text); };
    m_value.onChangeV = [this] {
        applyLook();
        emit OnChangeV(this);
    };
    // The look is updated before the signal, so a slot that opens a dialog does so over a frame
    // already in its new colour.
    m_value.onRefused = [this](const QString &text) {
        applyLook();
        QApplication::beep();
        emit inputRefused(this, text);
    };

    // textChanged, unlike textEdited, also fires when an owner sets the text through Fedit(), so
    // such text is taken like typed text.
    connect(m_edit, &QLineEdit::textChanged, this, &TMultiEdit::boxTextEdited);
    connect(m_button, &TXiButton::clicked, this, &TMultiEdit::buttonClicked);

    // These calls need the children made above. The explicit layout matters because Qt holds back
    // the resize event of a hidden widget until it is shown.
    applyMode();
    layoutChildren();
    applyLook();
}

TMultiEdit::~TMultiEdit()
{
    // The box's text is cleared while children are torn down; no handler may run by then.
    m_value.onShow = nullptr;
    m_value.onChangeV = nullptr;
    m_value.onRefused = nullptr;
    // The box is a child and is deleted by the QWidget destructor, after m_value is already gone.
    // A textChanged sent then would otherwise reach a half-destroyed editor.
    disconnect(m_edit, nullptr, this, nullptr);
}

// Replaces the whole set, with no merging: a hook left empty in the argument is empty afterwards.
// Editors already alive use the new set from their next click, since buttonClicked reads it each
// time.
void TMultiEdit::setHooks(const TMultiEditHooks &hooks)
{
    hookStore() = hooks;
}

const TMultiEditHooks &TMultiEdit::hooks()
{
    return hookStore();
}

void TMultiEdit::setMeMode(TMultiEditTyp mode)
{
    // The value changes mode first, because applyMode reads the read-only state and the picture
    // name of the new mode from it.
    m_value.setMeMode(mode);
    applyMode();
    layoutChildren();
    applyLook();
}

// The value setters share one shape: m_value takes or ignores the value, then applyLook runs
// either way. That is harmless after an ignored value, as applyLook only copies m_value's current
// colours.
void TMultiEdit::setvString(const QString &value)
{
    m_value.setvString(value);
    applyLook();
}

void TMultiEdit::setvInt(int value)
{
    m_value.setvInt(value);
    applyLook();
}

void TMultiEdit::setvFloat(float value)
{
    m_value.setvFloat(value);
    applyLook();
}

void TMultiEdit::setvDate(TDateTime value)
{
    m_value.setvDate(value);
    applyLook();
}

void TMultiEdit::setvDateTime(TDateTime value)
{
    m_value.setvDateTime(value);
    applyLook();
}

void TMultiEdit::setvBool(bool value)
{
    m_value.setvBool(value);
    applyLook();
}

void TMultiEdit::setMeButton(bool visible)
{
    m_buttonVisible = visible;
    m_button->setVisible(visible);
    layoutChildren();
}

// m_readOnly answers ROnly(), m_value keeps the flag that applyMode asks about at a mode change,
// and the box takes it at once. The button is not touched.
void TMultiEdit::setROnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_value.setBoxReadOnly(readOnly);
    m_edit->setReadOnly(readOnly);
}

// m_enabled2 keeps the owner's own wish, whereas isEnabled() is also false under a disabled
// parent. The children are disabled explicitly, so a plain setEnabled(true) on the editor does not
// bring them back; setEnabled2(true) does.
void TMultiEdit::setEnabled2(bool enabled)
{
    m_enabled2 = enabled;
    setEnabled(enabled);
    m_edit->setEnabled(enabled);
    m_button->setEnabled(enabled);
}

void TMultiEdit::setdbi_notnull(bool required)
{
    m_value.setdbi_notnull(required);
    applyLook();
}

void TMultiEdit::setEditColor(quint32 color)
{
    m_value.setBoxColor(color);
    applyLook();
}

void TMultiEdit::SetIDSList(int id)
{
    m_value.SetIDSList(id);
    applyLook();
}

void TMultiEdit::SetIntAsBool(int b)
{
    m_value.SetIntAsBool(b);
    applyLook();
}

void TMultiEdit::RecNoColor(int rc)
{
    m_value.RecNoColor(rc);
    applyLook();
}

void TMultiEdit::SetSave(const QString &fileName, const QString &section) const
{
    const QString suffix = MultiEditValue::iniSuffix(MeMode());
    if (suffix.isEmpty())
        return;
    TIniFile ini(fileName);
    // The object name is part of the key, so editors of the same mode that share a section need
    // different names, or they overwrite each other's value.
    const QString key = objectName() + suffix;
    switch (MeMode()) {
    case meString:
        ini.WriteString(section, key, vString());
        break;
    case meInteger:
        ini.WriteInteger(section, key, vInt());
        break;
    case meBool:
        ini.WriteBool(section, key, vBool());
        break;
    // Both date modes are stored as text that SetLoad parses with strToDateTime and strToDate; a
    // change of either text form must be made on both sides.
    case meDateTime:
        ini.WriteString(section, key, MultiEditValue::dateTimeToStr(vDateTime()));
        break;
    case meDate:
        ini.WriteString(section, key, MultiEditValue::dateText(vDate()));
        break;
    case meStringList:
    case meFloat:
        break;
    }
}

// A missing key does not leave the editor as it was: text mode is set to an empty string, integer
// mode to 0 and yes/no mode to false.
void TMultiEdit::SetLoad(const QString &fileName, const QString &section)
{
    const QString suffix = MultiEditValue::iniSuffix(MeMode());
    if (suffix.isEmpty())
        return;
    const TIniFile ini(fileName);
    const QString key = objectName() + suffix;
    switch (MeMode()) {
    case meString:
        setvString(ini.ReadString(section, key, QString()));
        break;
    case meInteger:
        setvInt(ini.ReadInteger(section, key, 0));
        break;
    case meBool:
        setvBool(ini.ReadBool(section, key, false));
        break;
    case meDateTime:
        // Text that cannot be parsed gives the current moment here, and today's date in date mode
        // below.
        setvDateTime(MultiEditValue::strToDateTime(ini.ReadString(section, key, QString())).value_or(TDateTime::now()));
        break;
    case meDate:
        setvDate(MultiEditValue::strToDate(ini.ReadString(section, key, QString())).value_or(TDateTime::today()));
        break;
    case meStringList:
    case meFloat:
        break;
    }
}

QSize TMultiEdit::sizeHint() const
{
    return QSize(200, 20);
}

// Only filterKey can hold an event back. Focus events go on to the box, which needs them for its
// caret, and after an exception the event is passed on too.
bool TMultiEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    try {
        switch (event->type()) {
        case QEvent::KeyPress:
            return filterKey(static_cast<QKeyEvent *>(event));
        case QEvent::FocusIn:
            m_value.focusIn();
            applyLook();
            break;
        case QEvent::FocusOut:
            m_value.focusOut();
            applyLook();
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        reportHandlerFault("event", e.what());
    } catch (...) {
        reportHandlerFault("event", "unknown exception");
    }
    return false;
}

bool TMultiEdit::filterKey(QKeyEvent *event)
{
    if (MeMode() != meInteger && MeMode() != meFloat)
        return false;
    QChar ch;
    // Shortcuts are matched by meaning, since a platform may have several for one action, and
    // turned into the control characters of Ctrl+C, Ctrl+V and Ctrl+X, the form keyAllowed is
    // asked about. Only the paste key is judged here; the pasted text arrives through
    // boxTextEdited.
    if (event->matches(QKeySequence::Copy)) {
        ch = QChar(0x03);
    } else if (event->matches(QKeySequence::Paste)) {
        ch = QChar(0x16);
    } else if (event->matches(QKeySequence::Cut)) {
        ch = QChar(0x18);
    } else if (event->key() == Qt::Key_Backspace) {
        ch = QChar(0x08);
    } else {
        switch (event->key()) {
        // Keys that type no character move the caret, delete forward or leave the box.
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Delete:
        case Qt::Key_Insert:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false;
        default:
            break;
        }
        const QString text = event->text();
        // Keys such as Shift or F1 carry no text and pass.
        if (text.isEmpty())
            return false;
        // One event can carry several characters, and the first one refused drops them all: if x
        // is refused, "1x" leaves the box unchanged.
        for (QChar c : text) {
            if (!m_value.keyAllowed(c)) {
                QApplication::beep();
                return true;
            }
        }
        return false;
    }
    if (m_value.keyAllowed(ch))
        return false;
    QApplication::beep();
    return true;
}

void TMultiEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void TMultiEdit::buttonClicked()
{
    try {
        const auto outcome = m_value.buttonClicked(hooks());
        applyLook();
        if (outcome == MultiEditValue::ButtonOutcome::OpenList) {
            // The menu is still open when openList returns, so nothing has been picked yet; the
            // signal is left to openList or listPicked, depending on the copy.
            openList();
            return;
        }
        emit OnButtonClick(this);
        m_edit->setFocus();
    } catch (const std::exception &e) {
        reportHandlerFault("button", e.what());
    } catch (...) {
        reportHandlerFault("button", "unknown exception");
    }
}

void TMultiEdit::boxTextEdited(const QString &text)
{
    // Set while showText writes; without this check m_value would get its own formatted text back
    // as input.
    if (m_showing)
        return;
    try {
        m_value.typed(text);
        applyLook();
    } catch (const std::exception &e) {
        reportHandlerFault("change", e.what());
    } catch (...) {
        reportHandlerFault("change", "unknown exception");
    }
}

void TMultiEdit::openList()
{
    // One menu at a time: the one built at the last click goes when the next is built.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("ListMenu"));
    const QStringList list = m_value.VList();
    for (int i = 0; i < list.size(); ++i) {
        QString caption = list.at(i);
        // Qt menus take a single & as a shortcut mark, so "A & B" is passed as "A && B" to appear
        // as written. Only the local copy of the entry is altered.
        QAction *item = m_menu->addAction(caption.replace(QLatin1Char('&'), QLatin1String("&&")));
        item->setData(i);
        // The pick passes on only the position, captured by value. Replacing the list while the
        // menu is open does not change the captions on show.
        connect(item, &QAction::triggered, this, [this, i] { listPicked(i); });
    }
    // popup returns at once, unlike exec, so the signal below goes out while the menu is open.
    m_menu->popup(QCursor::pos());
    if (m_copy == Copy::FormsLibrary)
        emit OnButtonClick(this);
}

void TMultiEdit::listPicked(int index)
{
    try {
        // A refused pick ends here, with no signal and no change of focus.
        if (!m_value.listPicked(index))
            return;
        applyLook();
        if (m_copy == Copy::Program) {
            emit OnButtonClick(this);
            m_edit->setFocus();
        }
    } catch (const std::exception &e) {
        reportHandlerFault("list", e.what());
    } catch (...) {
        reportHandlerFault("list", "unknown exception");
    }
}

void TMultiEdit::showText(const QString &text)
{
    // setText emits textChanged before it returns, so raising the flag around this one call is
    // enough.
    m_showing = true;
    m_edit->setText(text);
    m_showing = false;
}

void TMultiEdit::applyLook()
{
    m_frame->setColors(m_value.framePen(), MultiEditValue::White);
    const QColor box = toQColor(m_value.boxColor());
    QPalette palette = m_edit->palette();
    // Setting a palette makes the box update itself, so it is skipped when the colour is
    // unchanged, as after most keystrokes.
    if (palette.color(QPalette::Base) != box) {
        palette.setColor(QPalette::Base, box);
        m_edit->setPalette(palette);
    }
}

void TMultiEdit::applyMode()
{
    m_edit->setReadOnly(m_value.boxReadOnly());
    m_button->setGlyph(picture(ButtonPicture()));
}

// At a width of 200 the frame takes 180 and the button starts at x = 180; with the button hidden
// the frame is 199 wide. A hidden button keeps its old place until setMeButton shows it and calls
// this again.
void TMultiEdit::layoutChildren()
{
    const int frameWidth = m_buttonVisible ? width() - 20 : width() - 1;
    if (m_buttonVisible)
        m_button->setGeometry(width() - 20, 0, 20, 20);
    m_frame->setGeometry(0, 0, frameWidth, 20);
    m_edit->setGeometry(4, 3, frameWidth - 4, 15);
    update();
}

// The object name is what tells editors apart in the log.
void TMultiEdit::reportHandlerFault(const char *where, const char *what)
{
    qWarning("TMultiEdit %s (%s): %s", qPrintable(objectName()), where, what);
}

TARVO_WIDGETS_END
