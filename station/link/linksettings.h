// The concentrator link's settings: the port, the module count, the timeout and the
// descrambling key, gathered from the station's globals and the settings ini.
#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

// Position constants added to the key byte when frame bytes 3, 4, 5 and 6 are descrambled.
// They are a secret shared with the concentrator's firmware, so they come from the
// installation, never from the program.
using DescramblingKey = std::array<quint8, 4>;

struct LinkSettings
{
    // A setting the link cannot work with: the link stays off rather than guess.
    enum class Problem {
        None,
        Portmode, // [interface] portmode is no number 0..4: neither the port nor the simulator feeds the inputs
        Key,      // [interface] klucz is malformed: a wrong key would count garbage, so the port stays closed
    };

    quint8 portmode = 0; // 0 simulator, 1..4 input modules on the concentrator; above 4 unusable
    quint8 portNr = 1;
    qint32 timeout = 20; // seconds without a good frame before the link counts as lost
    QString device;      // overrides the port number when set
    DescramblingKey key{};
    bool keyMalformed = false; // klucz was set but is not four numbers 0..255; `key` is then 0,0,0,0

    // The device the link opens: `device`, or /dev/ttyS{portNr - 1}.
    QString portName() const;

    // What keeps the link off. A malformed key matters only to a link in use (portmode 1..4).
    Problem problem() const;
    // The operator's short word on a problem: the status bar's link panel; empty for None.
    static QString problemStatusText(Problem problem);
    // The input monitor's header line on a problem; empty for None.
    static QString problemMonitorText(Problem problem);
};

// "a,b,c,d", four decimal numbers 0..255. Empty gives 0,0,0,0; anything else that does not
// fit gives nothing.
std::optional<DescramblingKey> descramblingKeyFromText(const QString &text);

// Adds [interface] device and klucz from the settings ini to the values the station read.
LinkSettings readLinkSettings(const QString &iniPath, quint8 portmode, quint8 portNr, qint32 timeout);
