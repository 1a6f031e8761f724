/*
 * A plain text editor that draws its own line numbers, right margin line and link handling on top
 * of QPlainTextEdit. The numbers live in a child widget laid over a strip that the viewport
 * margins keep free; the memo works out the strip's width from the line count and font, and paints
 * the numbers itself. Scrolling, resizing, a new line count and a font change all feed back into
 * that strip. A link click spans two events: the press remembers the address, and the release
 * reports it if the pointer is still on the same one and nothing got selected.
 */
#include "framework/dialogs/advmemo.h"

#include "framework/dialogs/memostyler.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextBlock>

class AdvMemoGutter final : public QWidget
{
public:
    explicit AdvMemoGutter(AdvMemo *memo) : QWidget(memo), m_memo(memo) {}

protected:
    // The painting is done by the memo because block positions come from protected members of
    // QPlainTextEdit, which this widget cannot call.
    void paintEvent(QPaintEvent *event) override { m_memo->paintGutter(event); }

private:
    AdvMemo *m_memo;
};

// The gutter is created in the initialiser list because setFont below can already deliver a font
// change, and changeEvent then lays the gutter out.
AdvMemo::AdvMemo(QWidget *parent) : QPlainTextEdit(parent), m_gutter(new AdvMemoGutter(this))
{
    m_gutter->setObjectName(QStringLiteral("gutter"));
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    applyTabSize();
    // The signal carries the new count, which the lambda drops: gutterWidth reads blockCount
    // itself.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateGutterWidth(); });
    connect(this, &QPlainTextEdit::updateRequest, this, &AdvMemo::updateGutter);
    updateGutterWidth();
}

void AdvMemo::setGutterVisible(bool on)
{
    m_gutterVisible = on;
    m_gutter->setVisible(on);
    updateGutterWidth();
}

void AdvMemo::setRightMarginVisible(bool on)
{
    m_rightMargin = on;
    viewport()->update();
}

void AdvMemo::setUrlsClickable(bool on)
{
    m_urlsClickable = on;
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent changes the
    // cursor only when none is, so the hand would not appear over a link.
    viewport()->setMouseTracking(on);
    if (!on)
        viewport()->setCursor(Qt::IBeamCursor);
}

void AdvMemo::setSyntaxStyles(const MemoStyler *style)
{
    // The old highlighter goes first, so two never format the same document. The QPointer turns
    // null with the deletion, so a null style leaves hasSyntaxStyles false.
    delete m_highlighter.data();
    if (style)
        m_highlighter = style->attach(document());
}

void AdvMemo::setPopupMenu(QMenu *menu)
{
    // The menu stays the caller's. If it is deleted elsewhere the QPointer becomes null and
    // contextMenuEvent falls back to the standard menu.
    m_popupMenu = menu;
}

QString AdvMemo::urlAt(const QString &line, int column)
{
    static const QRegularExpression url(QStringLiteral("(?:https?://|ftp://|www\\.)[^\\s<>\"']+"),
                                        QRegularExpression::CaseInsensitiveOption);
    auto it = url.globalMatch(line);
    while (it.hasNext()) {
        const auto m = it.next();
        if (column >= m.capturedStart() && column < m.capturedEnd()) {
            QString found = m.captured();
            // A sentence's full stop or comma after an address is not part of it.
            while (!found.isEmpty() && QStringLiteral(".,;:)!?").contains(found.back()))
                found.chop(1);
            return column < m.capturedStart() + found.size() ? found : QString();
        }
    }
    return QString();
}

QString AdvMemo::urlAtPoint(QPoint viewportPos) const
{
    const QTextCursor c = cursorForPosition(viewportPos);
    const QString line = c.block().text();
    // cursorForPosition gives the nearest gap between characters: the character hit lies left of
    // the gap when the point does.
    int column = c.positionInBlock();
    if (viewportPos.x() < cursorRect(c).left())
        --column;
    // A point to the right of the text yields the gap after the last character, so column equals
    // the line's size and nothing is hit; an empty line ends here too.
    if (column < 0 || column >= line.size())
        return QString();
    return urlAt(line, column);
}

