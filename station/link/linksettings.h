// The concentrator link's settings: the port, the module count, the timeout and the
// descrambling key, gathered from the station's globals and the settings ini.
#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// Position constants added to the key byte when frame bytes 3, 4, 5 and 6 are descrambled.
// They are a secret shared with the concentrator's firmware, so they come from the
// installation, never from the program.
using DescramblingKey = std::array<quint8, 4>;

struct LinkSettings
{
    quint8 portmode = 0; // 0 simulator, 1..4 input modules on the concentrator
    quint8 portNr = 1;
    qint32 timeout = 20; // seconds without a good frame before the link counts as lost
    QString device;      // overrides the port number when set
    DescramblingKey key{};

    // The device the link opens: `device`, or /dev/ttyS{portNr - 1}.
    QString portName() const;
};

// "a,b,c,d", four decimal numbers 0..255. Empty gives 0,0,0,0; anything else that does not
// fit also gives 0,0,0,0 and a warning in the log.
DescramblingKey descramblingKeyFromText(const QString &text);

// Adds [interface] device and klucz from the settings ini to the values the station read.
LinkSettings readLinkSettings(const QString &iniPath, quint8 portmode, quint8 portNr, qint32 timeout);
