// System and shell helpers: program folder, user and computer names, opening files and addresses,
// launcher files, screen-placement arithmetic, percentages, random numbers, code-page conversion.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// The window state a launcher starts its program in.
enum TShowState { ssNormal, ssMinimized, ssMaximized };

class Tmysystem
{
public:
    // The executable's folder, or $TARVO_HOME when set; always with a trailing '/'.
    static QString MojKatalog();
    static QString PodKatalog(const QString &katalog);
    // The login name; empty when it cannot be read.
    static QString GetNetUser();
    // The host name in lower case with its first letter in upper case; empty when there is none.
    static QString GetNetworkName();

    // Waits dsec tenths of a second, handling pending events after every 100 ms.
    static void WaitWithProcess(int dsec);

    // Placement arithmetic for the window helpers (which live with the widgets):
    // taskbar height from a screen's geometry and its available (work) area.
    static int GetTaskBarHeight(const QRect &screen, const QRect &workArea);
    // Top-left for a form placed at the cursor, flipped left/up where it would pass the screen.
    static QPoint PozycjaXY(QPoint cursor, QSize form, QSize screen);
    // Top-left for a panel centred in a form's client area.
    static QPoint PanelCenterForm(QSize client, QSize panel);
    // Top-left for a form centred on the monitor with geometry `monitor`.
    static QPoint FormCenter(const QRect &monitor, QSize form);

    // What opening a file through the desktop runs: no shell ever sees the name or the parameters.
    struct ShellCommand
    {
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };
    static ShellCommand openCommand(const QString &filename, const QString &params = {}, const QString &cdir = {});
    // Failures are ignored: the caller learns nothing.
    static void odpal(const QString &filename);
    static void odpalzparametrami(const QString &filename, const QString &params, const QString &cdir);
    static void odpalwww(const QString &adress);
    // The address odpalwww opens: empty for an empty text, else with "http://" in front unless
    // it already starts with "www", "http://" or "https://" (any case).
    static QString webAddress(const QString &adress);

    // Percentages: 0 when the whole is 0 or the result is not a finite number.
    static float procent(qint64 calosc, qint64 czesc);
    static float procentf(float calosc, float czesc);
    static float procentp(float calosc, float procent);
    // RandMin when RandMax <= RandMin, else RandMin .. RandMax - 1.
    static int RandomInteger(int RandMin, int RandMax);
    // Code page 1250 bytes to ISO 8859-2 bytes; characters ISO 8859-2 lacks become '?'.
    static QByteArray WinToIso(const QByteArray &s);

    // Writes a freedesktop launcher (.desktop) at FileName. IconIndex, HotKey and ShowState have no
    // counterpart in a launcher file and are accepted for the callers' sake only.
    static bool CreateShellLink(const QString &FileName, const QString &Target, const QString &Description,
        const QString &StartIn, const QString &Parameters, const QString &IconPath, int IconIndex = 0,
        quint16 HotKey = 0, TShowState ShowState = ssNormal);
    // Launcher name + ".desktop" for exename in folder f: 0 desktop, 1 and 3 the applications menu,
    // 2 autostart; any other f gives false.
    static bool CreateLink(const QString &name, const QString &exename, const QString &desc, int f);
    // Self-inverse scrambling of the text's code page 1250 form.
    static QString EnDeCode(const QString &s);
};
