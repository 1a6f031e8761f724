// The framework's logging: the crash report's settings, the database event log `log1` and the
// local mini-log file.
#pragma once

#include "framework/core/minilog.h"
#include "framework/helpers/clock.h"

#include <QString>
#include <QStringList>

#include <array>

class TXZerdanPlus;

// What the application shows in the event-log viewer. Kind k (1..20) is entry k - 1.
struct TLog1set
{
    static constexpr int MaxKinds = 20;
    QString logname;
    qint32 pozycji = 0;
    std::array<QString, MaxKinds> name{};
    std::array<quint32, MaxKinds> color{};
    std::array<quint32, MaxKinds> colorf{};
};

// The crash-report settings of the settings ini's [EurekaSets].
struct TEurekaSet
{
    quint8 PathMode = 0;
    QString UserPath;
    quint8 Mail_Mode = 0;
    QString Mail_atarget;
    QString Mail_adress;
    qint32 Mail_port = 0;
    QString Mail_host;
    QString Mail_login;
    QString Mail_pass;
    qint32 time_close = 0;
    qint32 time_freze = 0;
};

// The forms library's windows that logging opens; the program installs the real ones, and until
// it does nothing opens (the settings dialog answers "not saved").
class TZR_LogWindows
{
public:
    virtual ~TZR_LogWindows() = default;
    // The event-log viewer over the named connection (never closed by the viewer).
    virtual void Log1View(const QString &connectionName, const TLog1set &set, bool allowDelete)
    {
        (void)connectionName, (void)set, (void)allowDelete;
    }
    // The crash-report settings dialog on the settings ini; true when saved.
    virtual bool EurekaSetBox(const QString &iniFile)
    {
        (void)iniFile;
        return false;
    }
};

class TZR_Log
{
public:
    explicit TZR_Log(TXZerdanPlus &root);
    TZR_Log(const TZR_Log &) = delete;
    TZR_Log &operator=(const TZR_Log &) = delete;

    bool vida_log_local = false;
    TLog1set Log1Set;
    TEurekaSet Eureka_Set;
    QString Eureka_log_Path;

    void setWindows(TZR_LogWindows *windows) { m_windows = windows ? windows : &m_noWindows; }
    // The mini-log's time stamps; the system clock unless a test sets one.
    void setClock(const Clock *clock) { m_clock = clock ? clock : &Clock::system(); }

    void Eureka_LoadConfig();
    void Eureka_Start();
    bool Eureka_Installed() const;
    bool Eureka_Active() const;
    bool Eureka_SetActive(bool s);
    void Eureka_AntiFreze(bool s, qint32 time);
    // Throws, so the crash report can be tried.
    [[noreturn]] void Eureka_Error(const QString &ev);
    bool Eureka_SetBox();
    void Eureka_ViewConfig();
    QString Eureka_ConfigHtml() const;
    void Eureka_LogView();
    // The lines every crash report ends with: "ESQL=", "ECMT=" and the root's eureka_info.
    QStringList reportLines() const;

    // Never reports: a row that cannot be written is lost (and said so in the program's log).
    void DoLogu1(qint32 typ, const QString &user, const QString &ev);
    void Log1View(bool res);

    // Input/output failures and channels outside 1..4 come back in the result.
    MiniLogFile::Result AddLocalVidaLog(int Nr, const QString &Ev);
    // Fname is a bare file name in the mini-log folder: one holding a path separator or ".." is
    // refused.
    MiniLogFile::Result LocalVidaLogAsTxt(int Nr, const QString &Fname);
    QString Minilog_File(bool ex) const;
    QString Minilog_File_TXT(int nr) const;

private:
    TXZerdanPlus &m_root;
    TZR_LogWindows m_noWindows;
    TZR_LogWindows *m_windows = &m_noWindows;
    const Clock *m_clock = &Clock::system();
};
