/*
 * A label keeps its address in m_link, and a left-button release inside it passes that address
 * through isOpenable to the opener, which all labels share, or to QDesktopServices when none is
 * set. clicked follows even when the address was refused.
 */
#include "station/ui/tvlabelweb.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace {

TVLabelWeb::Opener &opener()
{
    static TVLabelWeb::Opener current;
    return current;
}

} // namespace

TVLabelWeb::TVLabelWeb(QWidget *parent) : QLabel(parent)
{
    QFont f(QStringLiteral("Arial"), 10);
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    setPalette(p);
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
}

void TVLabelWeb::setLink(const QString &link)
{
    m_link = link;
    setText(link);
}

bool TVLabelWeb::isOpenable(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

TVLabelWeb::Opener TVLabelWeb::setOpener(Opener next)
{
    // A moved-from function is left in an unspecified state, so the next line assigns it at once.
    // The returned opener lets a caller put the old one back.
    Opener previous = std::move(opener());
    opener() = std::move(next);
    return previous;
}

void TVLabelWeb::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (isOpenable(m_link)) {
        if (opener())
            opener()(m_link);
        else
            QDesktopServices::openUrl(QUrl(m_link, QUrl::StrictMode));
    }
    emit clicked();
}
