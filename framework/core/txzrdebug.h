// The developer's debug helper: event counters, timed stretches, messages and data-set dumps,
// written into the debug window while the installation's debug ini switches debugging on.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Clock;
class DataSet;
class QImage;
class QObject;
class TZR_Dialog;
class TZRConfig;

// What the helper needs of the debug window; the window itself lives with the other forms.
class TZR_DebugWindow
{
public:
    virtual ~TZR_DebugWindow() = default;

    // Counter 1, 2 or 3 up by one, its panel redrawn; any other number does nothing.
    virtual void IncCount(quint8 nr) = 0;
    virtual bool windowHidden() const = 0;
    virtual void showWindow() = 0;
    // "Czyść zawsze" is ticked.
    virtual bool clearAlways() const = 0;
    virtual void clearMessages() = 0;
    // Puts text in front of the message memo (newest first), redraws it and shows its page.
    virtual void prependMessage(const QString &text) = 0;
    // Puts text in front of the message memo and redraws it; the page stays.
    virtual void prependDump(const QString &text) = 0;
    // The application's list in the "User SL" page, which becomes active.
    virtual void setUserList(const QStringList &lines) = 0;
    virtual void setBitmap(const QImage &bmp) = 0;
    // To the second monitor's corner when there is one, then to the front.
    virtual void bringToView() = 0;
};

class TXZRDebug
{
public:
    // Milliseconds since some fixed point that never goes back.
    using TickSource = std::function<qint64()>;
    // Objects the application owns, for WindowList.
    using ComponentSource = std::function<QList<QObject *>()>;

    // Reads Use_Debug from cfg on every call; WindowList shows its list through dialog().
    TXZRDebug(const TZRConfig &cfg, std::function<TZR_Dialog &()> dialog);

    qint64 tick_start = 0;
    qint64 tick_stop = 0;
    qint32 tick_count = 0;

    // The window the helper writes into; null (the default) makes every write do nothing.
    void setWindow(TZR_DebugWindow *window) { m_window = window; }
    TZR_DebugWindow *window() const { return m_window; }
    // Time of day for message stamps; the wall clock by default.
    void setClock(const Clock *clock);
    // The steady system clock by default.
    void setTickSource(TickSource ticks);
    // The application object's children by default; the program's shell adds its top-level windows.
    void setComponentSource(ComponentSource components) { m_components = std::move(components); }

    void IncCount(quint8 nr);
    void Ticks_Start();
    void Ticks(const QString &aText);
    void SMessage(const QString &s, bool aClear);
    void SMessageTime(const QString &s, bool aClear);
    void UserSL(const QStringList &st);
    // Runs whether or not debugging is on.
    void WindowList();
    // name: how the application calls the data set. Parameter values whose names suggest a
    // secret are written masked.
    void LogFIBDataSet(const DataSet &ds, bool aClear, const QString &name);
    void SBMP(const QImage &bmp);

    // An interval as "# ###" writes it: one literal blank before the last three digits.
    static QString formatInterval(qint64 ms);
    // The dump LogFIBDataSet puts on the memo, its lines without the trailing break.
    static QStringList dataSetDump(const DataSet &ds, const QString &name, const QString &timeOfDay);
    static QStringList componentLines(const QList<QObject *> &components);

private:
    bool on() const;
    void writeMessage(const QString &s);
    void clearIfAsked(bool aClear);
    QString timeOfDay() const;

    const TZRConfig &m_cfg;
    std::function<TZR_Dialog &()> m_dialog;
    TZR_DebugWindow *m_window = nullptr;
    const Clock *m_clock;
    TickSource m_ticks;
    ComponentSource m_components;
};