int AdvMemo::gutterWidth() const
{
    if (!m_gutterVisible)
        return 0;
    int digits = 1;
    for (int max = qMax(1, blockCount()); max >= 10; max /= 10)
        ++digits;
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(2, digits);
}

void AdvMemo::updateGutterWidth()
{
    setViewportMargins(gutterWidth(), 0, 0, 0);
    const QRect cr = contentsRect();
    m_gutter->setGeometry(QRect(cr.left(), cr.top(), gutterWidth(), cr.height()));
}

// A scroll moves the pixels already painted and leaves just the uncovered strip to repaint.
// Otherwise the rectangle's vertical part is enough, as gutter and viewport start at the same
// height.
void AdvMemo::updateGutter(const QRect &rect, int dy)
{
    if (dy)
        m_gutter->scroll(0, dy);
    else
        m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
}

void AdvMemo::applyTabSize()
{
    // The distance is in pixels, so it has to be set again whenever the font changes.
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * TabSize);
}

void AdvMemo::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    updateGutterWidth();
}

void AdvMemo::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (!m_rightMargin)
        return;
    // The painter opens on the viewport, since a scroll area's paint events are meant for it and
    // not for the outer widget. It comes after the base class, so the line lies over the text.
    QPainter painter(viewport());
    const int x = int(contentOffset().x() + document()->documentMargin())
        + fontMetrics().horizontalAdvance(QLatin1Char('M')) * RightMarginColumn;
    // The content offset is part of x, so the line moves with horizontal scrolling. One letter's
    // width serves for all 80 columns because the font is fixed-pitch: at 8 pixels the line stands
    // 640 pixels after the document margin.
    painter.setPen(QColor(Qt::lightGray));
    painter.drawLine(x, 0, x, viewport()->height());
}

void AdvMemo::paintGutter(QPaintEvent *event)
{
    QPainter painter(m_gutter);
    painter.fillRect(event->rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::ButtonText));
    // Starting at the first visible block keeps the cost down to what is on screen, however long
    // the text is.
    QTextBlock block = firstVisibleBlock();
    int top = int(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = int(blockBoundingRect(block).height());
        if (block.isVisible() && top + height >= event->rect().top())
            painter.drawText(0, top, m_gutter->width() - 4, fontMetrics().height(), Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        // The position advances for blocks that were not drawn as well; otherwise the numbers
        // below them would slip upwards.
        block = block.next();
        top += height;
    }
}

void AdvMemo::mousePressEvent(QMouseEvent *event)
{
    // A press with another button, or with links off, stores an empty string, so an address from
    // an earlier press cannot be reported by the next release.
    m_pressedUrl = m_urlsClickable && event->button() == Qt::LeftButton ? urlAtPoint(event->position().toPoint())
                                                                       : QString();
    QPlainTextEdit::mousePressEvent(event);
}

void AdvMemo::mouseReleaseEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    // Emptying the member before the signal goes out limits one press to one urlClick, even if the
    // receiver opens a window. The base class has handled the release by now, so the selection
    // tested next is final.
    const QString pressed = std::exchange(m_pressedUrl, QString());
    // A drag that selected text is no click on the link.
    if (!pressed.isEmpty() && !textCursor().hasSelection() && urlAtPoint(event->position().toPoint()) == pressed)
        Q_EMIT urlClick(pressed);
}

void AdvMemo::mouseMoveEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseMoveEvent(event);
    if (m_urlsClickable && event->buttons() == Qt::NoButton)
        viewport()->setCursor(urlAtPoint(event->position().toPoint()).isEmpty() ? Qt::IBeamCursor
                                                                                : Qt::PointingHandCursor);
}

void AdvMemo::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_popupMenu) {
        QPlainTextEdit::contextMenuEvent(event);
        return;
    }
    // The property is set before exec because exec returns only after the menu has closed, while
    // the menu's actions run inside it. A menu shared by several memos is marked anew at each
    // opening.
    m_popupMenu->setProperty("popupComponent", QVariant::fromValue<QObject *>(this));
    m_popupMenu->exec(event->globalPos());
}

void AdvMemo::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyTabSize();
        updateGutterWidth();
    }
}
