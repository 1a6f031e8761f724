/*
 * Turns debug calls into text for a window that may not be there. Apart from WindowList(), which
 * goes to the dialog, the public calls that write first ask on(), so a changed setting takes
 * effect at the next call. Ticks_Start() and Ticks() share the tick fields: the first sets the
 * start and zeroes the count, and each Ticks() measures the stretch since the call before it. The
 * clock, tick source and component source can be replaced.
 */
#include "framework/core/txzrdebug.h"

#include "framework/core/tzr_dialog.h"
#include "framework/core/tzrconfig.h"
#include "framework/helpers/clock.h"
#include "framework/helpers/formatpatterns.h"
#include "framework/sql/dataset.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <chrono>

namespace {

qint64 steadyMs()
{
    // 64 bits of a monotonic count: no wrap after 49.7 days, no step when the wall clock is set.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QList<QObject *> applicationChildren()
{
    QList<QObject *> out;
    if (QCoreApplication *app = QCoreApplication::instance())
        out = app->children();
    return out;
}

bool secretName(const QString &name)
{
    // Matched anywhere in the name and in either case, so a harmless name such as KEYWORD is
    // masked as well.
    for (const char *part : {"pass", "has", "key"})
        if (name.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

// cfg is kept by reference and must outlive this object; dialog is a function, so the facade is
// looked up at each WindowList().
TXZRDebug::TXZRDebug(const TZRConfig &cfg, std::function<TZR_Dialog &()> dialog)
    : m_cfg(cfg), m_dialog(std::move(dialog)), m_clock(&Clock::system()), m_ticks(steadyMs),
      m_components(applicationChildren)
{
}

void TXZRDebug::setClock(const Clock *clock)
{
    m_clock = clock ? clock : &Clock::system();
}

void TXZRDebug::setTickSource(TickSource ticks)
{
    // An empty source brings the steady clock back, so m_ticks can be called without a check.
    m_ticks = ticks ? std::move(ticks) : TickSource(steadyMs);
}

bool TXZRDebug::on() const
{
    return m_cfg.A.Use_Debug;
}

QString TXZRDebug::timeOfDay() const
{
    return FormatDateTime(formatSettings().longTimeFormat, m_clock->now());
}

void TXZRDebug::writeMessage(const QString &s)
{
    if (!m_window)
        return;
    m_window->prependMessage(s);
    m_window->bringToView();
}

void TXZRDebug::clearIfAsked(bool aClear)
{
    if (m_window && (aClear || m_window->clearAlways()))
        m_window->clearMessages();
}

void TXZRDebug::IncCount(quint8 nr)
{
    if (!on() || !m_window)
        return;
    m_window->IncCount(nr);
    if (m_window->windowHidden())
        m_window->showWindow();
}

void TXZRDebug::Ticks_Start()
{
    if (!on())
        return;
    // Written before the start is taken, so the time spent on the window is not measured.
    writeMessage(QStringLiteral("Tick start"));
    tick_count = 0;
    tick_start = m_ticks();
}

void TXZRDebug::Ticks(const QString &aText)
{
    if (!on())
        return;
    // Taken first, before formatting and output; the start is renewed after them, so the next
    // stretch leaves them out as well.
    tick_stop = m_ticks() - tick_start;
    ++tick_count;
    // The two-argument arg() fills both places at once, so a %3 inside aText stays as typed.
    writeMessage(QStringLiteral("Tick: %1  %2 %3").arg(tick_count).arg(aText, formatInterval(tick_stop)));
    tick_start = m_ticks();
}

void TXZRDebug::SMessage(const QString &s, bool aClear)
{
    if (!on())
        return;
    clearIfAsked(aClear);
    writeMessage(s);
}

void TXZRDebug::SMessageTime(const QString &s, bool aClear)
{
    if (!on())
        return;
    clearIfAsked(aClear);
    writeMessage(timeOfDay() + QStringLiteral(">> ") + s);
}

void TXZRDebug::UserSL(const QStringList &st)
{
    if (!on() || !m_window)
        return;
    m_window->setUserList(st);
}

QStringList TXZRDebug::componentLines(const QList<QObject *> &components)
{
    QStringList lines;
    for (const QObject *o : components) {
        const QString className = QString::fromLatin1(o->metaObject()->className());
        if (className == QLatin1String("QTimer"))
            continue;
        lines.append(o->objectName() + QStringLiteral("  class:") + className);
    }
    return lines;
}

void TXZRDebug::WindowList()
{
    // An empty source is allowed and gives an empty list.
    m_dialog().StringListView(QString(), componentLines(m_components ? m_components() : QList<QObject *>()));
}

QStringList TXZRDebug::dataSetDump(const DataSet &ds, const QString &name, const QString &time)
{
    QStringList lines;
    lines.append(time + QStringLiteral(">> __ component: ") + name + QString(40, u'_'));
    lines.append(QStringLiteral("SQLs:"));
    lines.append(ds.selectSql().split(u'\n'));
    lines.append(QStringLiteral("Params:"));
    QStringList names;
    // The names come from the SQL itself; one used twice there would otherwise be dumped twice.
    DataSet::positionalSql(ds.selectSql(), &names);
    names.removeDuplicates();
    for (const QString &p : names) {
        const QString value = secretName(p) ? QStringLiteral("*****") : ds.param(p).toString();
        lines.append(QStringLiteral("P:") + p + QStringLiteral("  V:") + value);
    }
    lines.append(QStringLiteral("Fields:"));
    lines.append(ds.fieldNames().join(u','));
    lines.append(QString(57, u'_'));
    return lines;
}

void TXZRDebug::LogFIBDataSet(const DataSet &ds, bool aClear, const QString &name)
{
    if (!on() || !m_window)
        return;
    clearIfAsked(aClear);
    m_window->prependDump(dataSetDump(ds, name, timeOfDay()).join(u'\n'));
    m_window->bringToView();
}

void TXZRDebug::SBMP(const QImage &bmp)
{
    if (!on() || !m_window)
        return;
    m_window->setBitmap(bmp);
}

QString TXZRDebug::formatInterval(qint64 ms)
{
    const bool negative = ms < 0;
    // The sign is taken off first, or -123 would count as four characters and become "- 123".
    const QString digits = QString::number(negative ? -ms : ms);
    // One blank at most: 5 stays "5", 1234 becomes "1 234" and 1234567 becomes "1234 567".
    QString out = digits.size() > 3 ? digits.left(digits.size() - 3) + u' ' + digits.right(3) : digits;
    return negative ? u'-' + out : out;
}
